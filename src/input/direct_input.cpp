/*
 * Builds the DirectInput interface a keyboard is made from. It tries the COM-created object first
 * and, if that fails, the DirectInputCreateA export of "dinput.dll" asking for version 0x300. The
 * interface is then initialised for version 0x500 and, failing that, 0x300. The status records
 * which path and version held, and each failure logs and stops the constructor.
 */
#include "input/direct_input.h"

#include "app/app_startup.h"
#include "app/com_initialize.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "platform/module/module_api.h"

namespace tobikumoGameSDK3rd {
namespace {

using DirectInputCreateFunction = platform::HRESULT (*)(platform::HINSTANCE, platform::DWORD,
                                                        platform::IDirectInputA**, void*);

// Gives a null instance when no application start-up object exists.
platform::HINSTANCE StartupInstance() {
    return CAppStartup::Instance != nullptr ? CAppStartup::Instance->hInstance : nullptr;
}

}  // namespace

CLibraryHolder::~CLibraryHolder() {
    if (Module != nullptr) platform::FreeLibrary(Module);
}

CDirectInput::CDirectInput() {
    const platform::HINSTANCE instance = StartupInstance();
    InitializeComForThread();
    // On failure the holder's pointer is nulled and the thread's COM initialisation is undone.
    if (platform::FAILED(platform::CreateDirectInputInstance(ComHolder.Address()))) {
        *ComHolder.Address() = nullptr;
        UninitializeComForThread();
    }
    if (ComHolder.Get() != nullptr) {
        Interface = ComHolder.Get();
    } else {
        LibraryHolder.Set(platform::LoadLibraryA("dinput.dll"));
        if (LibraryHolder.Get() == nullptr) {
            GetDebugLog().PrintString(sjis::kDirectInputLoadLibraryFailed);
            Status = 3;
            return;
        }
        auto create = reinterpret_cast<DirectInputCreateFunction>(
            platform::GetProcAddress(LibraryHolder.Get(), "DirectInputCreateA"));
        if (create == nullptr) {
            GetDebugLog().PrintString(sjis::kDirectInputGetProcFailed);
            Status = 3;
            return;
        }
        if (create(instance, 0x300, &Interface, nullptr) != platform::DI_OK) {
            Interface = nullptr;
            GetDebugLog().PrintString(sjis::kDirectInputCreateFailed);
            Status = 3;
            return;
        }
        Status = 2;
    }
    if (Interface == nullptr) {
        GetDebugLog().PrintString(sjis::kDirectInputNoInterface);
        Status = 4;
        return;
    }
    // Version 0x500 is tried first, and success sets 0 whichever way the interface was made.
    if (Interface->Initialize(instance, 0x500) == platform::DI_OK) {
        Status = 0;
        return;
    }
    if (Interface->Initialize(instance, 0x300) != platform::DI_OK) {
        GetDebugLog().PrintString(sjis::kDirectInputInitializeFailed);
        Status = 5;
        return;
    }
    // An interface made from the library keeps status 2 from above.
    if (ComHolder.Get() != nullptr) Status = 1;
}

CDirectInput::~CDirectInput() {
    // The COM holder releases its own interface and gives the COM count back.
    if (Interface != nullptr && Interface != ComHolder.Get()) Interface->Release();
    Interface = nullptr;
}

}  // namespace tobikumoGameSDK3rd

#pragma once

#include <cstdint>

#include "draw/direct_draw.h"
#include "platform/input/dinput.h"
#include "platform/win_types.h"

// The DirectInput object a keyboard is made from: through COM when
// possible, else from "dinput.dll". It never fails loudly: a failed step is
// logged and leaves a status.
namespace tobikumoGameSDK3rd {

// A loaded module, freed when the holder goes.
class CLibraryHolder {
public:
    CLibraryHolder() = default;
    virtual ~CLibraryHolder();
    CLibraryHolder(const CLibraryHolder&) = delete;
    CLibraryHolder& operator=(const CLibraryHolder&) = delete;

    platform::HMODULE Get() const { return Module; }
    void Set(platform::HMODULE module) { Module = module; }

private:
    platform::HMODULE Module = nullptr;
};

// Status: 0 initialised for version 0x500; 1 made through COM, 2 made from
// "dinput.dll", each accepting only version 0x300; 3 "dinput.dll" or its
// DirectInputCreateA missing or failing; 4 no interface; 5 initialisation
// refused for both versions. 0 to 2 are usable.
class CDirectInput {
public:
    CDirectInput();
    virtual ~CDirectInput();
    CDirectInput(const CDirectInput&) = delete;
    CDirectInput& operator=(const CDirectInput&) = delete;

    platform::IDirectInputA* GetInterface() const { return Interface; }
    std::int32_t GetStatus() const { return Status; }

private:
    // The interface is released once, whichever way it came, and before the
    // library that made it is freed.
    CComHolder<platform::IDirectInputA> ComHolder;
    CLibraryHolder LibraryHolder;
    platform::IDirectInputA* Interface = nullptr;
    std::int32_t Status = 0;
};

}  // namespace tobikumoGameSDK3rd

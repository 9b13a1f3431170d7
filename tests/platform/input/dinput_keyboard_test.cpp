/*
 * Tests the DirectInput keyboard on the headless backend: how the DirectInput object is created
 * and which versions it accepts, which cooperative-level flags are valid, and the order reads
 * need. That order is a data format before Acquire and an acquisition before GetDeviceState, and
 * deactivating the window takes the acquisition away. Key presses come from headless::PressKey.
 * SetUp and TearDown both clear forced failures and release every key, so no test sees keys held
 * by another.
 */
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/input/dinput.h"
#include "platform/input/headless/input_headless.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"

namespace platform {
namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A visible (so active) window and an initialised DirectInput object.
class DirectInputKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        ClearFaults();
        headless::ReleaseAllKeys();
        // Registration runs only in the first SetUp; later tests reuse the class, since the same
        // name would be registered again otherwise.
        static const bool registered = [] {
            WNDCLASSEXA wc;
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &PlainProc;
            wc.lpszClassName = "DirectInputTestWindow";
            return RegisterClassExA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        window_ = CreateWindowExA(0, "DirectInputTestWindow", "", WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(CreateDirectInputInstance(&input_), S_OK);
        // The fixture's object is initialised with version 0x500, which the version checks below
        // accept.
        ASSERT_EQ(input_->Initialize(nullptr, 0x500), DI_OK);
        ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &keyboard_, nullptr), DI_OK);
    }
    void TearDown() override {
        if (keyboard_) keyboard_->Release();
        if (input_) input_->Release();
        DestroyWindow(window_);
        ClearFaults();
        headless::ReleaseAllKeys();
    }
    HWND window_ = nullptr;
    IDirectInputA* input_ = nullptr;
    IDirectInputDeviceA* keyboard_ = nullptr;
};

TEST_F(DirectInputKeyboardTest, CreationNeedsAnInitialisedObjectAndTheKeyboard) {
    IDirectInputA* fresh = nullptr;
    ASSERT_EQ(CreateDirectInputInstance(&fresh), S_OK);
    IDirectInputDeviceA* device = nullptr;
    // An object that has not been initialised cannot create devices.
    EXPECT_EQ(fresh->CreateDevice(GUID_SysKeyboard, &device, nullptr), DIERR_NOTINITIALIZED);
    // Versions below and above the accepted range fail with separate codes; 0x300 is inside it.
    EXPECT_EQ(fresh->Initialize(nullptr, 0x200), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(fresh->Initialize(nullptr, 0x900), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(fresh->Initialize(nullptr, 0x300), DI_OK);
    // Only the keyboard is a registered device here, and the out pointer stays null on failure.
    EXPECT_EQ(fresh->CreateDevice(GUID_SysMouse, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    fresh->Release();

    IDirectInputA* fromDll = nullptr;
    // DirectInputCreateA initialises the object as it creates it, so CreateDevice works straight
    // away.
    ASSERT_EQ(DirectInputCreateA(nullptr, 0x300, &fromDll, nullptr), DI_OK);
    EXPECT_EQ(fromDll->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);  // initialised already
    device->Release();
    fromDll->Release();
}

TEST_F(DirectInputKeyboardTest, CooperativeLevels) {
    struct Case {
        DWORD flags;
        bool validWindow;
        HRESULT result;
    };
    // Each case needs exactly one of exclusive and non-exclusive and one of foreground and
    // background; exclusive background is refused with a code of its own, and a null window fails
    // before the flags matter.
    const Case cases[] = {
        {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, true, DI_OK},
        {DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, true, DI_OK},
        {DISCL_EXCLUSIVE | DISCL_FOREGROUND, true, DI_OK},
        {DISCL_EXCLUSIVE | DISCL_BACKGROUND, true, static_cast<HRESULT>(0x80004001u)},
        {DISCL_NONEXCLUSIVE, true, DIERR_INVALIDPARAM},
        {DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE, true, DIERR_INVALIDPARAM},
        {DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, true, DIERR_INVALIDPARAM},
        {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, false, E_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // All cases run on the same keyboard, which is never acquired here, so earlier cases do
        // not block later ones.
        EXPECT_EQ(keyboard_->SetCooperativeLevel(c.validWindow ? window_ : nullptr, c.flags), c.result);
    }
}

TEST_F(DirectInputKeyboardTest, ReadsNeedTheFormatAndAnAcquisitionThatFocusCanTakeAway) {
    BYTE state[256];
    EXPECT_EQ(keyboard_->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    EXPECT_EQ(keyboard_->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard_->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(keyboard_->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard_->Acquire(), DI_OK);
    EXPECT_EQ(keyboard_->Acquire(), DI_NOEFFECT);
    // The cooperative level cannot change while the device is acquired.
    EXPECT_EQ(keyboard_->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              static_cast<HRESULT>(0x800700AAu));  // not while acquired

    headless::PressKey(DIK_LEFT);
    headless::PressKey(DIK_F1);
    // The state buffer must be exactly 256 bytes; 255 is refused.
    EXPECT_EQ(keyboard_->GetDeviceState(255, state), DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard_->GetDeviceState(sizeof state, state), DI_OK);
    for (int key = 0; key < 256; ++key) {
        // Each pressed key reads 0x80 and every other key reads 0.
        EXPECT_EQ(state[key], key == DIK_LEFT || key == DIK_F1 ? 0x80 : 0) << key;
    }

    // The first read after deactivation reports the loss once; the next read finds the device
    // simply not acquired.
    DeviceActivated(window_, false);
    EXPECT_EQ(keyboard_->GetDeviceState(sizeof state, state), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard_->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    // A foreground keyboard cannot be acquired again until its window is active.
    EXPECT_EQ(keyboard_->Acquire(), DIERR_OTHERAPPHASPRIO);
    DeviceActivated(window_, true);
    EXPECT_EQ(keyboard_->Acquire(), DI_OK);
    EXPECT_EQ(keyboard_->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(keyboard_->Unacquire(), DI_OK);
    // A second Unacquire has nothing to undo.
    EXPECT_EQ(keyboard_->Unacquire(), DI_NOEFFECT);
}

}  // namespace
}  // namespace platform

/*
 * Drives the SDL backend the way real input reaches it. Key events pushed into SDL's queue change
 * the DirectInput keyboard state only after the application thread pumps its messages. Virtual
 * joysticks attached through SDL are read by the winmm calls with no window focus needed. A
 * scancode table test also checks that SDL scancodes map to keyboard scan codes and that no two
 * keys share one. The fixture switches to the SDL backend, opens a visible window backed by an SDL
 * window, and switches back to headless afterwards.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/backend.h"
#include "platform/input/dinput.h"
#include "platform/input/joystick.h"
#include "platform/input/sdl/keyboard_sdl.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl/window_sdl.h"
#include "platform/window/window.h"

// The SDL backend (offscreen video, set for every test) driven the way a
// user's devices drive it: key events pushed into SDL's queue, joysticks
// attached as SDL virtual joysticks.
namespace platform {
namespace {

TEST(SdlScancodes, GameKeysAndTheirNeighboursMapToTheirScanCodes) {
    // Pairs of SDL scancode and expected scan code; values outside SDL's range, and the unknown
    // scancode, map to 0.
    const std::map<int, BYTE> keys = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_UP, 0xC8},    {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_2, 0x50},   {SDL_SCANCODE_KP_4, 0x4B},  {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_Z, 0x2C},     {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_F1, 0x3B},  {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},     {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_UNKNOWN, 0},   {-1, 0},                    {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& [scancode, dik] : keys) EXPECT_EQ(sdl::ScancodeToDik(scancode), dik) << scancode;

    // No two keys share a scan code, but for the two names SDL has for
    // each of these.
    std::map<BYTE, int> owner;
    // Every SDL scancode is mapped, and 0 means no scan code.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const BYTE dik = sdl::ScancodeToDik(scancode);
        if (dik == 0) continue;
        // The first scancode to claim a code keeps it; since the loop runs upward, the
        // lower-numbered name of each allowed pair is the one recorded.
        auto [it, fresh] = owner.emplace(dik, scancode);
        if (!fresh) {
            const bool allowed = (it->second == SDL_SCANCODE_BACKSLASH && scancode == SDL_SCANCODE_NONUSHASH) ||
                                 (it->second == SDL_SCANCODE_MUTE && scancode == SDL_SCANCODE_AUDIOMUTE);
            EXPECT_TRUE(allowed) << it->second << " and " << scancode << " share " << int{dik};
        }
    }
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Sdl);
        // Registration runs only in the first SetUp; later tests reuse the class.
        static const bool registered = [] {
            WNDCLASSEXA wc;
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &PlainProc;
            wc.lpszClassName = "SdlInputTestWindow";
            return RegisterClassExA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        window_ = CreateWindowExA(0, "SdlInputTestWindow", "", WS_CAPTION | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The window must have an SDL window behind it, since PushKey addresses events to that
        // window's id.
        ASSERT_NE(sdl::GetSdlWindow(window_), nullptr);
    }
    void TearDown() override {
        DestroyWindow(window_);
        // Switching back to headless leaves later tests on the backend they expect.
        SelectBackend(BackendKind::Headless);
    }
    // What the application thread does once per frame.
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    void PushKey(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(sdl::GetSdlWindow(window_));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        // An ASSERT in a void helper ends only the helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    HWND window_ = nullptr;
};

TEST_F(SdlInputTest, PushedKeyEventsReachTheKeyboardWhenTheApplicationThreadPumps) {
    IDirectInputA* input = nullptr;
    ASSERT_EQ(CreateDirectInputInstance(&input), S_OK);
    ASSERT_EQ(input->Initialize(nullptr, 0x500), DI_OK);
    IDirectInputDeviceA* keyboard = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    // The window becomes active only once its messages are handled, so the pump has to come before
    // the activation check and Acquire.
    Pump();
    ASSERT_EQ(GetActiveWindow(), window_);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);

    BYTE state[256];
    PushKey(SDL_SCANCODE_Z, true);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    // The event is still in SDL's queue, so the state is unchanged.
    EXPECT_EQ(state[DIK_Z], 0) << "not before the thread pumps";
    Pump();
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_Z], 0x80);

    // One pump handles all three events in order: Z released, keypad Enter and Left pressed.
    PushKey(SDL_SCANCODE_Z, false);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_LEFT, true);
    Pump();
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    for (int key = 0; key < 256; ++key) {
        EXPECT_EQ(state[key], key == DIK_NUMPADENTER || key == DIK_LEFT ? 0x80 : 0) << key;
    }
    // Releasing both keys and pumping leaves no key held when the test ends.
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    PushKey(SDL_SCANCODE_LEFT, false);
    Pump();
    keyboard->Release();
    input->Release();
}

TEST_F(SdlInputTest, AVirtualJoystickReadsThroughJoyGetPosExWithoutTheFocus) {
    const UINT before = joyGetNumDevs();  // starts SDL's joysticks
    // Two axes, 12 buttons and one hat.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_EQ(joyGetNumDevs(), before + 1);
    // The new joystick takes the next id after those already counted.
    const UINT id = before;

    JOYCAPSA caps;
    ASSERT_EQ(joyGetDevCapsA(id, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmin, 0u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wNumButtons, 12u);
    EXPECT_EQ(caps.wNumAxes, 2u);
    // Two axes add no axis flags; the one hat gives the POV flag.
    EXPECT_EQ(caps.wCaps, JOYCAPS_HASPOV);

    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // SDL axes run from -32768 to 32767 and read back shifted by 32768: -32768 gives 0, 32767
    // gives 65535, and 0 gives 32768 below.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, -32768), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 1, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, 9, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT), 0);
    // No window of ours has the keyboard focus here: the joystick reads anyway.
    JOYINFOEX info;
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    ASSERT_EQ(joyGetPosEx(id, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwYpos, 65535u);
    // Buttons 1 and 9 are set, so two bits, a count of 2, and a hat pushed right reads 9000.
    EXPECT_EQ(info.dwButtons, (1u << 1) | (1u << 9));
    EXPECT_EQ(info.dwButtonNumber, 2u);
    EXPECT_EQ(info.dwPOV, 9000u);
    JOYINFO plain;
    ASSERT_EQ(joyGetPos(id, &plain), JOYERR_NOERROR);
    // JOYINFO carries only the first four buttons, so button 9 drops out.
    EXPECT_EQ(plain.wButtons, JOY_BUTTON2);

    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, 0), 0);
    ASSERT_EQ(joyGetPosEx(id, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u);
    SDL_JoystickClose(stick);

    // Pulled out, and plugged in again: the same id reads the new one.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // Once detached, the id no longer reads and the count falls back.
    EXPECT_NE(joyGetPosEx(id, &info), JOYERR_NOERROR);
    EXPECT_EQ(joyGetNumDevs(), before);
    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(again, 0);
    ASSERT_EQ(joyGetNumDevs(), before + 1);
    // The replacement has 4 buttons and no hat, and reads at the same id with nothing pressed.
    ASSERT_EQ(joyGetPos(id, &plain), JOYERR_NOERROR);
    EXPECT_EQ(plain.wButtons, 0u);
    EXPECT_EQ(SDL_JoystickDetachVirtual(again), 0);
}

}  // namespace
}  // namespace platform

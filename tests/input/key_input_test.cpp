/*
 * Checks CKeyInput from construction through polling to destruction: the status and the single log
 * line of each construction outcome, the down and pressed states over several polls, recovery
 * after a failed read, a failed acquire or lost input, and the keyboard's place in the window's
 * hook list. Construction first asks COM for DirectInput. When CoCreateInstance fails, it loads
 * /game/dinput.dll and calls that module's DirectInputCreateA. Each case creates a WindowApp first
 * (the "nowindow" case skips it) because setting the cooperative level needs the window.
 * Destruction must hand back every COM initialization and module load that construction took.
 */
#include "input/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/app_test_support.h"
#include "foundation/sjis_messages.h"
#include "input_test_support.h"
#include "platform/kernel/com_init.h"
#include "platform/input/dinput.h"
#include "platform/window/window_events.h"

namespace tobikumoGameSDK3rd {
namespace {

using input_test::HeadlessInputTest;
using input_test::WindowApp;
using testing_support::LogCapture;

// "dinput.dll" for the path taken when COM gives no DirectInput object.
void InstallDinputDll(platform::FARPROC create) {
    // Registering the module with no exports makes the DirectInputCreateA lookup fail, which gives
    // status 3 and the GetProc message.
    std::map<std::string, platform::FARPROC> exports;
    if (create != nullptr) exports["DirectInputCreateA"] = create;
    platform::headless::RegisterFakeModule("/game/dinput.dll", exports);
}
// The platform's own DirectInputCreateA, so the DLL path ends at the same DirectInput as the COM
// path.
platform::FARPROC PlatformCreate() { return reinterpret_cast<platform::FARPROC>(&platform::DirectInputCreateA); }

// A DirectInputCreateA that answers success without an object.
platform::HRESULT CreateNothing(platform::HINSTANCE, platform::DWORD, platform::IDirectInputA** out, void*) {
    *out = nullptr;
    // Success with a null object is status 4, a case distinct from a failing create (status 3).
    return platform::DI_OK;
}

using KeyInputTest = HeadlessInputTest;

TEST_F(KeyInputTest, EveryStatusWithItsOneMessage) {
    struct Case {
        const char* setup;
        std::int32_t status;
        const char* message;  // null: nothing logged
    };
    // One Initialize failure still leaves a working keyboard, with status 1 on the COM path and 2
    // on the DLL path; two failures give 5. Without a window, construction fails at the
    // cooperative level just as an injected fault there does.
    const Case cases[] = {
        {"", 0, nullptr},
        {"com:init500", 1, nullptr},
        {"nocom:dll", 0, nullptr},
        {"nocom:dll:init500", 2, nullptr},
        {"nocom", 3, sjis::kDirectInputLoadLibraryFailed},
        {"nocom:dllnoexport", 3, sjis::kDirectInputGetProcFailed},
        {"nocom:dll:createfails", 3, sjis::kDirectInputCreateFailed},
        {"nocom:dllnull", 4, sjis::kDirectInputNoInterface},
        {"com:initboth", 5, sjis::kDirectInputInitializeFailed},
        {"nocom:dll:initboth", 5, sjis::kDirectInputInitializeFailed},
        {"createdevice", 6, sjis::kKeyInputCreateDeviceFailed},
        {"dataformat", 7, sjis::kKeyInputSetDataFormatFailed},
        {"cooperative", 8, sjis::kKeyInputSetCooperativeLevelFailed},
        {"nowindow", 8, sjis::kKeyInputSetCooperativeLevelFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        platform::ClearFaults();
        platform::headless::ResetFakeModules();
        const std::string setup = c.setup;
        // Words are matched as substrings, so one setup can combine several steps; ":dll" also
        // matches "dllnoexport" and "dllnull", and their registration follows it.
        auto has = [&](const char* word) { return setup.find(word) != std::string::npos; };
        if (has("nocom")) platform::InjectFault("CoCreateInstance(DirectInput)");
        if (has(":dll")) InstallDinputDll(PlatformCreate());
        if (has("dllnoexport")) InstallDinputDll(nullptr);
        if (has("dllnull")) InstallDinputDll(reinterpret_cast<platform::FARPROC>(&CreateNothing));
        if (has("createfails")) platform::InjectFault("DirectInputCreateA");
        // The counts 1 and 2 decide whether a second Initialize attempt can still succeed.
        if (has("init500")) platform::InjectFault("IDirectInput::Initialize", 1);
        if (has("initboth")) platform::InjectFault("IDirectInput::Initialize", 2);
        if (has("createdevice")) platform::InjectFault("IDirectInput::CreateDevice");
        if (has("dataformat")) platform::InjectFault("IDirectInputDevice::SetDataFormat");
        if (has("cooperative")) platform::InjectFault("IDirectInputDevice::SetCooperativeLevel");
        std::unique_ptr<WindowApp> app;
        if (!has("nowindow")) app = std::make_unique<WindowApp>();
        // Z is pressed before construction, so the first poll must show it as a new press.
        platform::headless::PressKey(platform::DIK_Z);

        const int comBefore = platform::ComInitializeCount();
        {
            LogCapture log;
            CKeyInput keyboard(false);
            EXPECT_EQ(keyboard.GetStatus(), c.status);
            if (c.message != nullptr) {
                EXPECT_EQ(log.lines, std::vector<std::string>{c.message});
            } else {
                EXPECT_TRUE(log.lines.empty());
            }
            // Statuses 0 to 2 leave a keyboard that polls with 0 and shows Z down, pressed only at
            // the first poll. Any higher status answers 1 with every key up.
            const bool usable = c.status <= 2;
            for (int poll = 0; poll < 3; ++poll) {
                EXPECT_EQ(keyboard.Poll(), usable ? 0 : 1);
                EXPECT_EQ(keyboard.IsKeyDown(platform::DIK_Z), usable);
                EXPECT_EQ(keyboard.IsKeyPressed(platform::DIK_Z), usable && poll == 0);
            }
        }
        // Destruction gives back what construction took.
        EXPECT_EQ(platform::ComInitializeCount(), comBefore);
        // The dinput.dll loads and frees must balance however far construction got.
        const auto counts = platform::headless::GetFakeModuleCounts("/game/dinput.dll");
        EXPECT_EQ(counts.loads, counts.frees);
        // SetUp runs once per test and not once per case, so Z is released here before the next
        // case.
        platform::headless::ReleaseAllKeys();
    }
}

TEST_F(KeyInputTest, HeldKeyIsPressedOnceAndAgainAfterAFailedPoll) {
    WindowApp app;
    CKeyInput keyboard(false);
    ASSERT_EQ(keyboard.GetStatus(), 0);
    platform::headless::PressKey(platform::DIK_UP);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyPressed(platform::DIK_UP));
    // A down key's entry holds 0x80.
    EXPECT_EQ(keyboard.GetKeyStates()[platform::DIK_UP], 0x80);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyDown(platform::DIK_UP));
    EXPECT_FALSE(keyboard.IsKeyPressed(platform::DIK_UP));

    platform::InjectFault("IDirectInputDevice::GetDeviceState");
    // A failed read answers 1, reports every key up and gives the device up.
    EXPECT_EQ(keyboard.Poll(), 1);
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_UP));
    // The failed read gave the device up; the next poll acquires it again
    // and reads (an acquire of a device still held would answer
    // DI_NOEFFECT, which is no success, and the keyboard would never read
    // again).
    platform::ClearRecordedCalls();
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyPressed(platform::DIK_UP));
    const std::vector<std::string> calls = platform::RecordedCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"IDirectInputDevice::Acquire", "IDirectInputDevice::GetDeviceState"}));

    // Each fault fires once. The next poll reads the acquired device and fails the read; the one
    // after must acquire again and fails that; the third succeeds and shows UP as a new press.
    platform::InjectFault("IDirectInputDevice::Acquire");
    platform::InjectFault("IDirectInputDevice::GetDeviceState");
    EXPECT_EQ(keyboard.Poll(), 1);  // read failure
    EXPECT_EQ(keyboard.Poll(), 1);  // acquire failure
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_UP));
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyPressed(platform::DIK_UP));
}

TEST_F(KeyInputTest, LostInputThatCannotBeRetakenGivesMinusOneAndEveryKeyUp) {
    WindowApp app;
    CKeyInput keyboard(false);
    platform::headless::PressKey(platform::DIK_X);
    ASSERT_EQ(keyboard.Poll(), 0);
    ASSERT_TRUE(keyboard.IsKeyDown(platform::DIK_X));

    // Losing the focus makes the poll answer -1 and clears all 256 entries.
    platform::DeviceActivated(app.GetHWnd(), false);  // another program has the focus
    EXPECT_EQ(keyboard.Poll(), -1);
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_X));
    for (int key = 0; key < 256; ++key) ASSERT_EQ(keyboard.GetKeyStates()[key], 0) << key;
    EXPECT_EQ(keyboard.Poll(), 1);  // still in the background: acquiring is refused
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_X));

    platform::DeviceActivated(app.GetHWnd(), true);
    // Once the app is active again, acquiring works and the held key counts as a new press.
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyPressed(platform::DIK_X));
}

TEST_F(KeyInputTest, LostInputRetakenAtOnceReadsInTheSamePoll) {
    WindowApp app;
    CKeyInput keyboard(false);
    platform::headless::PressKey(platform::DIK_NUMPADENTER);
    ASSERT_EQ(keyboard.Poll(), 0);
    platform::InjectFault("IDirectInputDevice::InputLost");
    // When input is lost but taken back at once, the same poll reads successfully, and because the
    // earlier state was kept the held key is not a new press.
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyDown(platform::DIK_NUMPADENTER));
    EXPECT_FALSE(keyboard.IsKeyPressed(platform::DIK_NUMPADENTER));

    // Retaken, but the second read fails too.
    platform::InjectFault("IDirectInputDevice::InputLost");
    platform::InjectFault("IDirectInputDevice::GetDeviceState");
    // If the read after taking the input back fails, the poll answers 1 with keys up.
    EXPECT_EQ(keyboard.Poll(), 1);
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_NUMPADENTER));
}

TEST_F(KeyInputTest, BackgroundKeyboardReadsWithoutTheFocus) {
    WindowApp app;
    // Passing true makes the keyboard read in the background, so keys are read while the app is
    // inactive.
    CKeyInput keyboard(true);
    platform::DeviceActivated(app.GetHWnd(), false);
    platform::headless::PressKey(platform::DIK_ESCAPE);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_TRUE(keyboard.IsKeyPressed(platform::DIK_ESCAPE));
    platform::headless::ReleaseKey(platform::DIK_ESCAPE);
    EXPECT_EQ(keyboard.Poll(), 0);
    EXPECT_FALSE(keyboard.IsKeyDown(platform::DIK_ESCAPE));
}

TEST_F(KeyInputTest, JoinsTheWindowHooksWithoutAnsweringAndLeavesThem) {
    WindowApp app;
    // Reads the hook list afresh each time because it changes while the keyboard lives.
    auto hooks = [&] { return app.Window()->GetHookList()->Hooks; };
    const std::size_t before = hooks().size();
    {
        CKeyInput keyboard(false);
        ASSERT_EQ(hooks().size(), before + 1);
        EXPECT_EQ(hooks().back(), static_cast<CWindowHookBase*>(&keyboard));
        // The keyboard passes WM_ACTIVATEAPP through with 0 and does not handle it.
        EXPECT_EQ(keyboard.WndProc(app.GetHWnd(), platform::WM_ACTIVATEAPP, 1, 0), 0);
        ASSERT_EQ(keyboard.Poll(), 0);
        // Clears the log so that only the destructor's calls remain: Unacquire first, then
        // CoUninitialize.
        platform::ClearRecordedCalls();
    }
    EXPECT_EQ(hooks().size(), before);
    const std::vector<std::string> calls = platform::RecordedCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"IDirectInputDevice::Unacquire", "CoUninitialize"}));
}

}  // namespace
}  // namespace tobikumoGameSDK3rd

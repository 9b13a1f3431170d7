/*
 * Checks how CJoystickInput and CWinMMJoystickDevice select a joystick, turn its axes and buttons
 * into key entries, and report failures, all on the headless backend with pads attached by
 * AttachJoystick, faults injected by name and calls recorded. Each test attaches a pad and selects
 * joystick 0 before polling, because an unselected device answers 1 from Poll. The vertical axis
 * drives entries 0 and 1, the horizontal axis entries 2 and 3, and button n lands at entry n + 4.
 * Tests read the results through IsKeyDown, IsKeyPressed and the raw key-state array.
 */
#include "input/joystick_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/winmm_joystick_device.h"
#include "input_test_support.h"
#include "platform/input/joystick.h"

namespace tobikumoGameSDK3rd {
namespace {

using platform::headless::AttachJoystick;
using platform::headless::SetJoystickAxis;
using platform::headless::SetJoystickButton;

// Only the name and button count are set here; the axis tests overwrite the ranges on the returned
// copy.
platform::JoystickDescription Pad(int buttons = 16) {
    platform::JoystickDescription pad;
    pad.name = "Test Pad";
    pad.buttons = buttons;
    return pad;
}

// Every key code whose entry is nonzero.
std::vector<int> DownKeys(CKeyStateBase& device) {
    std::vector<int> keys;
    // Scans all 256 entries in ascending order, so the result compares directly with the expected
    // vectors, and an entry set past the button count would show up too.
    for (int key = 0; key < 256; ++key) {
        if (device.GetKeyStates()[key] != 0) keys.push_back(key);
    }
    return keys;
}

int CountCalls(const char* name) {
    int count = 0;
    // Counts exact matches in the recorded call log; each comparison adds 1 or 0.
    for (const std::string& call : platform::RecordedCalls()) count += call == name;
    return count;
}

class JoystickTest : public input_test::HeadlessInputTest {};

TEST_F(JoystickTest, WithoutAJoystickSelectionFailsAndEveryKeyStaysUp) {
    CJoystickInput joystick;
    // With nothing attached, selection answers 1 and the device stays not ready, yet it still
    // reports the default count of 6 buttons.
    EXPECT_EQ(joystick.SelectJoystick(0), 1);
    EXPECT_FALSE(joystick.IsReady());
    EXPECT_EQ(joystick.Poll(), 1);
    EXPECT_TRUE(DownKeys(joystick).empty());
    EXPECT_EQ(joystick.GetButtonCount(), 6);  // the new device is kept, not ready

    // Index -1 selects the null device: it is ready, every poll succeeds, it has no buttons, and
    // SetButtonCount leaves the count at 0.
    EXPECT_EQ(joystick.SelectJoystick(-1), 1);
    EXPECT_TRUE(joystick.IsReady());  // the null device
    EXPECT_EQ(joystick.Poll(), 0);
    EXPECT_EQ(joystick.GetButtonCount(), 0);
    EXPECT_EQ(joystick.SetButtonCount(16), 0);
    EXPECT_EQ(joystick.GetButtonCount(), 0);
    EXPECT_FALSE(joystick.IsKeyDown(4));
}

TEST_F(JoystickTest, SelectionFailsAtEachStep) {
    AttachJoystick(Pad());
    struct Case {
        const char* fault;
        std::int32_t id;
        std::int32_t result;
    };
    // The first case fails because only joystick 0 exists, the next three each stop selection at a
    // different call with status 1, 3 or 4, and the last, with no fault, succeeds with 0.
    const Case cases[] = {{"", 1, 1}, {"joyGetNumDevs", 0, 1}, {"joyGetDevCapsA", 0, 3}, {"joyGetPos", 0, 4},
                          {"", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::ClearFaults();
        if (*c.fault) platform::InjectFault(c.fault);
        CWinMMJoystickDevice device;
        EXPECT_EQ(device.SelectJoystick(c.id), c.result);
        EXPECT_EQ(device.IsReady(), c.result == 0);
        // Poll answers 0 only after a successful selection and 1 otherwise.
        EXPECT_EQ(device.Poll(), c.result == 0 ? 0 : 1);
    }
}

TEST_F(JoystickTest, AxesAreCutIntoThirdsWithTheMiddleOneDead) {
    struct Case {
        platform::UINT min, max;
        platform::DWORD value;
        bool low, high;  // up / left, down / right
    };
    // The range is cut into three equal spans. For 0..65535 the span is 21845, so values up to
    // 21844 are low and values from 43691 are high; for 100..1000 the span is 300, so 399 is low,
    // 400 through 700 are dead, and 701 is high.
    const Case cases[] = {
        {0, 65535, 0, true, false},          {0, 65535, 21844, true, false},
        {0, 65535, 21845, false, false},     {0, 65535, 32767, false, false},
        {0, 65535, 43690, false, false},     {0, 65535, 43691, false, true},
        {0, 65535, 65535, false, true},      {100, 1000, 399, true, false},
        {100, 1000, 400, false, false},      {100, 1000, 700, false, false},
        {100, 1000, 701, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        platform::headless::ResetJoysticks();
        platform::JoystickDescription pad = Pad();
        pad.axisMin[0] = pad.axisMin[1] = c.min;
        pad.axisMax[0] = pad.axisMax[1] = c.max;
        const auto handle = AttachJoystick(pad);
        CJoystickInput joystick;
        ASSERT_EQ(joystick.SelectJoystick(0), 0);
        SetJoystickAxis(handle, 0, c.value);
        EXPECT_EQ(joystick.Poll(), 0);
        EXPECT_EQ(joystick.IsKeyDown(2), c.low);
        EXPECT_EQ(joystick.IsKeyDown(3), c.high);
        // Axis 0 goes back to its midpoint (32767 or 550, both in the dead third) before axis 1
        // moves, so entry 2 must read clear.
        SetJoystickAxis(handle, 0, (c.min + c.max) / 2);
        SetJoystickAxis(handle, 1, c.value);
        EXPECT_EQ(joystick.Poll(), 0);
        EXPECT_EQ(joystick.IsKeyDown(0), c.low);
        EXPECT_EQ(joystick.IsKeyDown(1), c.high);
        EXPECT_FALSE(joystick.IsKeyDown(2));
    }
}

TEST_F(JoystickTest, FourButtonsReadThroughJoyGetPosAndMoreThroughJoyGetPosEx) {
    const auto handle = AttachJoystick(Pad());
    // Buttons 0, 3, 4, 15 and 16 are held, so they would land at entries 4, 7, 8, 19 and 20.
    for (int button : {0, 3, 4, 15, 16}) SetJoystickButton(handle, button, true);
    struct Case {
        std::int32_t buttons;
        const char* call;
        std::vector<int> down;
    };
    // A count of 4 or less reads through joyGetPos, which carries only four buttons. Higher counts
    // read through joyGetPosEx, and only the first count buttons reach the entries; a count of 0
    // reports nothing.
    const Case cases[] = {
        {4, "joyGetPos", {4, 7}},                 // button 4 is beyond what joyGetPos carries
        {5, "joyGetPosEx", {4, 7, 8}},
        {16, "joyGetPosEx", {4, 7, 8, 19}},      // entries past 3 + 16 stay 0
        {32, "joyGetPosEx", {4, 7, 8, 19, 20}},
        {0, "joyGetPos", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        CJoystickInput joystick;
        ASSERT_EQ(joystick.SelectJoystick(0), 0);
        // Every fresh selection starts with the default count of 6.
        EXPECT_EQ(joystick.GetButtonCount(), 6);
        joystick.SetButtonCount(c.buttons);
        EXPECT_EQ(joystick.GetButtonCount(), c.buttons);
        // Clears the log so that CountCalls sees only the calls made by this one Poll.
        platform::ClearRecordedCalls();
        EXPECT_EQ(joystick.Poll(), 0);
        EXPECT_EQ(CountCalls(c.call), 1);
        EXPECT_EQ(DownKeys(joystick), c.down);
    }
}

TEST_F(JoystickTest, AFailedReadReportsEveryKeyUpAndNotAnOlderRead) {
    const auto handle = AttachJoystick(Pad());
    CJoystickInput joystick;
    ASSERT_EQ(joystick.SelectJoystick(0), 0);
    joystick.SetButtonCount(16);
    SetJoystickButton(handle, 2, true);
    ASSERT_EQ(joystick.Poll(), 0);
    SetJoystickButton(handle, 2, false);
    ASSERT_EQ(joystick.Poll(), 0);
    EXPECT_FALSE(joystick.IsKeyDown(6));

    platform::InjectFault("joyGetPosEx");
    // A failed read answers 2 and clears the entries instead of keeping the last good read.
    EXPECT_EQ(joystick.Poll(), 2);
    // The buffer now current held the read of two polls ago, with button 2
    // down: it must not come back as a press.
    EXPECT_FALSE(joystick.IsKeyDown(6));
    EXPECT_FALSE(joystick.IsKeyPressed(6));
    EXPECT_TRUE(DownKeys(joystick).empty());
    EXPECT_TRUE(joystick.IsReady());  // a failed read does not unselect

    SetJoystickButton(handle, 2, true);
    EXPECT_EQ(joystick.Poll(), 0);
    // Because the failed poll left every entry up, holding button 2 again counts as a new press at
    // entry 6.
    EXPECT_TRUE(joystick.IsKeyPressed(6));

    // With four buttons the joyGetPos path fails the same way.
    joystick.SetButtonCount(4);
    platform::InjectFault("joyGetPos");
    EXPECT_EQ(joystick.Poll(), 2);
    EXPECT_TRUE(DownKeys(joystick).empty());
}

TEST_F(JoystickTest, PulledOutAndPluggedInAgainTheFirstJoystickReadsOn) {
    auto handle = AttachJoystick(Pad());
    CJoystickInput joystick;
    ASSERT_EQ(joystick.SelectJoystick(0), 0);
    joystick.SetButtonCount(16);
    SetJoystickButton(handle, 0, true);
    ASSERT_EQ(joystick.Poll(), 0);
    ASSERT_TRUE(joystick.IsKeyDown(4));

    platform::headless::DetachJoystick(handle);
    // A pad pulled out makes the read fail with 2 and clears the entries, but the selection is
    // kept.
    EXPECT_EQ(joystick.Poll(), 2);
    EXPECT_FALSE(joystick.IsKeyDown(4));

    // A new pad at index 0 reads without a new selection, and its held button 0 is a fresh press
    // at entry 4.
    handle = AttachJoystick(Pad());
    SetJoystickButton(handle, 0, true);
    EXPECT_EQ(joystick.Poll(), 0);
    EXPECT_TRUE(joystick.IsKeyPressed(4));
}

TEST_F(JoystickTest, AButtonCountPastTheKeyBuffersIsKeptWithinThem) {
    const auto handle = AttachJoystick(Pad(32));
    SetJoystickButton(handle, 31, true);
    CWinMMJoystickDevice device;
    ASSERT_EQ(device.SelectJoystick(0), 0);
    device.SetButtonCount(1000);
    // The count is clamped to 252, the entries left after the four axis entries (4 + 252 = 256).
    EXPECT_EQ(device.GetButtonCount(), 252);
    EXPECT_EQ(device.Poll(), 0);
    // Button 31 lands at entry 35.
    EXPECT_EQ(DownKeys(device), std::vector<int>{35});
    // A negative count reports no buttons, but the poll still succeeds.
    device.SetButtonCount(-3);
    EXPECT_EQ(device.Poll(), 0);
    EXPECT_TRUE(DownKeys(device).empty());
}

}  // namespace
}  // namespace tobikumoGameSDK3rd

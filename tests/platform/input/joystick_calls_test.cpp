/*
 * Tests the winmm joystick calls against joysticks attached through the headless backend. It
 * covers how ids are kept and reused, what the capabilities report for axes, buttons and hat,
 * which fields the position calls write, and failures forced once per call. The fixture clears
 * forced failures and detaches every joystick before and after each test. Pad builds a description
 * from a name and a button count, and PosStatus returns only joyGetPos's status.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/input/headless/input_headless.h"
#include "platform/input/joystick.h"

namespace platform {
namespace {

class JoystickCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        ClearFaults();
        headless::ResetJoysticks();
    }
    void TearDown() override {
        ClearFaults();
        headless::ResetJoysticks();
    }
    static JoystickDescription Pad(const char* name, int buttons) {
        JoystickDescription pad;
        pad.name = name;
        pad.buttons = buttons;
        return pad;
    }
    static MMRESULT PosStatus(UINT id) {
        JOYINFO info;
        return joyGetPos(id, &info);
    }
};

TEST_F(JoystickCallsTest, AJoystickKeepsItsIdAndANewOneTakesTheLowestFreeId) {
    EXPECT_EQ(joyGetNumDevs(), 0u);
    // An id that never held a joystick gives JOYERR_PARMS; a freed id gives JOYERR_UNPLUGGED
    // below.
    EXPECT_EQ(PosStatus(0), JOYERR_PARMS);
    const auto a = headless::AttachJoystick(Pad("A", 4));
    const auto b = headless::AttachJoystick(Pad("B", 4));
    EXPECT_EQ(joyGetNumDevs(), 2u);
    // Buttons are numbered from 0, so button 1 reads back as JOY_BUTTON2.
    headless::SetJoystickButton(b, 1, true);

    headless::DetachJoystick(a);
    // The count is one past the highest id in use, so it stays 2 with only id 1 held.
    EXPECT_EQ(joyGetNumDevs(), 2u);  // B stays at id 1
    EXPECT_EQ(PosStatus(0), JOYERR_UNPLUGGED);
    JOYINFO info;
    ASSERT_EQ(joyGetPos(1, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.wButtons, JOY_BUTTON2);

    const auto c = headless::AttachJoystick(Pad("C", 4));
    EXPECT_EQ(PosStatus(0), JOYERR_NOERROR);  // the first id is in use again
    JOYCAPSA caps;
    ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "C");

    headless::DetachJoystick(b);
    // C still holds id 0, so the count drops to 1 and only reaches 0 once C goes.
    EXPECT_EQ(joyGetNumDevs(), 1u);
    headless::DetachJoystick(c);
    EXPECT_EQ(joyGetNumDevs(), 0u);
}

TEST_F(JoystickCallsTest, CapabilitiesDescribeAxesButtonsAndHat) {
    JoystickDescription pad = Pad("Six Axes", 40);
    pad.axes = 6;
    pad.hasPov = true;
    pad.vendor = 0x45E;
    pad.product = 0x28E;
    // Unset bounds default to 0 and 65535, so only the X minimum and the Y maximum change here.
    pad.axisMin[0] = 10;
    pad.axisMax[1] = 1023;
    headless::AttachJoystick(pad);
    headless::AttachJoystick(Pad("Plain", 2));
    JOYCAPSA caps;
    ASSERT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wMid, 0x45E);
    EXPECT_EQ(caps.wPid, 0x28E);
    EXPECT_EQ(caps.wXmin, 10u);
    EXPECT_EQ(caps.wXmax, 65535u);
    EXPECT_EQ(caps.wYmax, 1023u);
    // 40 buttons are reported as 32.
    EXPECT_EQ(caps.wNumButtons, 32u);  // what winmm can carry
    EXPECT_EQ(caps.wNumAxes, 6u);
    // X and Y take no flags; six axes add Z, R, U and V, and the hat adds the POV flag.
    EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV);
    ASSERT_EQ(joyGetDevCapsA(1, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumAxes, 2u);
    // The plain pad has the default 2 axes and so no axis flags.
    EXPECT_EQ(caps.wCaps, 0u);

    // A size other than the structure's own, or a null pointer, is an invalid parameter; a missing
    // id is JOYERR_PARMS instead.
    EXPECT_EQ(joyGetDevCapsA(0, &caps, 400), MMSYSERR_INVALPARAM);
    EXPECT_EQ(joyGetDevCapsA(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
    EXPECT_EQ(joyGetDevCapsA(2, &caps, sizeof caps), JOYERR_PARMS);
}

TEST_F(JoystickCallsTest, PositionsCarryFourButtonsOrAllOfThemAsAsked) {
    const auto pad = headless::AttachJoystick(Pad("Pad", 32));
    headless::SetJoystickAxis(pad, 0, 0);
    headless::SetJoystickAxis(pad, 1, 65535);
    headless::SetJoystickAxis(pad, 2, 1234);
    for (int button : {0, 2, 4, 31}) headless::SetJoystickButton(pad, button, true);
    headless::SetJoystickPov(pad, 9000);

    JOYINFO info;
    ASSERT_EQ(joyGetPos(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.wXpos, 0u);
    EXPECT_EQ(info.wYpos, 65535u);
    EXPECT_EQ(info.wZpos, 1234u);
    // JOYINFO carries only the first four buttons, so of 0, 2, 4 and 31 just 0 and 2 appear.
    EXPECT_EQ(info.wButtons, JOY_BUTTON1 | JOY_BUTTON3);

    JOYINFOEX ex;
    ex.dwSize = sizeof ex;
    ex.dwFlags = JOY_RETURNALL;
    ASSERT_EQ(joyGetPosEx(0, &ex), JOYERR_NOERROR);
    EXPECT_EQ(ex.dwXpos, 0u);
    EXPECT_EQ(ex.dwYpos, 65535u);
    // Bits 0, 2, 4 and 31 give 0x1 + 0x4 + 0x10 + 0x80000000 = 0x80000015, and dwButtonNumber
    // counts those 4 pressed buttons.
    EXPECT_EQ(ex.dwButtons, 0x80000015u);
    EXPECT_EQ(ex.dwButtonNumber, 4u);
    EXPECT_EQ(ex.dwPOV, 9000u);

    // Only what the flags ask for is written.
    JOYINFOEX part;
    part.dwSize = sizeof part;
    part.dwFlags = JOY_RETURNY | JOY_RETURNBUTTONS;
    // Preset to 7 so the checks below can show which fields the call left untouched.
    part.dwXpos = 7;
    part.dwPOV = 7;
    ASSERT_EQ(joyGetPosEx(0, &part), JOYERR_NOERROR);
    EXPECT_EQ(part.dwXpos, 7u);
    EXPECT_EQ(part.dwPOV, 7u);
    EXPECT_EQ(part.dwYpos, 65535u);
    EXPECT_EQ(part.dwButtons, 0x80000015u);

    // A dwSize that does not match the structure is rejected with JOYERR_PARMS.
    part.dwSize = 48;
    EXPECT_EQ(joyGetPosEx(0, &part), JOYERR_PARMS);
    EXPECT_EQ(joyGetPos(0, nullptr), MMSYSERR_INVALPARAM);
}

TEST_F(JoystickCallsTest, InjectedFailures) {
    headless::AttachJoystick(Pad("Pad", 4));
    struct Case {
        const char* call;
        MMRESULT (*run)();
        MMRESULT failure;
    };
    const Case cases[] = {
        {"joyGetNumDevs", [] { return static_cast<MMRESULT>(joyGetNumDevs()); }, 0},
        {"joyGetDevCapsA", [] { JOYCAPSA c; return joyGetDevCapsA(0, &c, sizeof c); }, MMSYSERR_ERROR},
        {"joyGetPos", [] { JOYINFO i; return joyGetPos(0, &i); }, MMSYSERR_ERROR},
        {"joyGetPosEx", [] { JOYINFOEX i; i.dwSize = sizeof i; return joyGetPosEx(0, &i); }, MMSYSERR_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        InjectFault(c.call);
        EXPECT_EQ(c.run(), c.failure);
        // Each injection fails only the next call, so the second run succeeds.
        EXPECT_NE(c.run(), c.failure);  // once only
    }
}

}  // namespace
}  // namespace platform

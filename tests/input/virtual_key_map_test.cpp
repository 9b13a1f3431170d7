/*
 * Checks CKeyConfigMap and CVirtualKeyMap, which bind virtual keys 0..87 to (device index, key
 * code 0..255) pairs over devices numbered in the order AddDevice received them. Map Poll polls
 * every device and ORs their results. A virtual key is down while any of its bindings is down, and
 * its state entry is then 0xFF. ScriptedDevice sets what each device reads, so the tests drive the
 * map's down, pressed and FindDownKey answers directly. Devices are either owned by the map or
 * borrowed from the test through a non-owning counted_ptr.
 */
#include "input/virtual_key_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/ktl/exception.h"

namespace tobikumoGameSDK3rd {
namespace {

// A device whose next read is set by the test: the keys listed are down
// (with the given byte), every other key up.
class ScriptedDevice : public CKeyStateBase {
public:
    // downValue is the byte written for held keys. deletions, when given, counts destructor runs
    // so the ownership test can see which devices were deleted.
    explicit ScriptedDevice(std::uint8_t downValue = 1, int* deletions = nullptr)
        : downValue_(downValue), deletions_(deletions) {}
    // noexcept(false) matches CKeyStateBase's destructor, which the fixture notes may throw.
    ~ScriptedDevice() noexcept(false) override {
        if (deletions_ != nullptr) ++*deletions_;
    }

    void Hold(std::initializer_list<int> keys) { held_.assign(keys.begin(), keys.end()); }
    // Flips first so the previous read becomes the older buffer used for press detection, then
    // writes a fresh read. The scripted result is returned either way, so a failing device still
    // has current buffers.
    std::int32_t Poll() override {
        ++polls;
        FlipKeyStates();
        std::memset(CurrentKeyStates(), 0, kKeyCount);
        for (int key : held_) CurrentKeyStates()[key] = downValue_;
        return result;
    }

    int polls = 0;
    std::int32_t result = 0;

private:
    std::uint8_t downValue_;
    int* deletions_;
    std::vector<int> held_;
};

// Devices owned by the test, added to the map without ownership.
KTL::counted_ptr<CKeyStateBase> Borrowed(CKeyStateBase* device) {
    KTL::counted_ptr<CKeyStateBase> pointer;
    // The false flag makes the pointer non-owning, so neither the map nor the pointer deletes the
    // device.
    pointer.attach(device, false);
    return pointer;
}

class VirtualKeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.AddDevice(Borrowed(&first));
        map.AddDevice(Borrowed(&second));
    }
    // Held through unique_ptr: a key device's destructor may throw, which a
    // fixture's may not.
    std::unique_ptr<ScriptedDevice> firstHolder = std::make_unique<ScriptedDevice>();
    // The two devices mark down keys with different bytes, 1 and 0x80; the map must treat both as
    // down.
    std::unique_ptr<ScriptedDevice> secondHolder = std::make_unique<ScriptedDevice>(0x80);
    std::unique_ptr<CKeyConfigMap> mapHolder = std::make_unique<CKeyConfigMap>();
    ScriptedDevice& first = *firstHolder;
    ScriptedDevice& second = *secondHolder;
    CKeyConfigMap& map = *mapHolder;
};

TEST_F(VirtualKeyMapTest, HeldKeyIsPressedOnlyAtTheFirstPollAndAgainAfterARelease) {
    map.AddKey(5, 0, 44);
    struct Step {
        bool held;
        bool down;
        bool pressed;
    };
    // Held at polls 1 to 3 and again at poll 5: the key is pressed only at polls 1 and 5, the
    // first poll of each hold.
    const Step steps[] = {{false, false, false}, {true, true, true},   {true, true, false},
                          {true, true, false},   {false, false, false}, {true, true, true}};
    int poll = 0;
    for (const Step& step : steps) {
        if (step.held) {
            first.Hold({44});
        } else {
            first.Hold({});
        }
        EXPECT_EQ(map.Poll(), 0);
        EXPECT_EQ(map.IsKeyDown(5), step.down) << "poll " << poll;
        EXPECT_EQ(map.IsKeyPressed(5), step.pressed) << "poll " << poll;
        EXPECT_EQ(map.GetKeyStates()[5], step.down ? 0xFF : 0) << "poll " << poll;
        ++poll;
    }
    EXPECT_FALSE(map.IsKeyDown(6));  // no bindings: never down
}

TEST_F(VirtualKeyMapTest, TwoDevicesDriveOneVirtualKeyWithoutASecondPress) {
    map.AddKey(3, 0, 10);
    map.AddKey(3, 1, 200);
    first.Hold({10});
    map.Poll();
    EXPECT_TRUE(map.IsKeyPressed(3));
    // The virtual key is already down through the first device, so the second device's down key is
    // not a new press.
    second.Hold({200});  // also down on the second device
    map.Poll();
    EXPECT_TRUE(map.IsKeyDown(3));
    EXPECT_FALSE(map.IsKeyPressed(3));
    // The key stays down while any one binding holds it.
    first.Hold({});  // only the second still holds it
    map.Poll();
    EXPECT_TRUE(map.IsKeyDown(3));
    EXPECT_FALSE(map.IsKeyPressed(3));
    second.Hold({});
    map.Poll();
    EXPECT_FALSE(map.IsKeyDown(3));
}

TEST_F(VirtualKeyMapTest, ClearedStatesGiveANewPress) {
    map.AddKey(0, 1, 1);
    second.Hold({1});
    map.Poll();
    map.Poll();
    EXPECT_FALSE(map.IsKeyPressed(0));
    // Clearing empties the older state as well, so the key still held reads as pressed again at
    // the next poll.
    map.ClearKeyStates();
    EXPECT_FALSE(map.IsKeyDown(0));
    map.Poll();
    EXPECT_TRUE(map.IsKeyPressed(0));
}

TEST_F(VirtualKeyMapTest, PollReadsEveryDeviceAndOrsTheirFailures) {
    first.result = 1;
    second.result = 2;
    map.AddKey(9, 1, 30);
    second.Hold({30});
    // 1 | 2 = 3, and each device is polled exactly once.
    EXPECT_EQ(map.Poll(), 3);
    EXPECT_EQ(first.polls, 1);
    EXPECT_EQ(second.polls, 1);
    EXPECT_TRUE(map.IsKeyDown(9));  // a failing device still answers from its buffers

    // The same device added again becomes device 2 and is polled twice per map poll, so its count
    // goes from 1 to 3 and the result is 0 | 2 | 0 = 2.
    map.AddDevice(Borrowed(&first));  // added twice: polled twice
    first.result = 0;
    EXPECT_EQ(map.Poll(), 2);
    EXPECT_EQ(first.polls, 3);
}

TEST(VirtualKeyMap, WithoutDevicesEveryKeyIsUpAndNoDeviceIsFound) {
    CKeyConfigMap map;
    // A binding may name a device that is not there; it is never down. FindDownKey answers -2 for
    // a missing device.
    map.AddKey(1, 0, 5);  // a device that never comes
    EXPECT_EQ(map.Poll(), 0);
    EXPECT_FALSE(map.IsKeyDown(1));
    EXPECT_EQ(map.FindDownKey(0), -2);
}

// Bindings are dropped for virtual keys outside 0..87, key codes outside 0..255 and device indexes
// outside the devices added, and queries outside the ranges answer false.
TEST_F(VirtualKeyMapTest, KeysAndDevicesOutOfRangeAreIgnored) {
    map.AddKey(88, 0, 5);
    map.AddKey(-1, 0, 5);
    map.AddKey(4, 0, 256);
    map.AddKey(4, 0, -1);
    map.AddKey(4, 7, 5);   // no device 7
    map.AddKey(4, -1, 5);
    first.Hold({5, 255});
    EXPECT_EQ(map.Poll(), 0);
    for (int key : {4, 87, 88}) EXPECT_FALSE(map.IsKeyDown(key)) << key;
    for (int key : {-1, 256, 100000}) {
        EXPECT_FALSE(map.IsKeyDown(key)) << key;
        EXPECT_FALSE(map.IsKeyPressed(key)) << key;
        EXPECT_FALSE(first.IsKeyDown(key)) << key;
    }
    EXPECT_EQ(map.GetAssignedKey(88, 0), -1);
    EXPECT_EQ(map.GetAssignedKey(-5, 0), -1);
    map.RemoveAssignments(1000, 0);
    // 87 and 255 are the highest accepted virtual key and key code.
    map.AddKey(87, 0, 255);
    map.Poll();
    EXPECT_TRUE(map.IsKeyDown(87));
}

TEST_F(VirtualKeyMapTest, AssignedKeyIsTheFirstOnThatDeviceUntilItsAssignmentsGo) {
    // GetAssignedKey gives the first binding added for that key on that device, or -1 if there is
    // none.
    map.AddKey(2, 1, 7);
    map.AddKey(2, 0, 20);
    map.AddKey(2, 0, 21);
    map.AddKey(2, 1, 8);
    EXPECT_EQ(map.GetAssignedKey(2, 0), 20);
    EXPECT_EQ(map.GetAssignedKey(2, 1), 7);
    EXPECT_EQ(map.GetAssignedKey(2, 2), -1);
    EXPECT_EQ(map.GetAssignedKey(3, 0), -1);

    map.RemoveAssignments(2, 1);
    EXPECT_EQ(map.GetAssignedKey(2, 1), -1);
    EXPECT_EQ(map.GetAssignedKey(2, 0), 20);  // the other device's stay, in order
    map.RemoveAssignments(2, 0);
    map.AddKey(2, 0, 22);
    EXPECT_EQ(map.GetAssignedKey(2, 0), 22);

    // Bindings changed between polls count from the next poll.
    second.Hold({8});
    map.AddKey(2, 1, 8);
    map.Poll();
    EXPECT_TRUE(map.IsKeyDown(2));
    map.ClearKeys();
    map.Poll();
    EXPECT_FALSE(map.IsKeyDown(2));
}

TEST_F(VirtualKeyMapTest, FindDownKeyReportsTheLowestCodeFromFourOnTheRawBytes) {
    struct Case {
        std::initializer_list<int> held;
        std::int32_t found;
    };
    // Key codes 0 to 3 are never reported. Among the down codes from 4 up the lowest is chosen,
    // and -1 means none; the device's byte is 1 here, so any nonzero byte counts.
    const Case cases[] = {{{}, -1}, {{2}, -1}, {{0, 1, 3}, -1}, {{30, 5}, 5}, {{2, 4}, 4}, {{255}, 255}};
    for (const Case& c : cases) {
        first.Hold(c.held);
        // FindDownKey reads the device's buffers without polling it, so the poll count ends at 6.
        first.Poll();  // the device alone: FindDownKey reads without polling
        EXPECT_EQ(map.FindDownKey(0), c.found);
    }
    EXPECT_EQ(first.polls, 6);
    EXPECT_EQ(map.FindDownKey(-1), -2);
    EXPECT_EQ(map.FindDownKey(2), -2);
}

TEST(VirtualKeyMap, OwnedDevicesGoWithTheMapAndBorrowedOnesStay) {
    int deletions = 0;
    ScriptedDevice borrowed(1, &deletions);
    {
        CVirtualKeyMap map;
        KTL::counted_ptr<CKeyStateBase> owned;
        // attach without the flag makes the pointer owning. After release drops the test's
        // reference, the map alone keeps the device alive and deletes it when the map goes, while
        // the borrowed one is not deleted.
        owned.attach(new ScriptedDevice(1, &deletions));
        map.AddDevice(owned);
        map.AddDevice(Borrowed(&borrowed));
        owned.release();
        EXPECT_EQ(deletions, 0);  // the map still holds it
    }
    EXPECT_EQ(deletions, 1);
}

TEST(VirtualKeyMap, AnEmptyDevicePointerThrowsAtPoll) {
    CKeyConfigMap map;
    // Adding an empty pointer is accepted; the throw comes when Poll or FindDownKey reaches it.
    map.AddDevice(KTL::counted_ptr<CKeyStateBase>());
    EXPECT_THROW(map.Poll(), KTL::CNullPointerException);
    EXPECT_THROW(map.FindDownKey(0), KTL::CNullPointerException);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd

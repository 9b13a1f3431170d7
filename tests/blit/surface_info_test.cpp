/*
 * Tests CSurfaceInfo's own behaviour: its answers with no pixels, its lock flag and the locker
 * object it passes locking to, bytes per pixel by type code, GetPixel's conversion to a 0xAARRGGBB
 * colour, rectangle clamping, and release. Most tests build a TestSurface and reach its
 * CSurfaceInfo through info(). Locker objects are installed with SetLocker through a
 * KTL::counted_ptr, and a replaced locker is no longer asked.
 */
#include "surface/surface_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using platform::DWORD;
using T = SurfaceType;

// Runs f and returns the CRuntimeException's message, or a marker string when nothing is thrown,
// so a missing throw shows up as a readable mismatch. Exceptions of any other type pass through
// and fail the test.
std::string ThrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const KTL::CRuntimeException& e) {
        return e.GetErrorMessage();
    }
    return "(nothing thrown)";
}

// A default-constructed info has no pixels. The colour is primed with a marker so the test can see
// that GetPixel returns 0 without writing it.
TEST(SurfaceInfo, WithoutPixelsLockAndUnlockAnswerMinusOneAndGetPixelWritesNothing) {
    CSurfaceInfo info;
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.GetType(), T::Error);
    EXPECT_EQ(info.Lock(), -1);
    EXPECT_EQ(info.Unlock(), -1);
    DWORD colour = 0x12345678;
    EXPECT_EQ(info.GetPixel(0, 0, &colour), 0);
    EXPECT_EQ(colour, 0x12345678u);
}

// The lock flag does not count nesting. A stray Unlock and a second Lock both throw their own
// message, and neither changes the flag.
TEST(SurfaceInfo, NestedLockAndStrayUnlockThrowWithTheirMessagesAndKeepTheFlag) {
    TestSurface s(4, 4, T::RGB565);
    CSurfaceInfo& info = s.info();
    EXPECT_EQ(ThrownMessage([&] { info.Unlock(); }), sjis::kSurfaceDoubleUnlock);
    EXPECT_FALSE(info.IsLocked());
    ASSERT_EQ(info.Lock(), 0);
    EXPECT_EQ(ThrownMessage([&] { info.Lock(); }), sjis::kSurfaceDoubleLock);
    EXPECT_TRUE(info.IsLocked());
    EXPECT_EQ(info.Unlock(), 0);
    EXPECT_FALSE(info.IsLocked());
}

// A refusing locker makes Lock answer 1 each time rather than throw. GetPixel then returns 0 and
// leaves the colour at its marker value of 7.
TEST(SurfaceInfo, DeniedLockerRefusesEveryTimeWithoutThrowing) {
    TestSurface s(4, 4, T::RGB565);
    KTL::counted_ptr<CSurfaceLockerBase> denied;
    denied.attach(new CDeniedSurfaceLocker);
    s.info().SetLocker(denied);
    EXPECT_EQ(s.info().Lock(), 1);
    EXPECT_EQ(s.info().Lock(), 1);
    EXPECT_FALSE(s.info().IsLocked());
    DWORD colour = 7;
    EXPECT_EQ(s.info().GetPixel(0, 0, &colour), 0);
    EXPECT_EQ(colour, 7u);
}

// Counts what reaches it; derived from the plain locker, so only its
// overrides tell it apart.
class CountingLocker : public CNullSurfaceLocker {
public:
    // Holds a reference to the test's counter, so the test can read the count while the
    // counted_ptr owns the locker.
    explicit CountingLocker(int& calls) : calls_(calls) {}
    // The comma expression counts the call and then reports success with 0.
    std::int32_t Lock() override { return ++calls_, 0; }
    std::int32_t Unlock() override { return ++calls_, 0; }

private:
    int& calls_;
};

// After the counting locker is replaced, calls stays at 2 through every later Lock. This shows
// that only the installed locker is consulted. An empty pointer makes Lock throw
// CNullPointerException and leaves the flag clear.
TEST(SurfaceInfo, EveryDelegateButThePlainOneIsAskedAndAnEmptyOneThrows) {
    TestSurface s(4, 4, T::RGB565);
    int calls = 0;
    KTL::counted_ptr<CSurfaceLockerBase> counting;
    counting.attach(new CountingLocker(calls));
    s.info().SetLocker(counting);
    ASSERT_EQ(s.info().Lock(), 0);
    ASSERT_EQ(s.info().Unlock(), 0);
    EXPECT_EQ(calls, 2);

    // Back to plain memory, then to a refusing delegate: each answers as itself.
    KTL::counted_ptr<CSurfaceLockerBase> open, denied;
    open.attach(new CNullSurfaceLocker);
    s.info().SetLocker(open);
    ASSERT_EQ(s.info().Lock(), 0);
    EXPECT_TRUE(s.info().IsLocked());
    ASSERT_EQ(s.info().Unlock(), 0);
    denied.attach(new CDeniedSurfaceLocker);
    s.info().SetLocker(denied);
    EXPECT_EQ(s.info().Lock(), 1);
    EXPECT_FALSE(s.info().IsLocked());

    s.info().SetLocker(KTL::counted_ptr<CSurfaceLockerBase>());
    EXPECT_THROW(s.info().Lock(), KTL::CNullPointerException);
    EXPECT_FALSE(s.info().IsLocked());
    EXPECT_EQ(calls, 2);
}

TEST(SurfaceInfo, BytesPerPixelByType) {
    // Pairs of type code and bytes per pixel; codes outside the table (-1, 14) and the codes 0, 1
    // and 9 give 0.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4},
                                         {8, 4},  {9, 0}, {10, 4}, {11, 4}, {12, 4}, {13, 4}, {14, 0}};
    for (auto [code, bytes] : cases) {
        CSurfaceInfo info;
        std::uint8_t pixel[4] = {};
        // A four-byte, one-pixel buffer is large enough for every code, so SetSurface is given
        // valid memory whatever the type.
        info.SetSurface(pixel, 4, 1, 1, static_cast<T>(code));
        EXPECT_EQ(info.GetBytesPerPixel(), bytes) << "type " << code;
    }
}

TEST(SurfaceInfo, GetPixelGivesTheColourInItsRRGGBBForm) {
    struct Case {
        T type;
        std::uint8_t bytes[4];
        DWORD colour;
    };
    // Fields narrower than eight bits are shifted up with their low bits left at zero. RGB565 red
    // 31 becomes 31 << 3 = 0xF8 and green 63 becomes 63 << 2 = 0xFC. A four-bit level becomes
    // alpha by shifting it four places, so level 3 gives 0x30.
    const Case cases[] = {
        {T::RGB565, {0xFF, 0xFF}, 0x00F8FCF8},
        {T::RGB565, {0x1F, 0xF8}, 0x00F800F8},
        {T::RGB555, {0xFF, 0xFF}, 0x00F8F8F8},  // bit 15 carries no colour
        {T::RGB888, {0x10, 0x20, 0x30}, 0x00302010},
        {T::BGR888, {0x10, 0x20, 0x30}, 0x00102030},
        {T::XRGB8888, {0x10, 0x20, 0x30, 0x99}, 0x00302010},
        {T::XBGR8888, {0x10, 0x20, 0x30, 0x99}, 0x00102030},
        {T::ARGB4565, {0x00, 0xF8, 0x0F, 0x77}, 0xF0F80000},
        {T::ARGB4565, {0x00, 0xF8, 0x1F, 0x77}, 0xF0F80000},  // only the level's low four bits count
        {T::ARGB4555, {0x1F, 0x00, 0x03, 0x00}, 0x300000F8},
        {T::ARGB8888, {0x10, 0x20, 0x30, 0x40}, 0x40302010},
        {T::ABGR8888, {0x10, 0x20, 0x30, 0x40}, 0x40102030},
        {T::PAL8, {0x55}, 0},
    };
    for (const Case& c : cases) {
        // Pixel (2, 1) is the last one of a 3x2 surface, so both the x offset and the pitch are
        // exercised.
        TestSurface s(3, 2, c.type);
        std::memcpy(s.pixel(2, 1), c.bytes, static_cast<std::size_t>(BytesPerPixel(c.type)));
        DWORD colour = 0xDEADBEEF;
        EXPECT_EQ(s.info().GetPixel(2, 1, &colour), 0) << "type " << static_cast<int>(c.type);
        EXPECT_EQ(colour, c.colour) << "type " << static_cast<int>(c.type);
        EXPECT_FALSE(s.info().IsLocked());
    }
}

// Coordinates one past either edge, or below zero, answer -1 and leave the colour alone. A type
// with no format answers -2 and writes 0. In both cases the surface is left unlocked.
TEST(SurfaceInfo, GetPixelOutsideOrOfNoFormatUnlocksAndSays) {
    TestSurface s(3, 2, T::RGB565);
    DWORD colour = 5;
    for (auto [x, y] : {std::pair{3, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
        EXPECT_EQ(s.info().GetPixel(x, y, &colour), -1);
        EXPECT_EQ(colour, 5u);
        EXPECT_FALSE(s.info().IsLocked());
    }
    std::uint8_t pixel[4] = {1, 2, 3, 4};
    CSurfaceInfo other;
    other.SetSurface(pixel, 4, 1, 1, static_cast<T>(9));
    EXPECT_EQ(other.GetPixel(0, 0, &colour), -2);
    EXPECT_EQ(colour, 0u);
    EXPECT_FALSE(other.IsLocked());
}

TEST(SurfaceInfo, ClampRectCutsToTheSurfaceAndMayComeOutEmpty) {
    TestSurface s(640, 480, T::RGB565);
    struct Case {
        bool null;
        RECT in, out;
    };
    // ClampRect returns its output pointer. Null stands for the whole surface. A rectangle lying
    // right of the surface keeps left 700 and gets right 640, which gives an empty result rather
    // than one moved inside.
    const Case cases[] = {
        {true, {}, {0, 0, 640, 480}},
        {false, {-5, -5, 10000, 10000}, {0, 0, 640, 480}},
        {false, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {false, {700, 0, 800, 10}, {700, 0, 640, 10}},
    };
    for (const Case& c : cases) {
        RECT out;
        EXPECT_EQ(s.info().ClampRect(&out, c.null ? nullptr : &c.in), &out);
        EXPECT_EQ(out.left, c.out.left);
        EXPECT_EQ(out.top, c.out.top);
        EXPECT_EQ(out.right, c.out.right);
        EXPECT_EQ(out.bottom, c.out.bottom);
    }
}

// The rectangle lies wholly outside the 4x4 surface and clamps to empty, so both writers return
// -1.
TEST(SurfaceInfo, ImageWritersRefuseAnEmptyRectangleBeforeTouchingAFile) {
    TestSurface s(4, 4, T::RGB565);
    const RECT outside{10, 10, 20, 20};
    EXPECT_EQ(s.info().SaveBitmap("never-written.bmp", &outside), -1);
    EXPECT_EQ(s.info().SaveTbg("never-written.tbg", &outside, true), -1);
}

// After ReleaseSurface the info answers like a default-constructed one.
TEST(SurfaceInfo, ReleasingPixelsMakesItInvalidAgain) {
    TestSurface s(2, 2, T::XRGB8888);
    s.info().ReleaseSurface();
    EXPECT_FALSE(s.info().IsValid());
    EXPECT_EQ(s.info().Lock(), -1);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test

// CSurfaceInfo::GeneralBlt: result codes for every kind and pair of types,
// the lock protocol, the packed colour key and the refusals.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "blit/core/blt_dispatch_table.h"
#include "blit/core/pixel_classes.h"
#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "reference_addsub.h"
#include "reference_blend.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using platform::DWORD;
using T = SurfaceType;

// Records lock and unlock calls of every surface that shares it, in order.
struct LockLog {
    // Each Lock appends "L" and each Unlock appends "U", followed by the locker's name; so
    // "LdLsUsUd" reads: destination locked, source locked, source released, destination released.
    std::string calls;
};
// Lock returns the stored answer, 0 by default, and a non-zero answer is how a test makes a
// surface refuse; Unlock always answers 0.
class RecordingLocker : public CSurfaceLockerBase {
public:
    RecordingLocker(LockLog& log, char name, std::int32_t answer = 0) : log_(log), name_(name), answer_(answer) {}
    std::int32_t Lock() override {
        log_.calls += std::string("L") + name_;
        return answer_;
    }
    std::int32_t Unlock() override {
        log_.calls += std::string("U") + name_;
        return 0;
    }

private:
    // Held by reference, so the LockLog must outlive every surface that records into it.
    LockLog& log_;
    char name_;
    std::int32_t answer_;
};

// Called again on the same surface to put in a refusing locker, as the refusal test does.
void Record(CSurfaceInfo& info, LockLog& log, char name, std::int32_t answer = 0) {
    KTL::counted_ptr<CSurfaceLockerBase> locker;
    locker.attach(new RecordingLocker(log, name, answer));
    info.SetLocker(locker);
}

// Result codes the tests expect: 1 for kinds outside 0 to 17 and for kinds 11 to 13; for add and
// subtract kinds, 0 when the pair is supported or both types are the same, otherwise 2; the
// remaining kinds come from the reference model.
int ExpectedResult(int kind, T src, T dst) {
    if (kind < 0 || kind > 17 || (kind >= 11 && kind <= 13)) return 1;
    if (kind <= 1) return reference::ExpectedCopyResult(kind, src, dst);
    if (kind >= 2 && kind <= 9) return reference::AddSubSupported(kind, src, dst) || src == dst ? 0 : 2;
    return reference::ExpectedBlendResult(kind, src, dst);  // kinds 10 and 14 to 17
}

// The parameters are non-null, so the kinds that read them never refuse for lack of them. The
// loops go one past each end of the kind and type ranges, so out-of-range enum values are also
// tried. Any call that does not return 1 must lock and release both surfaces in nested order, and
// a call that returns 1 must touch no lock.
TEST(GeneralBlt, ResultForEveryKindAndPairOfTypesWithBalancedLocks) {
    const DWORD params[2] = {0x80, 0x40};
    for (int kind = -1; kind <= 18; ++kind) {
        for (int s = -1; s <= 14; ++s) {
            for (int d = -1; d <= 14; ++d) {
                const T srcType = static_cast<T>(s), dstType = static_cast<T>(d);
                TestSurface src(3, 3, srcType), dst(3, 3, dstType);
                LockLog log;
                Record(src.info(), log, 's');
                Record(dst.info(), log, 'd');
                const int result =
                    static_cast<int>(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), nullptr, params));
                const int expected = ExpectedResult(kind, srcType, dstType);
                ASSERT_EQ(result, expected) << "kind " << kind << " source " << s << " destination " << d;
                EXPECT_EQ(log.calls, expected == 1 ? "" : "LdLsUsUd") << "kind " << kind << " " << s << " " << d;
            }
        }
    }
}

TEST(GeneralBlt, RefusalsBeforeAndAtTheLocks) {
    TestSurface src(4, 4, T::RGB565), dst(4, 4, T::RGB565);
    const std::vector<std::uint8_t> before = dst.bytes();
    LockLog log;
    Record(src.info(), log, 's');
    Record(dst.info(), log, 'd');

    // Kinds that read parameters refuse a null pointer before locking.
    for (int kind : {6, 7, 8, 9, 14, 15, 16, 17}) {
        // These eight kinds take parameters, and a null parameter pointer is an Error.
        EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), nullptr, nullptr), BltResult::Error)
            << kind;
    }
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, nullptr, nullptr, nullptr), BltResult::Error);
    // An empty log shows that none of the refusals above reached a lock.
    EXPECT_EQ(log.calls, "");

    // The destination is locked first; when the source then refuses, only the destination is
    // released, and the source, which never locked, is not unlocked.
    Record(src.info(), log, 's', 1);
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), nullptr, nullptr), BltResult::Error);
    EXPECT_EQ(log.calls, "LdLsUd");  // the source refused: the destination is released
    log.calls.clear();
    // The destination refusing first stops the call before the source, which would still refuse,
    // is even asked.
    Record(dst.info(), log, 'd', 1);
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), nullptr, nullptr), BltResult::Error);
    EXPECT_EQ(log.calls, "Ld");
    // After both refusals, neither surface may be left locked.
    EXPECT_FALSE(dst.info().IsLocked());
    EXPECT_FALSE(src.info().IsLocked());

    // A released surface refuses as a destination. The final comparison also shows that none of
    // the refused calls above wrote into dst.
    TestSurface invalid(4, 4, T::RGB565);
    invalid.info().ReleaseSurface();
    EXPECT_EQ(invalid.info().GeneralBlt(BltKind::Copy, &src.info(), nullptr, nullptr), BltResult::Error);
    EXPECT_EQ(dst.bytes(), before);
}

// Locking the same surface as both source and destination throws with the double-lock message, and
// the surface must come out unlocked.
TEST(GeneralBlt, ASurfaceBlittedOntoItselfThrowsAndIsLeftUnlocked) {
    TestSurface s(4, 4, T::XRGB8888);
    try {
        s.info().GeneralBlt(BltKind::Copy, &s.info(), nullptr, nullptr);
        ADD_FAILURE() << "nothing thrown";
    } catch (const KTL::CRuntimeException& e) {
        EXPECT_EQ(e.GetErrorMessage(), sjis::kSurfaceDoubleLock);
    }
    EXPECT_FALSE(s.info().IsLocked());
}

// A null placement puts the source at the top left. Each 3-pixel RGB565 row is 6 bytes, and
// comparing all the bytes, guard region included, catches any write outside those rows.
TEST(GeneralBlt, NullPlacementCopiesTheWholeSourceToTheTopLeft) {
    TestSurface src(3, 2, T::RGB565), dst(5, 4, T::RGB565);
    std::mt19937 rng(3);
    src.FillRandom(rng);
    std::vector<std::uint8_t> expected = dst.bytes();
    for (int y = 0; y < 2; ++y) std::memcpy(expected.data() + dst.offset(0, y), src.pixel(0, y), 6);
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), nullptr, nullptr), BltResult::Ok);
    EXPECT_EQ(dst.bytes(), expected);
}

// A placement entirely off the destination counts as success, not as an error, and writes nothing.
TEST(GeneralBlt, APlacementOutsideTheDestinationSucceedsAndChangesNothing) {
    TestSurface src(3, 3, T::RGB565), dst(5, 5, T::RGB565);
    const std::vector<std::uint8_t> before = dst.bytes();
    const POINT far{100, 0};
    BltPlacement p;
    p.DstPoint = &far;
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), &p, nullptr), BltResult::Ok);
    EXPECT_EQ(dst.bytes(), before);
}

// Points and sizes near the int limits, where the clipping arithmetic must not overflow; the
// reference model draws the expected image into a copy of the destination bytes, offset past the
// guard.
TEST(GeneralBlt, FarOffPlacementsDrawWhatTheModelDraws) {
    struct Case {
        POINT point;
        SIZE size;
    };
    const Case cases[] = {
        {{INT_MIN + 3, 0}, {INT_MAX, 6}},
        {{INT_MIN + 3, INT_MIN + 2}, {INT_MAX, INT_MAX}},
        {{-1000000000, -7}, {1000000010, 20}},
        {{INT_MAX - 2, 0}, {5, 5}},
        {{0, 0}, {INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        TestSurface src(7, 5, T::XRGB8888), dst(12, 9, T::XRGB8888);
        std::mt19937 rng(11);
        src.FillRandom(rng);
        BltPlacement p;
        p.DstPoint = &c.point;
        p.DstSize = &c.size;
        std::vector<std::uint8_t> expected = dst.bytes();
        reference::Blit(0, {src.pixel(0, 0), src.pitch(), 7, 5, T::XRGB8888},
                        {expected.data() + TestSurface::kGuard, dst.pitch(), 12, 9, T::XRGB8888}, p, 0, nullptr);
        EXPECT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), &p, nullptr), BltResult::Ok);
        EXPECT_EQ(dst.bytes(), expected) << c.point.x << "," << c.point.y;
    }
}

// Worked packings: 0xFF00 green becomes 0x07E0 in RGB565 and 0x03E0 in RGB555. For ARGB4565 the
// top four alpha bits land in bits 16 to 19 (alpha F0 gives 0x000F....., alpha 0F gives 0). A
// destination with alpha forces the ARGB8888 key to opaque, while a plain destination keeps its
// alpha. BGR888 reverses the byte order, so 0x123456 becomes 0x563412.
TEST(PackColorKey, KeyInTheSourceFormat) {
    struct Case {
        const char* name;
        DWORD packed, expected;
    };
    const Case cases[] = {
        {"RGB565 green", PackColorKey<PixelRGB565>(0xFF00, T::RGB565), 0x07E0},
        {"RGB555 green", PackColorKey<PixelRGB555>(0xFF00, T::RGB555), 0x03E0},
        {"XRGB8888 green", PackColorKey<PixelXRGB8888>(0xFF00, T::XRGB8888), 0x0000FF00},
        {"ARGB8888 onto a plain format keeps the alpha", PackColorKey<PixelARGB8888>(0x80FF0000, T::XRGB8888),
         0x80FF0000},
        {"ARGB8888 onto an alpha format is opaque", PackColorKey<PixelARGB8888>(0x80FF0000, T::ARGB8888), 0xFFFF0000},
        {"ABGR8888 onto a plain format", PackColorKey<PixelABGR8888>(0x80FF0000, T::BGR888), 0x800000FF},
        {"ARGB4565 red, alpha F0", PackColorKey<PixelARGB4565>(0xF0FF0000, T::RGB565), 0x000FF800},
        {"ARGB4565 red, alpha 0F", PackColorKey<PixelARGB4565>(0x0FFF0000, T::RGB565), 0x0000F800},
        {"BGR888 bytes R, G, B", PackColorKey<PixelBGR888>(0x00123456, T::BGR888), 0x00563412},
    };
    for (const Case& c : cases) EXPECT_EQ(c.packed, c.expected) << c.name;
}

// Pixel bytes are little-endian, so {0xE0,0x07} is 0x07E0. A key of 0x0003FF07 still packs to
// 0x07E0 in RGB565, because the low bits of each channel are dropped. RGB555 compares bit 15,
// XRGB8888 compares the X byte, and ARGB8888 and ARGB4565 ignore alpha and level.
TEST(CopyKeyed, SkipsExactlyTheKeyColourBits) {
    struct Case {
        const char* name;
        T type;
        DWORD colorKey;
        std::vector<std::uint8_t> pixel;
        bool skipped;
    };
    const Case cases[] = {
        {"RGB565 key", T::RGB565, 0xFF00, {0xE0, 0x07}, true},
        {"RGB565 near miss", T::RGB565, 0xFF00, {0xE1, 0x07}, false},
        {"RGB565 low key bits do not count", T::RGB565, 0x0003FF07, {0xE0, 0x07}, true},
        {"RGB555 with bit 15 set", T::RGB555, 0xFF00, {0xE0, 0x83}, false},
        {"ARGB8888 key of any alpha", T::ARGB8888, 0xFF00, {0x00, 0xFF, 0x00, 0x7F}, true},
        {"ARGB4565 key of any level", T::ARGB4565, 0xFF00, {0xE0, 0x07, 0x09, 0x00}, true},
        {"XRGB8888 X byte set", T::XRGB8888, 0xFF00, {0x00, 0xFF, 0x00, 0x01}, false},
        {"XRGB8888 key", T::XRGB8888, 0xFF00, {0x00, 0xFF, 0x00, 0x00}, true},
    };
    for (const Case& c : cases) {
        TestSurface src(1, 1, c.type), dst(1, 1, c.type);
        std::memcpy(src.pixel(0, 0), c.pixel.data(), c.pixel.size());
        src.info().SetColorKey(c.colorKey);
        const std::vector<std::uint8_t> before = dst.bytes();
        EXPECT_EQ(dst.info().GeneralBlt(BltKind::CopyKeyed, &src.info(), nullptr, nullptr), BltResult::Ok);
        // On a 1x1 destination, "skipped" means exactly that the destination bytes did not change.
        EXPECT_EQ(dst.bytes() == before, c.skipped) << c.name;
    }
}

// Stretching 2 columns to 4 shows source columns 0,0,1,1, so the key pixel at column 0 leaves
// destination columns 0 and 1 untouched, and the red pixel fills columns 2 and 3.
TEST(CopyKeyed, AStretchedKeyPixelLeavesARunAsLongAsItsMapping) {
    TestSurface src(2, 1, T::RGB565), dst(4, 1, T::RGB565);
    const std::uint16_t row[2] = {0x07E0, 0xF800};
    std::memcpy(src.pixel(0, 0), row, 4);
    src.info().SetColorKey(0xFF00);
    const std::uint16_t before[4] = {1, 2, 3, 4};
    std::memcpy(dst.pixel(0, 0), before, 8);
    const SIZE size{4, 1};
    BltPlacement p;
    p.DstSize = &size;
    dst.info().GeneralBlt(BltKind::CopyKeyed, &src.info(), &p, nullptr);
    std::uint16_t after[4];
    std::memcpy(after, dst.pixel(0, 0), 8);
    EXPECT_EQ(after[0], 1);
    EXPECT_EQ(after[1], 2);
    EXPECT_EQ(after[2], 0xF800);
    EXPECT_EQ(after[3], 0xF800);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test

namespace tobikumoGameSDK3rd::test {
namespace {

// A table entry must exist exactly for the pairs the reference model supports; kinds 11 to 13 and
// out-of-range types must find none.
TEST(BltDispatch, TablesHoldExactlyTheSupportedPairs) {
    for (int kind = 0; kind <= 17; ++kind) {
        for (int s = -1; s <= 13; ++s) {
            for (int d = -1; d <= 13; ++d) {
                const T src = static_cast<T>(s), dst = static_cast<T>(d);
                bool supported = false;
                if (kind == 0) supported = reference::CopyStep(src, dst) != 0;
                if (kind == 1) supported = reference::KeyedCopySupported(src, dst);
                if (kind >= 2 && kind <= 9) supported = reference::AddSubSupported(kind, src, dst);
                if (kind == 10 || kind >= 14) supported = reference::BlendSupported(kind, src, dst);
                EXPECT_EQ(FindBltInstance(static_cast<BltKind>(kind), src, dst) != nullptr, supported)
                    << "kind " << kind << " source " << s << " destination " << d;
            }
        }
    }
    EXPECT_EQ(FindBltInstance(BltKind::Copy, static_cast<T>(99), T::RGB565), nullptr);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test

namespace tobikumoGameSDK3rd::test {
namespace {

// Source column shown at each destination column of a one-row stretch.
TEST(BltStretch, ColumnsShownForEachRatio) {
    struct Case {
        int srcWidth, dstWidth;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {2, 4, {0, 0, 1, 1}}, {3, 4, {0, 1, 2, 2}}, {4, 2, {0, 2}},          {5, 3, {0, 2, 3}},
        {1, 3, {0, 0, 0}},    {3, 1, {0}},          {10, 20, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
        {3, 5, {0, 1, 1, 2, 2}}, {2, 3, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        TestSurface src(c.srcWidth, 1, T::XRGB8888), dst(c.dstWidth, 1, T::XRGB8888);
        for (int x = 0; x < c.srcWidth; ++x) {
            // Each source pixel holds its own column index, so reading a destination pixel back
            // tells which source column it shows, for example 5 onto 3 gives 0,2,3.
            const std::uint32_t v = static_cast<std::uint32_t>(x);
            std::memcpy(src.pixel(x, 0), &v, 4);
        }
        const SIZE size{c.dstWidth, 1};
        BltPlacement p;
        p.DstSize = &size;
        ASSERT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), &p, nullptr), BltResult::Ok);
        std::vector<int> shown;
        for (int x = 0; x < c.dstWidth; ++x) {
            std::uint32_t v;
            std::memcpy(&v, dst.pixel(x, 0), 4);
            shown.push_back(static_cast<int>(v));
        }
        EXPECT_EQ(shown, c.columns) << c.srcWidth << " onto " << c.dstWidth;
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test

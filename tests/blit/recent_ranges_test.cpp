// The choice between streamed and cached stores: a table of blit histories,
// each ending in the blit whose choice is checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blit/core/recent_ranges.h"

namespace tobikumoGameSDK3rd::test {
namespace {

// Sizes in the cases are in KiB and are scaled by kKiB when passed to RecentRanges.
constexpr std::size_t kKiB = 1024;
// The cases show the meaning of these values. Ranges below kFloor never stream and are not
// remembered, and kBudget caps the total size of the ranges still counted as recent.
constexpr std::size_t kBudget = 4096 * kKiB, kFloor = 256 * kKiB;

// Addresses in KiB from an arbitrary base; nothing is dereferenced.
const void* At(std::size_t kib) { return reinterpret_cast<const void*>(std::uintptr_t{1} << 40 | kib * kKiB); }

// A fill of [at, at + span) moving `moved` bytes, or a copy when `from` is set.
struct Blit {
    // `at` and `span` give the destination range; `moved` is the byte count handed to
    // ShouldStream.
    std::size_t at, span, moved;
    // Address 0 is a valid offset here, so only a nonzero fromSpan marks the blit as a copy.
    std::size_t from = 0, fromSpan = 0;
};

struct HistoryCase {
    const char* name;
    std::vector<Blit> before;
    Blit last;
    bool streams;
};

// With three 1200 KiB ranges the total is 3600 KiB, within the 4096 KiB budget. A fourth range
// makes 4800 KiB, so the oldest range drops out. A range counts as recent when at least half of it
// lies inside recent ranges: 600 of 1200 KiB does, 599 does not.
const HistoryCase kCases[] = {
    {"a fresh range at the floor streams", {}, {0, 256, 256}, true},
    {"a fresh range one byte below the floor does not", {}, {0, 255, 255}, false},
    {"small blits never stream, even fresh", {}, {0, 4, 4}, false},
    {"a range just written does not", {{0, 1200, 1200}}, {0, 1200, 1200}, false},
    {"a small blit there leaves no trace", {{0, 64, 64}}, {0, 1200, 1200}, true},
    {"a copy's source counts as touched", {{5000, 1200, 2400, 0, 1200}}, {0, 1200, 1200}, false},
    {"a copy onto a hot destination does not", {{0, 1200, 2400, 5000, 1200}}, {0, 1200, 2400, 9000, 1200}, false},
    {"a copy onto a fresh destination does", {{0, 1200, 2400, 5000, 1200}}, {9000, 1200, 2400, 0, 1200}, true},
    {"still within the budget after others", {{0, 1200, 1200}, {2000, 1200, 1200}, {4000, 1200, 1200}}, {0, 1200, 1200}, false},
    {"evicted once the newer ones fill the budget",
     {{0, 1200, 1200}, {2000, 1200, 1200}, {4000, 1200, 1200}, {6000, 1200, 1200}},
     {0, 1200, 1200},
     true},
    {"touching it again keeps it among the newest",
     {{0, 1200, 1200}, {2000, 1200, 1200}, {4000, 1200, 1200}, {0, 1200, 1200}, {6000, 1200, 1200}},
     {0, 1200, 1200},
     false},
    {"a range larger than the budget is never cached", {{0, 5000, 5000}}, {0, 5000, 5000}, true},
    {"and pushes the others out", {{10000, 1200, 1200}, {0, 5000, 5000}}, {10000, 1200, 1200}, true},
    {"half inside a recent range counts as cached", {{0, 1200, 1200}}, {600, 1200, 1200}, false},
    {"less than half inside does not", {{0, 1200, 1200}}, {601, 1200, 1200}, true},
    {"a part of a recent range is cached", {{0, 1200, 1200}}, {300, 600, 600}, false},
    {"a range covered by two recent ones is cached", {{0, 700, 700}, {700, 700, 700}}, {300, 900, 900}, false},
    {"a range touched twice counts once against the budget",
     {{6000, 1200, 1200}, {0, 1200, 1200}, {0, 1200, 1200}, {2000, 1200, 1200}},
     {6000, 1200, 1200},
     false},
};

// Each case gets a fresh RecentRanges, so one history cannot leak into the next. The results of
// the earlier blits are discarded; only their effect on the state matters.
TEST(RecentRanges, ChoosesStreamingOnlyForLargeRangesNotTouchedLately) {
    for (const HistoryCase& c : kCases) {
        RecentRanges ranges(kBudget, kFloor);
        // The copy source is passed as nullptr for fills, so only copies report a source range.
        const auto run = [&](const Blit& b) {
            return ranges.ShouldStream(At(b.at), b.span * kKiB, b.moved * kKiB, b.fromSpan ? At(b.from) : nullptr,
                                       b.fromSpan * kKiB);
        };
        for (const Blit& b : c.before) run(b);
        EXPECT_EQ(run(c.last), c.streams) << c.name;
    }
}

// Touch records a range directly without going through ShouldStream.
TEST(RecentRanges, ClearForgetsEverything) {
    RecentRanges ranges(kBudget, kFloor);
    ranges.Touch(At(0), 1200 * kKiB);
    ASSERT_TRUE(ranges.Recent(At(0), 1200 * kKiB));
    ranges.Clear();
    EXPECT_FALSE(ranges.Recent(At(0), 1200 * kKiB));
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test

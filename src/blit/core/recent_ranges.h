#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A small model of what the data cache holds: the address ranges a thread
// wrote or read most recently, newest first, as long as their bytes add up
// to no more than a budget about the size of the core's cache. A large fill
// or copy whose destination is mostly outside these ranges is presumed out
// of cache and worth streaming; one that was touched lately is presumed
// cached. A size threshold alone cannot tell the two apart: the same 1 MB
// surface is hot when redrawn every frame and cold when one of many.
namespace tobikumoGameSDK3rd {

class RecentRanges {
public:
    // Ranges are remembered while the newest ones add up to `budget` bytes;
    // below `floor` bytes moved nothing streams and nothing is remembered,
    // so small blits pay one comparison.
    RecentRanges(std::size_t budget, std::size_t floor) : budget_(budget), floor_(floor) {}

    // Whether a fill or copy moving `moved` bytes (a copy counts what it
    // reads and what it writes) should stream its stores to the destination
    // span [d, d + dstSpan). Both spans then count as the newest touched,
    // the destination last. A copy's source may be null.
    bool ShouldStream(const void* d, std::size_t dstSpan, std::size_t moved, const void* s = nullptr,
                      std::size_t srcSpan = 0);

    // Whether at least half of [p, p + bytes) lies in the remembered ranges.
    bool Recent(const void* p, std::size_t bytes) const;
    // Remembers [p, p + bytes) as the newest range; a range larger than the
    // budget pushed everything else out of the cache and is not kept either.
    void Touch(const void* p, std::size_t bytes);
    void Clear() { count_ = 0; }

    std::size_t Budget() const { return budget_; }
    std::size_t Floor() const { return floor_; }

private:
    struct Range {
        std::uintptr_t begin, end;
    };
    // A handful is enough: at a floor of a fraction of the budget, only so
    // many ranges fit in it.
    static constexpr int kCapacity = 8;
    std::array<Range, kCapacity> ranges_{};  // newest first
    int count_ = 0;
    std::size_t budget_, floor_;
};

}  // namespace tobikumoGameSDK3rd

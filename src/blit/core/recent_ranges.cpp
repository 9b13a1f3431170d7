#include "blit/core/recent_ranges.h"

#include <algorithm>

namespace tobikumoGameSDK3rd {

bool RecentRanges::ShouldStream(const void* d, std::size_t dstSpan, std::size_t moved, const void* s,
                                std::size_t srcSpan) {
    if (moved < floor_) return false;
    const bool cached = Recent(d, dstSpan);
    if (s != nullptr) Touch(s, srcSpan);
    Touch(d, dstSpan);
    return !cached;
}

bool RecentRanges::Recent(const void* p, std::size_t bytes) const {
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p), end = begin + bytes;
    std::size_t inside = 0;
    for (int i = 0; i < count_; ++i) {
        const std::uintptr_t from = std::max(begin, ranges_[i].begin), to = std::min(end, ranges_[i].end);
        if (from < to) inside += to - from;
    }
    return bytes > 0 && inside >= (bytes + 1) / 2;
}

void RecentRanges::Touch(const void* p, std::size_t bytes) {
    const Range added{reinterpret_cast<std::uintptr_t>(p), reinterpret_cast<std::uintptr_t>(p) + bytes};
    if (bytes > budget_) return Clear();
    // Ranges inside the new one are touched again, not twice: drop them so
    // overlapping entries do not count their bytes twice.
    int kept = 0;
    std::array<Range, kCapacity> next{};
    next[kept++] = added;
    std::size_t total = bytes;
    for (int i = 0; i < count_ && kept < kCapacity; ++i) {
        const Range& r = ranges_[i];
        if (r.begin >= added.begin && r.end <= added.end) continue;
        total += r.end - r.begin;
        if (total > budget_) break;  // this one and every older one left the cache
        next[kept++] = r;
    }
    ranges_ = next;
    count_ = kept;
}

}  // namespace tobikumoGameSDK3rd

/*
 * Parses Standard MIDI File bytes. The header is checked first; then each MTrk chunk is decoded by
 * ReadTrack into (track order, event) pairs, which are merged and stable-sorted by tick. The tempo
 * events are walked to build a piecewise-linear tempo map, and each event is given its millisecond
 * time from that map. TicksToMs and MsToTicks binary-search the same map in either direction.
 * Parse resets the object first, so a failed parse leaves it empty.
 */
#include "platform/midi/midi_file.h"

#include <algorithm>

namespace platform {
namespace {

std::uint32_t Big32(const BYTE* p) {
    // Only p[0] is cast, because shifting it by 24 must be unsigned; the other bytes promote to
    // int and fit.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// A variable-length quantity of at most four bytes; false past the end.
bool ReadVarLen(const BYTE*& p, const BYTE* end, std::uint32_t& value) {
    value = 0;
    // At most four bytes are read, and a fourth byte with its top bit set still ends the value.
    // For example, 0x81 0x00 gives 128.
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const BYTE b = *p++;
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
    }
    return true;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, every other channel
// message two. Only statuses below 0xF0 reach here.
int DataBytes(BYTE status) {
    const BYTE kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

}  // namespace

bool MidiFile::Parse(const BYTE* data, std::size_t size) {
    *this = MidiFile();
    // 14 is the 8-byte chunk header plus the 6 bytes of header data.
    if (data == nullptr || size < 14 || std::char_traits<char>::compare(reinterpret_cast<const char*>(data), "MThd", 4) != 0)
        return false;
    const std::uint32_t headerSize = Big32(data + 4);
    // size is at least 14 here, so size - 8 cannot underflow. Header bytes beyond the first six
    // are skipped.
    if (headerSize < 6 || headerSize > size - 8) return false;
    format_ = static_cast<WORD>((data[8] << 8) | data[9]);
    const WORD tracks = static_cast<WORD>((data[10] << 8) | data[11]);
    division_ = static_cast<WORD>((data[12] << 8) | data[13]);
    if (format_ > 1 || tracks == 0 || division_ == 0) return false;
    // SMPTE division: ticks per second, read as a quarter note of 500 ms at
    // the default tempo so the tempo map stays one kind.
    if (division_ & 0x8000) {
        // The high byte holds minus the frames per second. For example, division 0xE728 gives fps
        // 25 and perFrame 40, which is 1000 ticks per second. That yields ticksPerQuarter 500, so
        // at 500 ms per quarter each tick is 1 ms.
        const int fps = -static_cast<std::int8_t>(division_ >> 8);
        const int perFrame = division_ & 0xFF;
        if (fps <= 0 || perFrame == 0) return false;
        ticksPerQuarter_ = fps * perFrame / 2.0;
    } else {
        ticksPerQuarter_ = division_;
    }

    std::vector<std::pair<std::size_t, MidiEvent>> merged;
    std::size_t at = 8 + headerSize;
    std::size_t found = 0;
    // The loop stops once fewer than 8 bytes remain, even if the header promised more tracks.
    for (WORD t = 0; t < tracks && at + 8 <= size; ++t) {
        const std::uint32_t length = Big32(data + at + 4);
        const bool isTrack = std::char_traits<char>::compare(reinterpret_cast<const char*>(data + at), "MTrk", 4) == 0;
        // A chunk claiming more than remains is clipped to the rest of the data.
        const std::size_t body = std::min<std::size_t>(length, size - at - 8);
        if (isTrack) {
            // ReadTrack's failure is ignored, so the events read before the fault are kept. Chunks
            // that are not MTrk are skipped without using up an order number.
            ReadTrack(data + at + 8, body, found, merged);
            ++found;
        }
        at += 8 + body;
    }
    if (found == 0) return false;
    // By tick, and at one tick in track order, then file order.
    std::stable_sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) {
        // Equal tick and track compare equal, and stable_sort then keeps their order within the
        // track.
        return a.second.tick != b.second.tick ? a.second.tick < b.second.tick : a.first < b.first;
    });

    // The tempo map: 120 beats per minute until the first tempo event.
    tempo_.push_back({0, 0, 500.0 / ticksPerQuarter_});
    const bool smpte = (division_ & 0x8000) != 0;
    for (auto& [order, e] : merged) {
        (void)order;
        // Under SMPTE division, tempo events are ignored and time stays fixed.
        if (!smpte && e.status == 0xFF && e.meta == 0x51 && e.data.size() >= 3) {
            // For example, 600000 µs per quarter at 480 ticks gives 1.25 ms per tick.
            const double usPerQuarter = (e.data[0] << 16) | (e.data[1] << 8) | e.data[2];
            if (usPerQuarter > 0) {
                const TempoPoint& last = tempo_.back();
                // The time of the change is taken from the previous point, so every point carries
                // its absolute ms.
                const double ms = last.ms + (e.tick - last.tick) * last.msPerTick;
                // A second tempo at the same tick replaces the first; its ms is unchanged because
                // no ticks passed.
                if (tempo_.back().tick == e.tick) tempo_.pop_back();
                tempo_.push_back({e.tick, ms, usPerQuarter / 1000.0 / ticksPerQuarter_});
            }
        }
        // Every event counts toward the length, end-of-track meta events included.
        lengthTicks_ = std::max(lengthTicks_, e.tick);
    }
    events_.reserve(merged.size());
    for (auto& [order, e] : merged) {
        (void)order;
        // Times are computed only after the whole tempo map is built, since the map is needed for
        // them.
        e.ms = TicksToMs(e.tick);
        events_.push_back(std::move(e));
    }
    return true;
}

bool MidiFile::ReadTrack(const BYTE* p, std::size_t size, std::size_t order,
                         std::vector<std::pair<std::size_t, MidiEvent>>& out) {
    const BYTE* end = p + size;
    std::uint32_t tick = 0;
    BYTE running = 0;
    while (p < end) {
        std::uint32_t delta;
        // A delta must be followed by at least one more byte.
        if (!ReadVarLen(p, end, delta) || p >= end) return false;
        tick += delta;
        MidiEvent e;
        e.tick = tick;
        BYTE status = *p;
        if (status & 0x80) {
            ++p;
        } else if (running != 0) {
            status = running;  // running status: the data byte is this one
        } else {
            return false;
        }
        e.status = status;
        if (status == 0xFF) {
            if (p >= end) return false;
            e.meta = *p++;
            std::uint32_t length;
            // The meta length may not run past the chunk.
            if (!ReadVarLen(p, end, length) || length > static_cast<std::size_t>(end - p)) return false;
            e.data.assign(p, p + length);
            p += length;
            out.emplace_back(order, std::move(e));
            // End-of-track ends the track; any bytes after it are ignored.
            if (e.meta == 0x2F) return true;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!ReadVarLen(p, end, length) || length > static_cast<std::size_t>(end - p)) return false;
            e.data.assign(p, p + length);
            p += length;
            // A SysEx cancels running status, so a following data byte without a status fails the
            // track.
            running = 0;
            out.emplace_back(order, std::move(e));
            continue;
        }
        // Statuses 0xF1 to 0xFE other than 0xF7 end the track with failure.
        if (status >= 0xF0) return false;  // system common messages have no place in a file
        running = status;
        const int bytes = DataBytes(status);
        if (end - p < bytes) return false;
        // Data bytes are masked to 7 bits.
        e.data1 = p[0] & 0x7F;
        if (bytes == 2) e.data2 = p[1] & 0x7F;
        p += bytes;
        out.emplace_back(order, std::move(e));
    }
    return true;
}

double MidiFile::TicksToMs(double tick) const {
    // The map is empty only before a successful Parse.
    if (tempo_.empty()) return 0;
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                               [](double t, const TempoPoint& p) { return t < p.tick; });
    // upper_bound finds the first point after the tick, and the point before it governs. For
    // example, with points (0, 0 ms, 1.0) and (960, 960 ms, 1.25), tick 1000 maps to 960 + 40 ×
    // 1.25 = 1010 ms.
    const TempoPoint& p = it == tempo_.begin() ? tempo_.front() : *(it - 1);
    return p.ms + (tick - p.tick) * p.msPerTick;
}

double MidiFile::MsToTicks(double ms) const {
    if (tempo_.empty()) return 0;
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), ms,
                               [](double m, const TempoPoint& p) { return m < p.ms; });
    const TempoPoint& p = it == tempo_.begin() ? tempo_.front() : *(it - 1);
    // The inverse search uses ms: with the same points, 1010 ms maps back to tick 960 + 50 / 1.25
    // = 1000.
    return p.tick + (ms - p.ms) / p.msPerTick;
}

}  // namespace platform

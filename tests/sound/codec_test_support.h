/*
 * Helpers for the codec tests: a scratch directory under /tmp where outside tools can work, a
 * shell runner, whole-file reads and writes, a little-endian byte-to-sample converter and a
 * generated 16-bit PCM tone. A test makes a ScratchDirectory, writes a ToneWave into it, builds
 * tool paths with operator/, runs the tools, then reads their output back and compares it as
 * Samples.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The outside tools the codec tests compare with (sox, lame, mpg123) work on
// real files: a scratch directory per test, removed at the end.
namespace sound_test {

class ScratchDirectory {
public:
    ScratchDirectory() {
        char pattern[] = "/tmp/codec-test-XXXXXX";
        // mkdtemp rewrites the XXXXXX of pattern in place, so pattern then holds the new path. On
        // failure path_ stays empty, and the destructor removes nothing.
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchDirectory() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// True when the command's exit status is 0. The tools' stderr is discarded.
inline bool RunTool(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

inline std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> s(bytes.size() / 2);
    // Byte 2i is the low half and byte 2i+1 the high: {0x34, 0x12} gives 0x1234. A trailing odd
    // byte is dropped.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return s;
}

// A 16-bit PCM WAVE file of `seconds`: a rising tone with a second voice
// and a little noise, so every codec path (big and small steps) is used.
inline std::vector<std::uint8_t> ToneWave(std::uint32_t rate, std::uint16_t channels, double seconds) {
    // The RIFF size is left 0 here and patched once the length is known.
    std::vector<std::uint8_t> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put16 = [&](std::uint32_t v) { f.push_back(v & 0xFF); f.push_back((v >> 8) & 0xFF); };
    auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    // Truncated, e.g. 22050 * 1.3 gives 28665 frames.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    put32(frames * channels * 2);
    std::uint32_t noise = 12345;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // The noise adds -1000..1000. Its peak of 12000 + 5000 + 1000 = 18000 fits in int16.
            noise = noise * 1103515245u + 12345u;
            const double v = 12000 * std::sin(2 * M_PI * (220 + 400 * t) * t * (c + 1)) +
                             5000 * std::sin(2 * M_PI * 3100 * t) + static_cast<double>((noise >> 16) % 2001) - 1000;
            put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        }
    }
    // Counts every byte after the 8-byte RIFF header, stored little-endian in bytes 4..7.
    const auto riffSize = static_cast<std::uint32_t>(f.size() - 8);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    return f;
}

}  // namespace sound_test

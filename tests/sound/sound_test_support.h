#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "app/test_window_app.h"
#include "file/file_path.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/sound/headless/sound_capture.h"
#include "platform/window/window.h"

// What the sound tests share: an application window on the test's thread
// (the DirectSound device takes it for its cooperative level), WAVE files
// built in memory under C:\game\, and the captured mix.
namespace sound_test {

using namespace tobikumoGameSDK3rd;

using WindowApp = app_test::TestWindowApp;

inline void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
inline void PutChunk(std::vector<std::uint8_t>& v, const char* id, const std::vector<std::uint8_t>& body,
                     std::uint32_t declared = 0xFFFFFFFF) {
    v.insert(v.end(), id, id + 4);
    Put32(v, declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declared);
    v.insert(v.end(), body.begin(), body.end());
    if (body.size() & 1) v.push_back(0);
}
inline std::vector<std::uint8_t> Fmt(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                                     std::uint16_t tag = 1) {
    std::vector<std::uint8_t> f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}
// A WAVE_FORMAT_EXTENSIBLE fmt chunk (40 bytes). `subformat` is the first
// field of the KSDATAFORMAT_SUBTYPE GUID: 1 PCM, 3 IEEE float, 2 MS ADPCM.
inline std::vector<std::uint8_t> FmtExtensible(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                                               std::uint16_t validBits, std::uint32_t channelMask,
                                               std::uint32_t subformat = 1) {
    std::vector<std::uint8_t> f = Fmt(rate, channels, bits, 0xFFFE);
    Put16(f, 22);
    Put16(f, validBits);
    Put32(f, channelMask);
    Put32(f, subformat);
    f.insert(f.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    return f;
}
// A RIFF WAVE file of the given chunks, in order.
inline std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
    std::vector<std::uint8_t> f = {'R', 'I', 'F', 'F'};
    Put32(f, static_cast<std::uint32_t>(chunks.size() + 4));
    f.insert(f.end(), {'W', 'A', 'V', 'E'});
    f.insert(f.end(), chunks.begin(), chunks.end());
    return f;
}
inline std::vector<std::uint8_t> Wave(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                                      const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", Fmt(rate, channels, bits));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}
// 16-bit samples numbered from `first`, so any gap or repeat shows.
inline std::vector<std::uint8_t> Ramp16(std::size_t samples, int first = 1) {
    std::vector<std::uint8_t> d;
    for (std::size_t i = 0; i < samples; ++i) Put16(d, static_cast<std::uint16_t>(first + static_cast<int>(i)));
    return d;
}

class HeadlessSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::ClearFaults();
        platform::headless::ClearCapturedSound();
        SetBaseDirectory("C:\\game\\");
    }
    void TearDown() override { platform::ClearFaults(); }
};

}  // namespace sound_test

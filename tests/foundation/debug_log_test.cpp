#include "foundation/debug_log.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tobikumoGameSDK3rd;
using tobikumoGameSDK3rd::KTL::counted_ptr;

// A device that writes somewhere: it formats what it is given, as a real one
// would, and keeps the lines.
class RecordingOutput : public CDebugOutputBase {
public:
    static inline int destroyed = 0;
    std::vector<std::string> lines;
    int clears = 0;
    void Clear() override { ++clears; }
    void Print(const char* format, ...) override {
        char buffer[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        lines.emplace_back(buffer);
    }
    ~RecordingOutput() override { ++destroyed; }
};

counted_ptr<CDebugOutputBase> MakeRecording(RecordingOutput** raw) {
    counted_ptr<CDebugOutputBase> device;
    *raw = new RecordingOutput;
    device.attach(*raw, true, 1, false, nullptr);
    return device;
}

TEST(DebugLog, LinesReachTheDeviceExactlyAsFormatted) {
    CDebugLog log;
    RecordingOutput* out = nullptr;
    log.SetDevice(MakeRecording(&out));
    log.Print("CWindow::Create failed %d", -3);
    log.Print("%s:%x", "file", 0x1f);
    // A '%' in the finished line (a file name, say) must not be formatted again.
    log.Print("open %s", "100%d%s%n.wav");
    log.Print("no placeholders");
    log.PrintString("50% off %s");
    log.PrintInt(-2147483647 - 1);
    log.Clear();
    EXPECT_EQ(out->lines, (std::vector<std::string>{"CWindow::Create failed -3", "file:1f", "open 100%d%s%n.wav",
                                                     "no placeholders", "50% off %s", "-2147483648"}));
    EXPECT_EQ(out->clears, 1);
}

TEST(DebugLog, OverlongLineIsCutToTheBufferWithoutSplittingACharacter) {
    CDebugLog log;
    RecordingOutput* out = nullptr;
    log.SetDevice(MakeRecording(&out));

    const std::string ascii(2000, 'a');
    log.Print("%s", ascii.c_str());
    ASSERT_EQ(out->lines.size(), 1u);
    EXPECT_EQ(out->lines[0], std::string(CDebugLog::kLineBufferSize - 1, 'a'));

    // Double-byte characters only: byte 510 would be the lead byte of a
    // character whose trail no longer fits.
    std::string sjis;
    for (int i = 0; i < 600; ++i) {
        sjis += "\x82\xA0";
    }
    log.Print("%s", sjis.c_str());
    ASSERT_EQ(out->lines.size(), 2u);
    EXPECT_EQ(out->lines[1], sjis.substr(0, CDebugLog::kLineBufferSize - 2));
}

TEST(DebugLog, SetDeviceSharesTheNewDeviceAndReleasesTheOld) {
    RecordingOutput::destroyed = 0;
    CDebugLog log;
    RecordingOutput* first = nullptr;
    RecordingOutput* second = nullptr;
    {
        counted_ptr<CDebugOutputBase> kept = MakeRecording(&second);
        log.SetDevice(MakeRecording(&first));
        log.Print("one");
        log.SetDevice(kept);  // the first device had no other holder
        EXPECT_EQ(RecordingOutput::destroyed, 1);
        log.Print("two");
        EXPECT_EQ(second->lines, (std::vector<std::string>{"two"}));
    }
    EXPECT_EQ(RecordingOutput::destroyed, 1);  // the log still shares the second

    // Every forward goes through the checked access: no device is misuse.
    log.SetDevice(counted_ptr<CDebugOutputBase>());
    EXPECT_EQ(RecordingOutput::destroyed, 2);
    EXPECT_THROW(log.Print("lost"), tobikumoGameSDK3rd::KTL::CNullPointerException);
}

TEST(DebugLog, GlobalLogDiscardsEveryMessage) {
    CDebugLog& log = GetDebugLog();
    EXPECT_EQ(&log, &GetDebugLog());
    log.Print("%s %d %x", "text", 1, 2u);
    log.Print("100%");
    log.PrintString("x");
    log.PrintInt(5);
    log.Clear();
    log.Print(nullptr);
}

}  // namespace

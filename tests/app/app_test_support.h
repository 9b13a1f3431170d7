/*
 * Sends the debug log's lines into a vector for a test's lifetime: LogCapture installs a
 * CapturingDevice that appends to its own lines and, when it ends, puts a null output in its
 * place.
 */
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "foundation/debug_log.h"

// Captures the debug log's lines for the duration of a test.
namespace tobikumoGameSDK3rd::testing_support {

class CapturingDevice : public CDebugOutputBase {
public:
    explicit CapturingDevice(std::vector<std::string>* lines) : lines_(lines) {}
    void PrintString(const std::string& text) override { lines_->push_back(text); }
    void Print(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        // A line longer than 1023 characters is cut short by vsnprintf.
        char line[1024];
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        lines_->push_back(line);
    }

private:
    std::vector<std::string>* lines_;
};

class LogCapture {
public:
    LogCapture() {
        KTL::counted_ptr<CDebugOutputBase> device;
        device.attach(new CapturingDevice(&lines));
        GetDebugLog().SetDevice(device);
    }
    ~LogCapture() {
        KTL::counted_ptr<CDebugOutputBase> device;
        device.attach(new CNullDebugOutput);
        // After this the log writes to the null output and no longer appends to this object's
        // lines.
        GetDebugLog().SetDevice(device);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

}  // namespace tobikumoGameSDK3rd::testing_support

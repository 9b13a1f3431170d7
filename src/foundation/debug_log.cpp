#include "foundation/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/string_helpers.h"

namespace tobikumoGameSDK3rd {

void CDebugOutputBase::Clear() {}

void CDebugOutputBase::PrintString(const std::string& text) { Print("%s", text.c_str()); }

void CDebugOutputBase::PrintInt(int value) {
    // 16 bytes hold the longest int, "-2147483648", with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Print("%s", text);
}

void CDebugOutputBase::Print(const char* /*format*/, ...) {}

void CNullDebugOutput::Clear() {}
void CNullDebugOutput::PrintString(const std::string& /*text*/) {}
void CNullDebugOutput::PrintInt(int /*value*/) {}
void CNullDebugOutput::Print(const char* /*format*/, ...) {}

CDebugLog::CDebugLog() { device_.attach(new CNullDebugOutput, true, 1, false, nullptr); }

CDebugLog::~CDebugLog() { device_.release(); }

void CDebugLog::Clear() { device_->Clear(); }

void CDebugLog::PrintString(const std::string& text) { device_->PrintString(text); }

void CDebugLog::PrintInt(int value) { device_->PrintInt(value); }

void CDebugLog::Print(const char* format, ...) {
    char line[kLineBufferSize];
    line[0] = '\0';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        const int length = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        if (length < 0) {
            line[0] = '\0';
        } else if (length >= kLineBufferSize) {
            // Cut short; never leave half of a double-byte character at the end.
            line[ShiftJisSafeLength(line, kLineBufferSize - 1)] = '\0';
        }
    }
    device_->Print("%s", line);
}

void CDebugLog::SetDevice(const KTL::counted_ptr<CDebugOutputBase>& device) {
    if (&device == &device_) {
        return;
    }
    device_ = device;
}

CDebugLog& GetDebugLog() {
    static CDebugLog log;
    return log;
}

namespace {
// Builds the log during static initialisation, so it outlives every static
// object constructed after it that might log from its destructor.
[[maybe_unused]] const CDebugLog& earlyLog = GetDebugLog();
}  // namespace

}  // namespace tobikumoGameSDK3rd

#pragma once

#include <string>

#include "foundation/ktl/counted_ptr.h"

// The process-wide debug log. Every failure of a platform call in the SDK is
// written here as one Shift-JIS line; the log formats it and hands it to its
// output device, which in this program discards everything.
namespace tobikumoGameSDK3rd {

// An output device. Each operation has a default body, so a device overrides
// only what it needs.
class CDebugOutputBase {
public:
    virtual void Clear();
    // Hands the text over unchanged, never as a format.
    virtual void PrintString(const std::string& text);
    virtual void PrintInt(int value);
    // printf-style; a device that writes somewhere formats here.
    virtual void Print(const char* format, ...);
    virtual ~CDebugOutputBase() = default;
};

// The device of this program: drops every message.
class CNullDebugOutput : public CDebugOutputBase {
public:
    void Clear() override;
    void PrintString(const std::string& text) override;
    void PrintInt(int value) override;
    void Print(const char* format, ...) override;
};

class CDebugLog : public CDebugOutputBase {
public:
    // Longest line, terminating NUL included; a longer one is cut short.
    static constexpr int kLineBufferSize = 512;

    // Starts with a new null device.
    CDebugLog();
    ~CDebugLog() override;
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    void Clear() override;
    void PrintString(const std::string& text) override;
    void PrintInt(int value) override;
    // Formats into a bounded stack buffer and passes the finished line to the
    // device as text ("%s"), so a '%' in it reaches the device as itself.
    void Print(const char* format, ...) override;
    virtual void SetDevice(const KTL::counted_ptr<CDebugOutputBase>& device);

private:
    KTL::counted_ptr<CDebugOutputBase> device_;
};

// The global log: built during static initialisation, before any caller can
// run, and destroyed by the static destructors at exit.
CDebugLog& GetDebugLog();

}  // namespace tobikumoGameSDK3rd

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Tests make any platform call fail on demand, so every failure path of the
// SDK can be reached. A call is named by its platform name ("CreateFileA",
// "IDirectDrawSurface::Lock", ...). The real backend never arms a fault, so
// the checks cost one uncontended lock there.
namespace platform {

// Lets `after` calls of `call` pass, then fails the next `count` of them
// (count < 0: every later call).
void InjectFault(std::string_view call, int count = 1, int after = 0);
void ClearFaults();

// Asked by a service at the top of an injectable call: true = fail it now.
bool ShouldFail(std::string_view call);

// Every call a service reports, in order, for tests that check what the SDK
// asked of the platform.
void RecordCall(std::string_view call);
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();

}  // namespace platform

/*
 * Keeps the armed faults and the log of reported calls in one process-wide registry behind a
 * mutex. InjectFault arms a pass and fail counter pair per call name, ShouldFail consumes it, and
 * RecordCall appends to the log that RecordedCalls copies out.
 */
#include "platform/fault_injection.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Fault {
    int pass = 0;   // calls still let through before failing
    int fail = 0;   // failures still to give; < 0 for ever
};

struct Registry {
    std::mutex lock;
    // std::less<> lets find take the string_view without building a string.
    std::map<std::string, Fault, std::less<>> faults;
    std::vector<std::string> calls;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void InjectFault(std::string_view call, int count, int after) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Arming a name again replaces its counters.
    r.faults[std::string(call)] = Fault{after, count};
}

void ClearFaults() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.faults.clear();
}

bool ShouldFail(std::string_view call) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.faults.find(call);
    if (it == r.faults.end()) return false;
    Fault& f = it->second;
    // InjectFault("X", 2, 1): the first call passes, the next two fail, and later ones pass; a
    // negative fail is never decremented, so the call fails for ever.
    if (f.pass > 0) {
        --f.pass;
        return false;
    }
    if (f.fail == 0) return false;
    if (f.fail > 0) --f.fail;
    return true;
}

void RecordCall(std::string_view call) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.calls.emplace_back(call);
}

std::vector<std::string> RecordedCalls() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.calls;
}

void ClearRecordedCalls() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.calls.clear();
}

}  // namespace platform

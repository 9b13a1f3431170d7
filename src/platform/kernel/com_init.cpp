/*
 * Keeps a COM initialisation count for each thread. Only the first CoInitialize answers S_OK, and
 * CoUninitialize lowers the count but never below zero.
 */
#include "platform/kernel/com_init.h"

#include "platform/backend.h"
#include "platform/fault_injection.h"

namespace platform {
namespace {

thread_local int t_count = 0;

void Record(const char* call) {
    if (CurrentBackend() == BackendKind::Headless) RecordCall(call);
}

}  // namespace

HRESULT CoInitialize(void*) {
    Record("CoInitialize");
    if (ShouldFail("CoInitialize")) return E_FAIL;
    // The post-increment sees the old count: 0 answers S_OK, and anything higher answers S_FALSE.
    return t_count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    Record("CoUninitialize");
    if (t_count > 0) --t_count;
}

int ComInitializeCount() { return t_count; }

}  // namespace platform

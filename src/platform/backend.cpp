#include "platform/backend.h"

#include <atomic>

namespace platform {
namespace {
// Headless by default, so a test that forgets to choose never opens a window.
std::atomic<BackendKind> g_backend{BackendKind::Headless};
}  // namespace

void SelectBackend(BackendKind kind) { g_backend.store(kind); }
BackendKind CurrentBackend() { return g_backend.load(); }

}  // namespace platform

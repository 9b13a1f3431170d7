/*
 * Provides the toolhelp process snapshot. CreateToolhelp32Snapshot takes the backend's process
 * list once and files it under a new kernel handle. Process32First and Process32Next walk that
 * fixed list through a per-snapshot cursor, and closing the handle removes the list.
 */
#include "platform/process/process_snapshot.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/process/process_handles.h"
#include "platform/process/process_table.h"

namespace platform {
namespace {

// `next` is the index of the entry the next Process32Next call returns.
struct Snapshot {
    std::vector<ProcessInfo> processes;
    std::size_t next = 0;
};

struct Snapshots {
    std::mutex lock;
    std::map<HANDLE, std::shared_ptr<Snapshot>> open;
};

// Never destroyed, so close callbacks that run late still find it.
Snapshots& snapshots() {
    static Snapshots* instance = new Snapshots;  // handles may be closed during static destruction
    return *instance;
}

// `first` rewinds the cursor, so Process32First may restart a walk at any time.
BOOL FillEntry(HANDLE handle, PROCESSENTRY32* entry, bool first) {
    if (entry == nullptr || entry->dwSize != sizeof(PROCESSENTRY32)) return FALSE;
    Snapshots& s = snapshots();
    std::lock_guard guard(s.lock);
    auto it = s.open.find(handle);
    if (it == s.open.end()) return FALSE;
    Snapshot& snapshot = *it->second;
    if (first) snapshot.next = 0;
    if (snapshot.next >= snapshot.processes.size()) return FALSE;
    const ProcessInfo& process = snapshot.processes[snapshot.next++];
    // The whole entry is cleared except dwSize, so fields this layer does not fill read as zero.
    const DWORD size = entry->dwSize;
    *entry = PROCESSENTRY32{};
    entry->dwSize = size;
    entry->cntUsage = 1;
    entry->th32ProcessID = process.processId;
    entry->th32ParentProcessID = process.parentProcessId;
    entry->cntThreads = 1;
    // Long names are cut to 259 bytes, which leaves room for the terminator.
    const std::size_t length = std::min(process.exeFile.size(), sizeof(entry->szExeFile) - 1);
    std::memcpy(entry->szExeFile, process.exeFile.data(), length);
    entry->szExeFile[length] = '\0';
    return TRUE;
}

}  // namespace

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// The second argument is ignored; the list is taken now and does not change as processes come and
// go.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    RecordCall("CreateToolhelp32Snapshot");
    if (ShouldFail("CreateToolhelp32Snapshot") || !(flags & TH32CS_SNAPPROCESS)) return INVALID_HANDLE_VALUE;
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->processes =
        CurrentBackend() == BackendKind::Headless ? ListHeadlessProcesses() : ListSystemProcesses();
    Snapshots& s = snapshots();
    // The list lives as long as the handle: closing it drops the list.
    HANDLE handle = InsertExtensionHandle([](HANDLE closed) {
        Snapshots& all = snapshots();
        std::lock_guard guard(all.lock);
        all.open.erase(closed);
    });
    std::lock_guard guard(s.lock);
    s.open.emplace(handle, std::move(snapshot));
    return handle;
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) { return FillEntry(snapshot, entry, true); }

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) { return FillEntry(snapshot, entry, false); }

}  // namespace platform

/*
 * Implements the kernel and C-runtime file calls over the FileStore the backend selects. Names
 * become stored paths through the store's current directory. Each open file lives in a heap object
 * whose address is the HANDLE, kept in a locked table so only live handles are followed. Each call
 * first asks ShouldFail under its own name, then checks its arguments, then forwards to the store
 * or the StoredFile. Length-returning calls share CopyOut's convention, and GetTempFileNameA walks
 * a process-wide counter to find and create an unused name.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/file/file_path_mapping.h"
#include "platform/file/file_store.h"
#include "platform/file/headless/file_memory_system.h"

namespace platform {
namespace {

struct FileHandleObject {
    std::unique_ptr<StoredFile> file;
};

// Live handles, so a stale or foreign handle is refused instead of followed.
struct HandleTable {
    std::mutex lock;
    std::map<HANDLE, std::unique_ptr<FileHandleObject>> handles;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

StoredFile* Lookup(HANDLE handle) {
    HandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    auto it = table.handles.find(handle);
    return it == table.handles.end() ? nullptr : it->second->file.get();
}

OpenDisposition ToDisposition(DWORD creation, bool* valid) {
    *valid = true;
    switch (creation) {
        case CREATE_NEW: return OpenDisposition::CreateNew;
        case CREATE_ALWAYS: return OpenDisposition::CreateAlways;
        case OPEN_EXISTING: return OpenDisposition::OpenExisting;
        case OPEN_ALWAYS: return OpenDisposition::OpenAlways;
        case TRUNCATE_EXISTING: return OpenDisposition::TruncateExisting;
        // An unknown creation value is reported through valid, and the returned disposition is
        // then ignored.
        default: *valid = false; return OpenDisposition::OpenExisting;
    }
}

DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
    // "C:\GAME" has 7 characters: a buffer of 7 gets nothing copied and a return of 8, the size
    // needed with the NUL; a buffer of 8 receives all 8 bytes and 7 is returned. A null buffer
    // returns the needed size.
    if (!buffer || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace

FileStore& ActiveFileStore() {
    return CurrentBackend() == BackendKind::Headless ? MemoryFileStore() : DiskFileStore();
}

// Relative names are resolved from the store's current directory; lastMayBeNew lets the last
// component name nothing yet, for calls that create it.
std::optional<std::string> ToStoredPath(LPCSTR name, bool lastMayBeNew) {
    if (!name) return std::nullopt;
    FileStore& store = ActiveFileStore();
    std::optional<std::string> current = store.CurrentDirectory();
    if (!current) return std::nullopt;
    std::optional<std::string> path = WindowsToLinuxPath(name, *current);
    if (!path) return std::nullopt;
    return ResolveStoredPath(store, *path, lastMayBeNew);
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, void*, DWORD creationDisposition, DWORD, HANDLE) {
    // The fault check precedes every argument check, so an armed fault fails the call whatever it
    // was given.
    if (ShouldFail("CreateFileA")) return INVALID_HANDLE_VALUE;
    bool valid = false;
    OpenDisposition disposition = ToDisposition(creationDisposition, &valid);
    if (!valid) return INVALID_HANDLE_VALUE;
    // Only CreateNew, CreateAlways and OpenAlways may create, so only they let the final name be
    // new.
    bool mayCreate = disposition != OpenDisposition::OpenExisting && disposition != OpenDisposition::TruncateExisting;
    std::optional<std::string> path = ToStoredPath(fileName, mayCreate);
    if (!path) return INVALID_HANDLE_VALUE;
    bool read = (desiredAccess & GENERIC_READ) != 0;
    bool write = (desiredAccess & GENERIC_WRITE) != 0;
    std::unique_ptr<StoredFile> file = ActiveFileStore().Open(*path, read, write, disposition);
    if (!file) return INVALID_HANDLE_VALUE;
    auto object = std::make_unique<FileHandleObject>();
    object->file = std::move(file);
    // The object's address is the handle; the table owns the object until CloseFileHandle takes it
    // out.
    HANDLE handle = object.get();
    HandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    table.handles.emplace(handle, std::move(object));
    return handle;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    if (ShouldFail("GetFileSize")) return INVALID_FILE_SIZE;
    StoredFile* stored = Lookup(file);
    std::uint64_t size = 0;
    if (!stored || !stored->Size(&size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void*) {
    // The count is cleared first so every failure path reports 0 bytes.
    if (bytesRead) *bytesRead = 0;
    if (ShouldFail("ReadFile")) return FALSE;
    StoredFile* stored = Lookup(file);
    // A null buffer is accepted only for a zero-byte transfer.
    if (!stored || (!buffer && bytesToRead)) return FALSE;
    // The short fault halves the request: 100 bytes become 50, and 1 becomes 0.
    if (ShouldFail("ReadFile:short")) bytesToRead /= 2;
    std::size_t got = 0;
    bool ok = stored->Read(buffer, bytesToRead, &got);
    if (bytesRead) *bytesRead = static_cast<DWORD>(got);
    return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void*) {
    if (bytesWritten) *bytesWritten = 0;
    if (ShouldFail("WriteFile")) return FALSE;
    StoredFile* stored = Lookup(file);
    if (!stored || (!buffer && bytesToWrite)) return FALSE;
    if (ShouldFail("WriteFile:short")) bytesToWrite /= 2;
    std::size_t put = 0;
    bool ok = stored->Write(buffer, bytesToWrite, &put);
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(put);
    return ok ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    if (ShouldFail("SetFilePointer")) return INVALID_SET_FILE_POINTER;
    StoredFile* stored = Lookup(file);
    // Move methods beyond FILE_END are refused.
    if (!stored || moveMethod > FILE_END) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit value; with one,
    // the two make a signed 64-bit value.
    std::int64_t offset = distanceHigh
                              ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                          static_cast<DWORD>(distance))
                              : distance;
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    std::uint64_t position = 0;
    // With distanceHigh -1 and distance 0xFFFFFFF6 the offset is -10; the new position comes back
    // split, its high half written through distanceHigh.
    if (!stored->Seek(offset, whence, &position)) return INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = static_cast<LONG>(position >> 32);
    return static_cast<DWORD>(position);
}

BOOL CloseFileHandle(HANDLE file) {
    std::unique_ptr<FileHandleObject> object;
    {
        HandleTable& table = Handles();
        std::lock_guard guard(table.lock);
        auto it = table.handles.find(file);
        if (it == table.handles.end()) return FALSE;
        // The handle leaves the table before the file is closed, so it is invalid afterwards even
        // when Close or the injected fault reports failure.
        object = std::move(it->second);
        table.handles.erase(it);
    }
    bool ok = object->file->Close();
    // Checked after the real close, so the file is closed whatever this reports.
    if (ShouldFail("CloseHandle")) return FALSE;
    return ok ? TRUE : FALSE;
}

bool IsFileHandle(HANDLE handle) { return Lookup(handle) != nullptr; }

BOOL DeleteFileA(LPCSTR fileName) {
    if (ShouldFail("DeleteFileA")) return FALSE;
    std::optional<std::string> path = ToStoredPath(fileName, false);
    if (!path) return FALSE;
    return ActiveFileStore().Remove(*path) ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    if (ShouldFail("MoveFileExA")) return FALSE;
    if (!existingFileName || !newFileName) return FALSE;
    std::optional<std::string> from = ToStoredPath(existingFileName, false);
    // Only the destination may name a file that does not exist yet.
    std::optional<std::string> to = ToStoredPath(newFileName, true);
    if (!from || !to) return FALSE;
    return ActiveFileStore().Rename(*from, *to, (flags & MOVEFILE_REPLACE_EXISTING) != 0) ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    if (ShouldFail("GetCurrentDirectoryA")) return 0;
    std::optional<std::string> current = ActiveFileStore().CurrentDirectory();
    if (!current) return 0;
    std::optional<std::string> windows = LinuxToWindowsPath(*current);
    if (!windows) return 0;
    return CopyOut(*windows, bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    if (ShouldFail("SetCurrentDirectoryA")) return FALSE;
    std::optional<std::string> path = ToStoredPath(pathName, false);
    FileStore& store = ActiveFileStore();
    // The path must name an existing directory; a file is refused.
    if (!path || store.Kind(*path) != EntryKind::Directory) return FALSE;
    return store.SetCurrentDirectory(*path) ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR fileName) {
    if (ShouldFail("GetFileAttributesA")) return INVALID_FILE_ATTRIBUTES;
    std::optional<std::string> path = ToStoredPath(fileName, false);
    if (!path) return INVALID_FILE_ATTRIBUTES;
    switch (ActiveFileStore().Kind(*path)) {
        case EntryKind::Directory: return FILE_ATTRIBUTE_DIRECTORY;
        case EntryKind::File: return FILE_ATTRIBUTE_NORMAL;
        default: return INVALID_FILE_ATTRIBUTES;
    }
}

std::string ToHostPath(LPCSTR name) {
    if (!name) return std::string();
    std::optional<std::string> current = ActiveFileStore().CurrentDirectory();
    // Without a current directory the name is resolved from the root, and a name that cannot be
    // converted comes back as given.
    std::optional<std::string> path = WindowsToLinuxPath(name, current.value_or("/"));
    return path ? *path : std::string(name);
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    if (ShouldFail("GetTempPathA")) return 0;
    std::optional<std::string> windows = LinuxToWindowsPath(ActiveFileStore().TemporaryDirectory());
    if (!windows) return 0;
    // The separator is added only when the store's directory lacks one.
    if (windows->back() != '\\') *windows += '\\';
    return CopyOut(*windows, bufferLength, buffer);
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName) {
    if (ShouldFail("GetTempFileNameA")) return 0;
    if (!pathName || !prefixString || !tempFileName) return 0;
    std::string directory = pathName;
    // An empty directory stays empty, leaving the name relative to the current directory.
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
    std::string prefix = std::string(prefixString).substr(0, 3);
    auto makeName = [&](UINT number) {
        char hex[16];
        // Only the low 16 bits are written, in uppercase hex: prefix "SAV" and 0x1A3 give
        // SAV1A3.TMP.
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFFu);
        return directory + prefix + hex + ".TMP";
    };
    auto store = [&](const std::string& name) {
        if (name.size() >= MAX_PATH) return false;
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    // A caller-chosen number only makes the name: no file is created, and the number comes back as
    // given, even above 0xFFFF.
    if (unique != 0) return store(makeName(unique)) ? unique : 0;

    // A process-wide counter, started from the process id, spreads the
    // numbers so that two programs rarely try the same names.
    static std::mutex lock;
    static UINT next = 0;
    std::lock_guard guard(lock);
    // OR-ing in 1 keeps the start nonzero, so zero still means the counter has not started.
    if (next == 0) next = (static_cast<UINT>(::getpid()) & 0xFFFFu) | 1u;
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        UINT number = next;
        next = (next & 0xFFFFu) + 1;
        // The counter runs from 1 to 0xFFFF and wraps to 1, so 0 is never tried, and 0x10000
        // attempts cover every value.
        if (next > 0xFFFFu) next = 1;
        std::string name = makeName(number);
        std::optional<std::string> path = ToStoredPath(name.c_str(), true);
        if (!path) return 0;
        std::unique_ptr<StoredFile> file = ActiveFileStore().Open(*path, false, true, OpenDisposition::CreateNew);
        if (!file) {
            // When creation fails and nothing stands at the path, the name was not merely taken;
            // when something does stand there, the next number is tried.
            if (ActiveFileStore().Kind(*path) == EntryKind::None) return 0;  // the directory is unusable
            continue;
        }
        bool closed = file->Close();
        // A file that was created but cannot be closed, or whose name does not fit in MAX_PATH, is
        // removed again before the call fails.
        if (!closed || !store(name)) {
            ActiveFileStore().Remove(*path);
            return 0;
        }
        return number;
    }
    return 0;
}

}  // namespace platform

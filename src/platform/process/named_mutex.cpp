#include "platform/process/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file/file_path_mapping.h"
#include "platform/process/process_handles.h"

namespace platform {
namespace {

thread_local DWORD t_lastError = 0;

constexpr char kKind[] = "mutex";

struct MutexState {
    int nameFd = -1;   // shared lock while the handle is open
    int ownerFd = -1;  // exclusive lock while owned
    int owned = 0;
    ~MutexState() {
        if (ownerFd >= 0) close(ownerFd);
        if (nameFd >= 0) close(nameFd);
    }
};

struct Mutexes {
    std::mutex lock;
    std::map<HANDLE, std::shared_ptr<MutexState>> open;
};

Mutexes& mutexes() {
    static Mutexes* instance = new Mutexes;  // handles may be closed during static destruction
    return *instance;
}

// A directory that no other user can write into, so nobody else can plant
// a link or a file where a lock file will be opened.
bool IsPrivateDirectory(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// $XDG_RUNTIME_DIR, else a directory of the user's own (mode 0700) in the
// temporary directory; empty when neither is private.
std::string LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && IsPrivateDirectory(info)) {
        return runtime;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    const std::string own = base + "/sdk-mutex-" + std::to_string(geteuid());
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // lstat: a link in its place is refused, not followed.
    if (lstat(own.c_str(), &info) != 0 || !IsPrivateDirectory(info) || (info.st_mode & 0077) != 0) return {};
    return own;
}

// An alias drive's letter depends on the order in which a process needed
// its directories; the directory itself does not, so two copies of one
// program meet whatever letters they were given.
std::string StableName(const std::string& name) {
    if (name.size() >= 2 && name[1] == ':') {
        if (std::optional<std::string> directory = AliasDriveDirectory(name[0])) return *directory + name.substr(2);
    }
    return name;
}

// A file name for any mutex name: plain bytes stay, others become %XX; a
// long name keeps its start and a hash of the whole.
std::string FileStem(const std::string& name) {
    std::string stem;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-') {
            stem += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            stem += escaped;
        }
    }
    if (stem.size() > 160) {
        std::uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        char suffix[20];
        std::snprintf(suffix, sizeof(suffix), "-%016llx", static_cast<unsigned long long>(hash));
        stem = stem.substr(0, 140) + suffix;
    }
    const std::string directory = LockDirectory();
    return directory.empty() ? std::string() : directory + "/sdk-mutex-" + stem;
}

// A link is refused, and so is anything but a file of our own.
int OpenLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

bool HoldsOtherKind(int fd) {
    char content[16] = {};
    const ssize_t length = pread(fd, content, sizeof(content) - 1, 0);
    return length > 0 && std::string(content, static_cast<std::size_t>(length)) != kKind;
}

HANDLE Publish(std::shared_ptr<MutexState> state) {
    HANDLE handle = InsertExtensionHandle([](HANDLE closed) {
        std::shared_ptr<MutexState> gone;
        Mutexes& all = mutexes();
        std::lock_guard guard(all.lock);
        auto it = all.open.find(closed);
        if (it != all.open.end()) {
            gone = it->second;  // the files close with the last reference
            all.open.erase(it);
        }
    });
    std::lock_guard guard(mutexes().lock);
    mutexes().open.emplace(handle, std::move(state));
    return handle;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

HANDLE CreateMutexA(void*, BOOL initialOwner, LPCSTR name) {
    RecordCall("CreateMutexA");
    if (ShouldFail("CreateMutexA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto state = std::make_shared<MutexState>();
    if (name == nullptr || name[0] == '\0') {
        state->owned = initialOwner ? 1 : 0;
        SetLastError(ERROR_SUCCESS);
        return Publish(std::move(state));
    }
    const std::string stem = FileStem(StableName(name));
    if (stem.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Creators decide one after another, so two of them never both find the
    // name free.
    const int guardFd = OpenLockFile(stem + ".guard");
    state->nameFd = OpenLockFile(stem + ".name");
    state->ownerFd = OpenLockFile(stem + ".owner");
    if (guardFd < 0 || state->nameFd < 0 || state->ownerFd < 0) {
        if (guardFd >= 0) close(guardFd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    flock(guardFd, LOCK_EX);
    bool created = false;
    if (HoldsOtherKind(state->nameFd)) {
        close(guardFd);
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (flock(state->nameFd, LOCK_EX | LOCK_NB) == 0) {
        created = true;
        // The mark only tells other kinds of objects apart; the lock decides.
        if (ftruncate(state->nameFd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = pwrite(state->nameFd, kKind, sizeof(kKind) - 1, 0);
        }
    }
    flock(state->nameFd, LOCK_SH);
    if (created && initialOwner && flock(state->ownerFd, LOCK_EX | LOCK_NB) == 0) state->owned = 1;
    close(guardFd);
    HANDLE handle = Publish(std::move(state));
    SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    RecordCall("ReleaseMutex");
    std::shared_ptr<MutexState> state;
    {
        std::lock_guard guard(mutexes().lock);
        auto it = mutexes().open.find(mutex);
        if (it != mutexes().open.end()) state = it->second;
    }
    if (!state || state->owned == 0) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--state->owned == 0 && state->ownerFd >= 0) flock(state->ownerFd, LOCK_UN);
    return TRUE;
}

}  // namespace platform

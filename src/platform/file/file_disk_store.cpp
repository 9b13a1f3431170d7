/*
 * Implements the disk backend of the file store with POSIX calls. DiskStore turns a read/write
 * pair and an open disposition into open(2) flags and hands out DiskFile objects, each owning one
 * file descriptor until Close or destruction. Reads and writes loop over partial transfers and
 * retry on EINTR, so callers see whole transfers or a failure. Kind, built on stat, screens Open,
 * Remove and Rename so that directories are refused. DiskFileStore returns a single function-local
 * instance.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/file/file_store.h"

// The real backend's files: the disk through POSIX calls.
namespace platform {
namespace {

class DiskFile final : public StoredFile {
public:
    explicit DiskFile(int fd) : fd_(fd) {}
    // Close sets fd_ to -1 first, so a closed file's descriptor is not closed a second time here.
    ~DiskFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // Loops until `size` bytes arrive or read returns 0; a short `got` with true therefore means
    // end of file. Example: 10000 bytes asked with 6000 left gives reads of 6000 and 0, so got is
    // 6000 and the result true. On an error, `got` still reports the bytes read before it.
    bool Read(void* buffer, std::size_t size, std::size_t* got) override {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *got = done;
                return false;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        *got = done;
        return true;
    }

    bool Write(const void* buffer, std::size_t size, std::size_t* put) override {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            // A zero-byte write for a nonzero request counts as failure; otherwise the loop would
            // spin without progress.
            if (n <= 0) {
                *put = done;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        *put = done;
        return true;
    }

    bool Seek(std::int64_t offset, int whence, std::uint64_t* position) override {
        // whence goes to lseek unchanged; a target position below zero makes lseek fail, which
        // becomes false.
        off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
        if (r < 0) return false;
        *position = static_cast<std::uint64_t>(r);
        return true;
    }

    bool Size(std::uint64_t* size) override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return false;
        *size = static_cast<std::uint64_t>(st.st_size);
        return true;
    }

    bool Close() override {
        int fd = fd_;
        // fd_ is cleared before close, so even a failing close leaves nothing for the destructor
        // to close again.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

class DiskStore final : public FileStore {
public:
    std::unique_ptr<StoredFile> Open(const std::string& path, bool read, bool write,
                                     OpenDisposition disposition) override {
        int flags = O_CLOEXEC;
        // Neither flag set opens read-only.
        flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
        switch (disposition) {
            case OpenDisposition::OpenExisting: break;
            case OpenDisposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
            case OpenDisposition::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
            case OpenDisposition::OpenAlways: flags |= O_CREAT; break;
            case OpenDisposition::TruncateExisting: flags |= O_TRUNC; break;
        }
        // open(2) can open a directory read-only, so directories are refused here for every
        // disposition.
        if (Kind(path) == EntryKind::Directory) return nullptr;
        // 0666 applies only when the file is created, and the process umask still reduces it.
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) return nullptr;
        return std::make_unique<DiskFile>(fd);
    }

    bool Remove(const std::string& path) override {
        // Kind calls anything that is not a directory a File, so only directories and missing
        // paths are refused.
        if (Kind(path) != EntryKind::File) return false;
        return ::unlink(path.c_str()) == 0;
    }

    bool Rename(const std::string& from, const std::string& to, bool replace) override {
        if (Kind(from) != EntryKind::File) return false;
        const EntryKind target = Kind(to);
        // rename(2) replaces an existing target silently, so the `replace` rule is enforced by
        // this check.
        if (target == EntryKind::Directory || (target == EntryKind::File && !replace)) return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    EntryKind Kind(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return EntryKind::None;
        return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File;
    }

    std::vector<std::string> List(const std::string& directory) override {
        std::vector<std::string> names;
        DIR* dir = ::opendir(directory.c_str());
        if (!dir) return names;
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            // readdir order is unspecified; "." and ".." are dropped so that only entry names
            // remain.
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        return names;
    }

    std::optional<std::string> CurrentDirectory() override {
        char buffer[PATH_MAX];
        // A current directory longer than PATH_MAX makes getcwd fail, giving nothing.
        if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
        return std::string(buffer);
    }

    bool SetCurrentDirectory(const std::string& path) override { return ::chdir(path.c_str()) == 0; }

    std::string TemporaryDirectory() override {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used only when it is absolute and names an existing directory.
        if (tmp && tmp[0] == '/' && Kind(tmp) == EntryKind::Directory) return tmp;
        return "/tmp";
    }
};

}  // namespace

FileStore& DiskFileStore() {
    static DiskStore store;
    return store;
}

}  // namespace platform

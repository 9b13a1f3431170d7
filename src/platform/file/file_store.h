#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The storage below the file calls, one per backend: the disk, or memory in
// the headless backend. Paths here are absolute Linux paths in UTF-8, already
// normalised (no ".", "..", doubled or trailing "/"). Internal to the
// platform layer.
namespace platform {

// One open file: a byte stream with a position.
class StoredFile {
public:
    virtual ~StoredFile() = default;
    // Reads up to size bytes; fewer only at the end. False on an error.
    virtual bool Read(void* buffer, std::size_t size, std::size_t* got) = 0;
    virtual bool Write(const void* buffer, std::size_t size, std::size_t* put) = 0;
    // whence: SEEK_SET, SEEK_CUR or SEEK_END. Positions past the end are
    // allowed; a negative one is refused.
    virtual bool Seek(std::int64_t offset, int whence, std::uint64_t* position) = 0;
    virtual bool Size(std::uint64_t* size) = 0;
    virtual bool Close() = 0;
};

enum class EntryKind { None, File, Directory };

enum class OpenDisposition {
    OpenExisting,     // fails when missing
    CreateNew,        // fails when present
    CreateAlways,     // creates or truncates
    OpenAlways,       // opens or creates
    TruncateExisting  // fails when missing
};

class FileStore {
public:
    virtual ~FileStore() = default;
    virtual std::unique_ptr<StoredFile> Open(const std::string& path, bool read, bool write,
                                             OpenDisposition disposition) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // Moves a file to a new path in one step; an existing file there is
    // replaced only when `replace` is set.
    virtual bool Rename(const std::string& from, const std::string& to, bool replace) = 0;
    virtual EntryKind Kind(const std::string& path) = 0;
    // Names (not paths) of the entries of a directory.
    virtual std::vector<std::string> List(const std::string& directory) = 0;
    virtual std::optional<std::string> CurrentDirectory() = 0;
    // `path` is an existing directory; false when it cannot be made current.
    virtual bool SetCurrentDirectory(const std::string& path) = 0;
    virtual std::string TemporaryDirectory() = 0;
};

// The store of the backend chosen at start-up.
FileStore& ActiveFileStore();
FileStore& DiskFileStore();

// The stored path for a Windows name on the virtual drive, relative names
// taken from the store's current directory, letter case resolved as
// ResolveStoredPath does. Nothing when the name cannot name a stored file.
std::optional<std::string> ToStoredPath(const char* windowsName, bool lastMayBeNew);

}  // namespace platform

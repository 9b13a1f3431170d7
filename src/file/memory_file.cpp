/*
 * Loads a file whole into one malloc'd block with a NUL after it: from the disk, from an archive
 * when the disk open fails, or in place from a caller's block. The same object can instead hold a
 * C-runtime stream. Four flags record where the image came from and decide what Close does: a
 * caller's block is never freed, and a temporary file is deleted by name. A scrambled image keeps
 * its magic in data_ and size_, and GetMemory, GetSize and Rewind skip it while scrambled_ is set.
 */
#include "file/memory_file.h"

#include <cstdlib>
#include <cstring>

#include "file/archive_reader.h"
#include "file/file_path.h"
#include "file/scramble.h"
#include "platform/file/file_api.h"
#include "platform/kernel/kernel_wait.h"

namespace tobikumoGameSDK3rd {

CMemoryFile::~CMemoryFile() {
    Close();
    Close();  // the first only closed a stream, if there was one
}

// Used on failures before any block is allocated; ReadWhole's opening Close has left data_ null,
// so only the size and the archive flag need resetting.
void CMemoryFile::ForgetImage() {
    size_ = 0;
    fromArchive_ = false;
}

// Close ends an open stream, or releases the image when no stream was open; fileName_ changes only
// on success.
int CMemoryFile::OpenStream(const std::string& path, const std::string& mode) {
    Close();
    stream_ = platform::fopen(path.c_str(), mode.c_str());
    if (!stream_) return 1;
    fileName_ = path;
    return 0;
}

// The full path is tried first, then each search path with name appended; the result is that of
// the last attempt.
int CMemoryFile::Open(const std::string& name, const std::string& mode) {
    int result = OpenStream(MakeFullPath(name), mode);
    KTL::counted_ptr<FileSearchPathList> paths = GetFileSearchPaths();
    if (result != 0 && paths.get() != nullptr) {
        for (const std::string& entry : *paths) {
            result = OpenStream(entry + "/" + name, mode);
            if (result == 0) break;
        }
    }
    return result;
}

int CMemoryFile::PrintString(const std::string& text) {
    if (!stream_) return -1;
    return std::fprintf(stream_, "%s", text.c_str()) < 0 ? 1 : 0;
}

int CMemoryFile::Close() {
    if (stream_) {
        // With a stream open, Close returns here, and the image, flags and name stay as they were.
        std::FILE* stream = stream_;
        stream_ = nullptr;
        return std::fclose(stream);
    }
    if (memoryReference_) {
        memoryReference_ = false;
    } else if (data_) {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    cursor_ = nullptr;
    // Delete must run before fileName_ is cleared below, since fileName_ names the temporary file.
    if (temporary_) {
        temporary_ = false;
        Delete(fileName_);
    }
    fromArchive_ = false;
    scrambled_ = false;
    fileName_.clear();
    return 0;
}

int CMemoryFile::Read(const std::string& name) {
    int result = ReadWhole(name);
    KTL::counted_ptr<FileSearchPathList> paths = GetFileSearchPaths();
    if (result != 0 && paths.get() != nullptr) {
        for (const std::string& entry : *paths) {
            result = ReadWhole(entry + "/" + name);
            if (result == 0) break;
        }
    }
    return result;
}

int CMemoryFile::ReadWhole(const std::string& name) {
    if (name.empty()) return -1;
    Close();
    fileName_ = name;
    if (name[0] == '!') {
        const BYTE* address = nullptr;
        DWORD size = 0;
        if (!ParseMemoryFileName(name, &address, &size)) return 6;
        // The caller's block, used in place: never copied, tested or freed.
        data_ = const_cast<BYTE*>(address);
        size_ = size;
        cursor_ = data_;
        memoryReference_ = true;
        return 0;
    }

    const std::string path = MakeFullPath(name);
    platform::HANDLE file = platform::CreateFileA(path.c_str(), platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                                  nullptr, platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL,
                                                  nullptr);
    ArchiveEntryLocation entry;
    // When no disk file opens, the archives are searched for the same full path; entry.archive
    // then stands in for the file handle.
    if (file == platform::INVALID_HANDLE_VALUE) {
        if (FindInArchives(path, &entry) != 0) return 1;
        file = entry.archive;
        fromArchive_ = true;
        size_ = entry.unpackedSize;
    } else {
        DWORD high = 0;
        DWORD size = platform::GetFileSize(file, &high);
        if (size == platform::INVALID_FILE_SIZE) {
            platform::CloseHandle(file);
            ForgetImage();
            return 2;
        }
        if (high != 0) {  // the image's size is 32-bit
            platform::CloseHandle(file);
            ForgetImage();
            return 3;
        }
        size_ = size;
    }

    // The block holds one byte more than the file, for the NUL.
    if (size_ == 0xFFFFFFFFu) {
        platform::CloseHandle(file);
        ForgetImage();
        return 3;
    }
    // The entry is checked against its archive before any memory is allocated.
    if (fromArchive_ && !EntryFitsArchive(entry)) {
        platform::CloseHandle(file);
        Close();
        return 4;
    }
    BYTE* block = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(size_) + 1));
    if (!block) {
        platform::CloseHandle(file);
        ForgetImage();
        return 3;
    }
    // The NUL lets the image be read as a C string, while size_ leaves it out.
    block[size_] = 0;
    data_ = block;

    if (fromArchive_) {
        int result = ReadArchiveEntry(entry, block);  // closes the archive
        if (result != 0) {
            Close();
            return result;
        }
    } else {
        DWORD got = 0;
        // A short read would leave bytes of the image undefined.
        if (!platform::ReadFile(file, block, size_, &got, nullptr) || got != size_) {
            Close();
            platform::CloseHandle(file);
            return 4;
        }
        if (!platform::CloseHandle(file)) {
            Close();
            return 5;
        }
    }

    // Only the bytes after the magic are unscrambled, in place; data_ and size_ still cover the
    // magic.
    if (HasScrambleMagic(data_, size_)) {
        UnscrambleBytes(data_ + sizeof kScrambleMagic, size_ - sizeof kScrambleMagic);
        scrambled_ = true;
        cursor_ = data_ + sizeof kScrambleMagic;
    } else {
        cursor_ = data_;
    }
    return 0;
}

int CMemoryFile::Write(const std::string& name, const void* data, DWORD size) {
    const std::string path = MakeFullPath(name);
    platform::HANDLE file = platform::CreateFileA(path.c_str(), platform::GENERIC_WRITE, 0, nullptr,
                                                  platform::CREATE_ALWAYS, platform::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == platform::INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    // CREATE_ALWAYS has already replaced any existing file, so after a failure here the old
    // content is gone.
    if (!platform::WriteFile(file, data, size, &written, nullptr) || written != size) {
        platform::CloseHandle(file);
        return 2;
    }
    return platform::CloseHandle(file) ? 0 : 3;
}

std::string CMemoryFile::GetPureFileName() { return ExtractPureFileName(fileName_); }
std::string CMemoryFile::GetSuffix() { return ExtractSuffix(fileName_); }

BYTE* CMemoryFile::GetMemory() { return scrambled_ ? data_ + sizeof kScrambleMagic : data_; }
DWORD CMemoryFile::GetSize() { return scrambled_ ? size_ - static_cast<DWORD>(sizeof kScrambleMagic) : size_; }

void CMemoryFile::Rewind() { cursor_ = GetMemory(); }

// Example: with 10 bytes and the cursor at 8, a count of 3 returns 3 and the cursor stays at 8.
int CMemoryFile::ReadBytes(void* destination, DWORD count) {
    if (!cursor_) return 2;
    if (cursor_ >= End()) return 1;
    if (count > static_cast<std::size_t>(End() - cursor_)) return 3;
    std::memcpy(destination, cursor_, count);
    cursor_ += count;
    return 0;
}

int CMemoryFile::Save(const std::string& name) { return Write(name, GetMemory(), GetSize()); }

int CMemoryFile::Scramble() {
    if (!data_) return 2;
    // An unscrambled image whose remaining bytes already begin with the magic is refused too,
    // since reading it back would unscramble it.
    if (scrambled_ || HasScrambleMagic(cursor_, static_cast<std::size_t>(End() - cursor_))) return 1;
    // Keeps size + magic + 1, the block size, within a DWORD.
    if (size_ > 0xFFFFFFFFu - sizeof kScrambleMagic - 1) return 3;
    const DWORD size = size_;
    BYTE* block = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(size) + sizeof kScrambleMagic + 1));
    if (!block) return 3;
    std::memcpy(block, kScrambleMagic, sizeof kScrambleMagic);
    // The new block is filled from the old image before Close runs; Close also clears the name and
    // every flag.
    ScrambleBytes(data_, block + sizeof kScrambleMagic, size);
    block[size + sizeof kScrambleMagic] = 0;
    Close();
    data_ = cursor_ = block;
    size_ = size + static_cast<DWORD>(sizeof kScrambleMagic);
    scrambled_ = false;  // GetMemory and GetSize now cover the magic, for Save
    return 0;
}

int CMemoryFile::Delete(const std::string& name) {
    if (name.empty()) return -1;
    return platform::DeleteFileA(MakeFullPath(name).c_str()) ? 0 : 1;
}

int CMemoryFile::CreateTemporary(bool force) {
    if (!data_ && !force) return 1;
    // A scrambled disk file is written out too: the service must get the
    // content, not the scrambled bytes that its own name holds.
    if (fromArchive_ || memoryReference_ || scrambled_ || force) {
        std::string temporary;
        if (MakeTemporaryFileName(temporary) != 0) return 2;
        if (Save(temporary) != 0) {
            Delete(temporary);
            return 2;
        }
        // temporary_ is set only after Close, which deletes a temporary file it finds flagged, so
        // the new file is not deleted.
        Close();
        temporary_ = true;
        fileName_ = temporary;
        return 0;
    }
    // A disk file that is not scrambled needs no copy: the image is released and the name kept, so
    // the service reads the original file.
    std::string name = fileName_;
    Close();
    fileName_ = name;
    return 0;
}

int CMemoryFile::ReadToVector(const std::string& name, std::vector<BYTE>& out) {
    int result = Read(name);
    // The vector gets the content without the magic of a scrambled file.
    if (result == 0) out.assign(GetMemory(), GetMemory() + GetSize());
    return result;
}

int CMemoryFile::WriteVector(const std::string& name, const std::vector<BYTE>& data) {
    // An empty vector is passed as a null pointer with size 0.
    return Write(name, data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace tobikumoGameSDK3rd

#pragma once

#include <cstdio>

#include "platform/win_types.h"

// Stands in for the multimedia file I/O's RIFF parsing (mmioOpen,
// mmioDescend, mmioAscend, mmioRead, mmioSeek): a reader of RIFF chunks over
// a memory image or a file, bounded by the bytes that really exist. A chunk
// whose header claims more bytes than its parent or the file holds is cut to
// what is there, so a truncated file is read as far as it goes and never
// beyond.
namespace platform {

inline constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

struct MMCKINFO {
    DWORD ckid = 0;
    DWORD cksize = 0;       // bounded by the bytes that exist
    DWORD fccType = 0;      // form type of a RIFF or LIST chunk
    DWORD dwDataOffset = 0; // of the chunk's contents (a form type counts as contents)
    DWORD dwFlags = 0;
};

inline constexpr UINT MMIO_FINDCHUNK = 0x10;
inline constexpr UINT MMIO_FINDRIFF = 0x20;
inline constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
inline constexpr MMRESULT MMIOERR_CANNOTREAD = 259;
inline constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

class RiffReader {
public:
    RiffReader() = default;
    ~RiffReader() { Close(); }
    RiffReader(const RiffReader&) = delete;
    RiffReader& operator=(const RiffReader&) = delete;

    // Over a caller's memory, which must outlive the reading.
    bool OpenMemory(const BYTE* data, DWORD size);
    // Opens the file (a virtual-drive name) on its own stream. Fault name
    // "mmioOpen" for both opens.
    bool OpenFile(const char* fileName);
    void Close();
    bool IsOpen() const { return memory_ != nullptr || stream_ != nullptr; }

    // From the current position, within `parent` (or the whole file),
    // finds the next chunk: any chunk (flags 0), a chunk of ck->ckid
    // (MMIO_FINDCHUNK) or a RIFF chunk of form ck->fccType (MMIO_FINDRIFF),
    // and leaves the position at its contents (after a form type).
    MMRESULT Descend(MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
    // Moves past the end of the chunk (and its pad byte).
    MMRESULT Ascend(const MMCKINFO* ck);
    // Bytes read: fewer at the end, -1 on a failed read.
    LONG Read(void* buffer, LONG bytes);
    // The new position, or -1. Origins are SEEK_SET, SEEK_CUR and SEEK_END.
    LONG Seek(LONG offset, int origin);

    DWORD Size() const { return size_; }

private:
    // Reads exactly `bytes` at `offset`; false when they are not all there.
    bool ReadAt(DWORD offset, void* buffer, DWORD bytes);

    const BYTE* memory_ = nullptr;
    std::FILE* stream_ = nullptr;
    DWORD size_ = 0;
    DWORD position_ = 0;
};

}  // namespace platform

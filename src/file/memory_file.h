#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The SDK's one file class. Most readers take a file whole: its bytes are
// held as one memory image with a NUL after the end, read from the disk,
// from an archive standing in for the file's directory, or used in place
// from a caller's block named "!address,size". A file that begins with
// "TBP1" is unscrambled as it is read. The class also opens C-runtime
// streams for text output, writes whole files, reads text line by line and
// hands its image to a platform service as a temporary file.
//
// Results are 0 for success and small positive numbers for the step that
// failed; nothing is logged or thrown, except by ReadQuotedText given no
// room at all.
namespace tobikumoGameSDK3rd {

using platform::BYTE;
using platform::DWORD;

class CMemoryFileBase {
public:
    virtual int Open(const std::string& name, const std::string& mode) = 0;
    virtual int Write(const std::string& name, const void* data, DWORD size) = 0;
    virtual int PrintString(const std::string& text) = 0;
    virtual int Close() = 0;
    virtual std::FILE* GetStream() = 0;
    virtual int Read(const std::string& name) = 0;
    virtual std::string GetName() = 0;
    virtual std::string GetPureFileName() = 0;
    virtual std::string GetSuffix() = 0;
    virtual BYTE* GetMemory() = 0;
    virtual DWORD GetSize() = 0;
    virtual int ReadLine(std::string& out) = 0;
    virtual int ReadLineToBuffer(char* buffer, int size) = 0;
    virtual int ReadQuotedText(char* out, int size) = 0;
    virtual void Rewind() = 0;
    virtual int ReadBytes(void* destination, DWORD count) = 0;
    virtual int Save(const std::string& name) = 0;
    virtual int Scramble() = 0;
    virtual int Delete(const std::string& name) = 0;
    virtual int CreateTemporary(bool force) = 0;
    virtual int ReadToVector(const std::string& name, std::vector<BYTE>& out) = 0;
    virtual int WriteLines(const std::string& name, const std::vector<std::string>& lines) = 0;
    virtual int WriteVector(const std::string& name, const std::vector<BYTE>& data) = 0;
    virtual ~CMemoryFileBase() = default;
};

class CMemoryFile : public CMemoryFileBase {
public:
    CMemoryFile() = default;
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;
    ~CMemoryFile() override;

    // Streams: 0 opened, 1 failed (also after trying every search path).
    int Open(const std::string& name, const std::string& mode) override;
    // The whole file MakeFullPath(name): 0, 1 open failed, 2 the write
    // failed or was short, 3 the close failed.
    int Write(const std::string& name, const void* data, DWORD size) override;
    // 0, 1 the stream reported an error, -1 no stream open.
    int PrintString(const std::string& text) override;
    // 0, or fclose's result when a stream was open. Deletes a temporary file.
    int Close() override;
    std::FILE* GetStream() override { return stream_; }
    // ReadWhole, then along the file search paths.
    int Read(const std::string& name) override;
    std::string GetName() override { return fileName_; }
    std::string GetPureFileName() override;
    std::string GetSuffix() override;
    // The content, without the magic of a scrambled file.
    BYTE* GetMemory() override;
    DWORD GetSize() override;
    // The next line without its CR LF (a lone CR or LF stays in it):
    // 0, 1 at the end, 3 nothing loaded.
    int ReadLine(std::string& out) override;
    // As ReadLine into a buffer, always NUL-terminated; 2 when the line is
    // longer than size - 1 bytes (the next call goes on with its rest).
    int ReadLineToBuffer(char* buffer, int size) override;
    // The next entry of a list of texts in double quotation marks (a text
    // may run over lines, joined by LF; the list ends with the line "END" in
    // quotation marks): 0, or 1 at the end of the list. A text longer than
    // size - 1 bytes is cut at a character boundary. Throws
    // CNullPointerException when size is 0 or less.
    int ReadQuotedText(char* out, int size) override;
    void Rewind() override;
    // 0, 1 at the end, 2 nothing loaded, 3 fewer bytes left than asked
    // (nothing copied).
    int ReadBytes(void* destination, DWORD count) override;
    int Save(const std::string& name) override;
    // Turns the image into a scrambled file image for Save: 0, 1 already
    // scrambled, 2 nothing loaded, 3 out of memory.
    int Scramble() override;
    // 0 deleted, 1 failed, -1 empty name.
    int Delete(const std::string& name) override;
    // A real file for a service that reads only from a path: 0 (GetName
    // then names it), 1 nothing loaded, 2 the temporary file was not made
    // or not written (none is left behind).
    int CreateTemporary(bool force) override;
    int ReadToVector(const std::string& name, std::vector<BYTE>& out) override;
    // Through fopen "w" with the name as it stands: 0, 1 open failed,
    // 2 a write failed, 3 the close failed.
    int WriteLines(const std::string& name, const std::vector<std::string>& lines) override;
    int WriteVector(const std::string& name, const std::vector<BYTE>& data) override;

    // Reads a file whole: -1 empty name, 0, 1 not found, 2 the size query
    // failed, 3 out of memory or a file of 4 GiB or more, 4 a read or unpacking failed, 5 the close
    // failed, 6 a "!" name that is not a memory file name.
    int ReadWhole(const std::string& name);
    // Close, then fopen: 0, or 1.
    int OpenStream(const std::string& path, const std::string& mode);

    bool IsScrambled() const { return scrambled_; }
    bool IsTemporary() const { return temporary_; }
    bool IsFromArchive() const { return fromArchive_; }
    bool IsMemoryReference() const { return memoryReference_; }

private:
    BYTE* End() const { return data_ + size_; }
    // Ends a failed read: nothing stays loaded.
    void ForgetImage();

    std::FILE* stream_ = nullptr;
    BYTE* data_ = nullptr;
    DWORD size_ = 0;
    BYTE* cursor_ = nullptr;
    std::string fileName_;
    bool scrambled_ = false;
    bool temporary_ = false;
    bool fromArchive_ = false;
    bool memoryReference_ = false;
};

}  // namespace tobikumoGameSDK3rd

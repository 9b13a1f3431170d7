#pragma once

#include <cstdio>
#include <string>

#include "platform/win_types.h"

// The file calls of the kernel and the C runtime that the SDK makes, over a
// virtual drive: the Linux root reads as C:\, names are Shift-JIS with "\"
// separators, and a name that differs from a stored one only in letter case
// still finds it. The headless backend keeps the files in memory (see
// platform/file/headless/file_memory_system.h); the real one uses the disk.
// Every call below can be made to fail with InjectFault under its own name;
// "ReadFile:short" and "WriteFile:short" make a call succeed with half the
// bytes.
namespace platform {

inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Low 32 bits of the size (high bits through sizeHigh when given);
// INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// Reading at the end succeeds with 0 bytes, as on the original platform.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped);
// The new position's low 32 bits; INVALID_SET_FILE_POINTER on failure.
// Moving past the end is allowed; a read there returns 0 bytes.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// Closes a handle made by CreateFileA. The handle is gone afterwards even when
// the close reports a failure (a write that could not be completed).
// Fault name: "CloseHandle".
// CloseHandle closes file handles too; these two are its file side.
BOOL CloseFileHandle(HANDLE file);
bool IsFileHandle(HANDLE handle);
BOOL DeleteFileA(LPCSTR fileName);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file within its volume in one step; with
// MOVEFILE_REPLACE_EXISTING a file of the new name is replaced, so readers
// see either the old file or the new one. Fault name: "MoveFileExA".
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);

// Both return the length written without the NUL, or, when the buffer is too
// small, the length needed with the NUL; 0 on failure. The current directory
// has no trailing separator unless it is the root (C:\); the temporary
// directory always ends with one.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// Makes an existing directory the process's current one; FALSE when it is
// no directory.
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// FILE_ATTRIBUTE_DIRECTORY for a directory, FILE_ATTRIBUTE_NORMAL for a
// file, INVALID_FILE_ATTRIBUTES when the name names nothing.
DWORD GetFileAttributesA(LPCSTR fileName);
// The host's own spelling of a name (an absolute Linux path, relative names
// taken from the current directory), for messages to the user; the name as
// given when it names nothing on the virtual drive.
std::string ToHostPath(LPCSTR name);
// pathName\PPPXXXX.TMP with the first three characters of prefix and the
// unique number in hexadecimal. unique 0: the call picks a number no file
// has yet and creates that file empty; otherwise it only makes the name.
// Returns the number used, 0 on failure. tempFileName holds MAX_PATH bytes.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);

// The C runtime's fopen on the virtual drive. Without "b" in the mode the
// stream is in text mode: a LF written becomes CR LF, a CR LF read becomes
// LF. The stream is unbuffered, so a failed write shows in the call that
// made it, and fclose reports a failed close. Fault names: "fopen",
// "fwrite" (a write through the stream), "fclose".
std::FILE* fopen(const char* fileName, const char* mode);

}  // namespace platform

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file/file_store.h"

// The headless backend's files: a file system in memory, so tests never
// touch the disk and can build any file, truncated or corrupt, in a line.
// It starts with the directories /game (the current directory, C:\game\)
// and /tmp (the temporary directory). Paths of these helpers are Linux paths
// in UTF-8; relative ones start from the current directory.
namespace platform::headless {

// Back to the start state: only /game and /tmp, current directory /game.
void ResetFileSystem();
// Makes the directory (and its parents) and makes it current.
void SetCurrentDirectory(const std::string& path);
std::string CurrentDirectory();
void MakeDirectory(const std::string& path);
// Makes the parents as needed; replaces a file that is there.
void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void PutFile(const std::string& path, const std::string& bytes);
std::optional<std::vector<std::uint8_t>> GetFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files and directories in a directory, sorted.
std::vector<std::string> ListDirectory(const std::string& path);

}  // namespace platform::headless

namespace platform {
FileStore& MemoryFileStore();
}  // namespace platform

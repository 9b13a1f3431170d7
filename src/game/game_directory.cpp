/*
 * Chooses the folder the game's relative paths work from: the current directory when it has an
 * image subfolder, otherwise the executable's folder, which then becomes the current directory.
 * When neither qualifies it warns on stderr, leaves the current directory as it was and reports
 * Missing.
 */
#include "game/game_directory.h"

#include <cstdio>
#include <string>

#include "file/file_path.h"
#include "platform/file/file_api.h"
#include "platform/module/module_path.h"

namespace tobikumoGameSDK3rd {
namespace {

constexpr const char* kImageFolder = "image";

bool HoldsImageFolder(const std::string& directory) {
    if (directory.empty()) return false;
    std::string name = directory;
    if (name.back() != '\\') name += '\\';
    name += kImageFolder;
    const platform::DWORD attributes = platform::GetFileAttributesA(name.c_str());
    return attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string CurrentDirectory() {
    char buffer[platform::MAX_PATH];
    const platform::DWORD length = platform::GetCurrentDirectoryA(platform::MAX_PATH, buffer);
    // A result of MAX_PATH or more is the size the path would need, not a copied path, so it
    // counts as failure, like 0.
    return length > 0 && length < platform::MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string ExecutableDirectory() {
    char buffer[platform::MAX_PATH];
    const platform::DWORD length = platform::GetModuleFileNameA(nullptr, buffer, platform::MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so no folder is derived from it.
    if (length == 0 || length >= platform::MAX_PATH) return std::string();
    std::string directory(buffer, length);
    return ToParentDirectory(directory) == 0 ? directory : std::string();
}

}  // namespace

GameDirectory ChooseGameDirectory() {
    const std::string current = CurrentDirectory();
    if (HoldsImageFolder(current)) return GameDirectory::Current;
    const std::string executable = ExecutableDirectory();
    // Executable is reported only when switching to that folder succeeds; otherwise the warning
    // follows.
    if (HoldsImageFolder(executable) && platform::SetCurrentDirectoryA(executable.c_str()))
        return GameDirectory::Executable;
    std::fprintf(stderr,
                 "teskar4: no \"%s\" folder in the current directory %s nor in the executable's folder %s; "
                 "the game runs without its pictures\n",
                 kImageFolder, platform::ToHostPath(current.c_str()).c_str(),
                 platform::ToHostPath(executable.c_str()).c_str());
    return GameDirectory::Missing;
}

}  // namespace tobikumoGameSDK3rd

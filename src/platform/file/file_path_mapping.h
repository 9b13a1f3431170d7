#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file/file_store.h"
#include "platform/text/shift_jis_text.h"

// The virtual drive: how the SDK's Windows names (Shift-JIS, "\" or "/",
// drive C:) meet Linux paths (UTF-8, "/"). The Linux root is C:\. A
// directory whose name has no Shift-JIS form gets an alias drive, D: to Z:
// in the order needed, that stands for it for the rest of the process; other
// drives and UNC names name nothing here.
namespace platform {

// Makes "." and ".." disappear lexically (".." at the root stays at the
// root), folds doubled separators and drops a trailing one. `path` must be
// absolute.
std::string NormalizeLinuxPath(std::string_view path);

// An absolute, normalised Linux path for a Windows name; relative names are
// taken from `currentDirectory` (a Linux path). Nothing for another drive, a
// UNC name, or bytes that are not Shift-JIS.
std::optional<std::string> WindowsToLinuxPath(std::string_view windowsName, const std::string& currentDirectory);
// C:\... for an absolute Linux path, or X:\... below the deepest directory
// that Shift-JIS cannot spell (its alias drive); nothing when the alias
// drives have run out.
std::optional<std::string> LinuxToWindowsPath(std::string_view linuxPath);
// The Linux directory that an alias drive letter stands for, if it is one.
std::optional<std::string> AliasDriveDirectory(char letter);

// The stored path that `path` names when letter case is ignored: each
// component is taken as it stands when it exists, else the one entry of its
// directory that equals it but for case. With `lastMayBeNew`, a final
// component with no match is kept as given (a file about to be created).
// Nothing when a directory on the way does not exist.
std::optional<std::string> ResolveStoredPath(FileStore& store, const std::string& path, bool lastMayBeNew);

}  // namespace platform

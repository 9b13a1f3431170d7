#pragma once

#include <string>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "platform/win_types.h"

// The SDK's path rules. Relative names are resolved against a base
// directory captured at application start, never against the current
// directory of the moment; "/" and "\" both separate and are stored as "\";
// every scan is Shift-JIS aware, so the trail byte of a double-byte character
// is never taken for a separator, a dot or a letter.
namespace tobikumoGameSDK3rd {

// The absolute form of a name: UNC names and names with a ":" as they
// stand, others after the base directory with their leading "..\", ".\"
// and separators consumed; every "/" becomes "\".
std::string MakeFullPath(const std::string& name);

// The base directory, ending in a separator. Taken from the current
// directory on first use when nothing has set it.
std::string GetBaseDirectory();
// A path in double quotation marks that holds a "." (the quoted executable
// path of a command line) sets its directory; any other path is used with a
// separator appended when it lacks one. An empty path leaves the base
// directory unset, to be taken from the current directory on next use.
void SetBaseDirectory(const std::string& path);
// SetBaseDirectory(current directory): the start-up hook that fixes the
// base directory at application start.
void CaptureBaseDirectory();

// Cuts a path to its parent directory in place: 0, or 1 when there is none
// (the path is then unchanged). A name without any separator gets one
// appended and counts as done.
int ToParentDirectory(std::string& path);
std::string ExtractPureFileName(const std::string& path);
// After the last "." of the pure file name, case kept; empty without a dot.
std::string ExtractSuffix(const std::string& path);
// A to Z become a to z; double-byte characters are left whole.
void LowerCaseDbcs(std::string& text);

// A new, empty file "TBI....TMP" in the temporary directory: 0 and its full
// name, or 2 when the platform could not make it.
int MakeTemporaryFileName(std::string& out);

// Extra directories that reads and opens try after a failure. Empty (null)
// unless set; the program itself sets none.
using FileSearchPathList = std::vector<std::string>;
KTL::counted_ptr<FileSearchPathList> GetFileSearchPaths();
void SetFileSearchPaths(const KTL::counted_ptr<FileSearchPathList>& paths);

// In-memory file names "!address,size" in lower-case hexadecimal, the
// address pointer-sized. Parse accepts exactly that form (no prefix, no
// blanks, nothing after the size) and sizes up to 32 bits.
std::string MakeMemoryFileName(const void* address, platform::DWORD size);
bool ParseMemoryFileName(const std::string& name, const platform::BYTE** address, platform::DWORD* size);

}  // namespace tobikumoGameSDK3rd

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veldra::platform {

// The folder separator of the platform's paths ("\" on Windows, "/" elsewhere).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A std::filesystem path for a path in the narrow encoding, and back. On
// Windows the narrow encoding is the ANSI code page, which the C++ library
// does not use for char paths (it reads their bytes as Latin-1 and writes
// UTF-8), so every narrow path goes through these before it meets
// std::filesystem: a Korean folder name must reach the same folder. See
// docs/decisions.md, "Narrow paths meet std::filesystem through one door".
std::filesystem::path PathFromNarrow(const std::string& narrow);
std::string NarrowFromPath(const std::filesystem::path& path);

bool IsExistingFolder(const std::string& path);

// The user's home folder (the profile folder on Windows) without a trailing
// separator; empty when the system cannot tell.
std::string HomeFolder();

// The program's folders in the user's profile, with a trailing separator; not
// made here. Configuration: $XDG_CONFIG_HOME/veldra-viewer/ (~/.config/...
// when unset; %APPDATA%\veldra-viewer\ on Windows). Data:
// $XDG_DATA_HOME/veldra-viewer/ (~/.local/share/...; %LOCALAPPDATA% on
// Windows). Empty when the home folder is unknown.
std::string UserConfigFolder();
std::string UserDataFolder();

// Whether this process may create files in folder.
bool IsWritableFolder(const std::string& folder);

// Makes folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder);

// Copies the folder `from` with everything in it to `to` (which must not
// exist); true when the whole tree was copied. A failed copy leaves nothing.
bool CopyFolderTree(const std::string& from, const std::string& to);
bool IsExistingFile(const std::string& path);

// Names (without folder) of the entries of folder whose name matches pattern,
// files and folders alike, in the order the system's directory search gives
// them. Matching works as on Windows: "*" and "?" wildcards, without regard to
// case, and a pattern ending in a three-letter extension such as "*.xls" also
// matches names whose extension only begins with it (".xlsx"), as on volumes
// that keep short names. On POSIX the names are sorted without regard to case,
// as NTFS returns them, so "a later entry replaces" rules are deterministic.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);

// Windows-style wildcard match of a file name (exposed for tests).
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

}  // namespace veldra::platform

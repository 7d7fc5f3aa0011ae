// The data folder: where channel logs, the ADIF log and the AutoSend drop file
// live. By default the user's documents folder (XDG_DOCUMENTS_DIR, as
// xdg-user-dir DOCUMENTS reports it; $HOME/Documents when unset) followed by
// "/Marrowtone". The environment variable MARROWTONE_DATA, or else the setting
// DataFolder in the program's group, names another folder instead.
#pragma once
#include <string>

namespace mt {

struct Aids;

inline constexpr const char* kProgramGroup = "Marrowtone";  // the program's own settings
inline constexpr const char* kDataFolderEnv = "MARROWTONE_DATA";
inline constexpr const char* kDataFolderSetting = "DataFolder";

// The folder's path, created (mode 0700) when missing; "" when there is none
// (no file access, or it cannot be created): callers then give up.
std::string GetDataFolder(Aids* aids);

// The documents folder from the contents of a user-dirs.dirs file; "" when the
// file does not set it.
std::string DocumentsDirFromUserDirs(const std::string& contents, const std::string& home);

}  // namespace mt

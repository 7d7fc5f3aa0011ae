/*
 * Finds the data folder and creates it when missing. GetDataFolder tries the environment variable,
 * then the setting, then the documents folder, and takes the first that is not empty. The
 * documents folder comes from user-dirs.dirs, with an environment variable and the home folder as
 * fallbacks. Nothing is cached, so each call looks again.
 */
#include "aids/data_folder.h"

#include "aids/aids.h"
#include "platform/settings_store.h"

namespace mt {

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string DocumentsDir(AidsFiles* files, const std::string& home) {
    std::string config = files->GetEnv("XDG_CONFIG_HOME");
    // An unset or relative path gives way to the default, since the XDG rules accept only absolute
    // ones.
    if (config.empty() || config[0] != '/') config = home + "/.config";
    std::string contents;
    if (files->ReadFile(config + "/user-dirs.dirs", 1 << 16, &contents)) {
        std::string dir = DocumentsDirFromUserDirs(contents, home);
        if (!dir.empty()) return dir;
    }
    std::string env = files->GetEnv("XDG_DOCUMENTS_DIR");
    if (!env.empty() && env[0] == '/') return env;
    return home + "/Documents";
}

}  // namespace

std::string DocumentsDirFromUserDirs(const std::string& contents, const std::string& home) {
    std::string found;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        if (end == std::string::npos) end = contents.size();
        std::string line = Trim(contents.substr(pos, end - pos));
        pos = end + 1;
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        std::string unescaped;
        for (size_t i = 0; i < v.size(); ++i) {
            // The backslash is dropped and the character after it kept; a lone backslash at the
            // end stays.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            unescaped += v[i];
        }
        // "$HOME/Papers" with home "/home/op" becomes "/home/op/Papers". Other variables are not
        // expanded, and a value that is still not absolute is ignored below.
        if (unescaped.compare(0, 5, "$HOME") == 0) unescaped = home + unescaped.substr(5);
        while (unescaped.size() > 1 && unescaped.back() == '/') unescaped.pop_back();
        if (!unescaped.empty() && unescaped[0] == '/') found = unescaped;  // the last line counts, as in a shell
    }
    return found;
}

std::string GetDataFolder(Aids* aids) {
    if (!aids || !aids->Files) return "";
    AidsFiles* files = aids->Files;
    std::string folder = files->GetEnv(kDataFolderEnv);
    if (folder.empty() && aids->Settings)
        if (auto v = aids->Settings->GetString(kProgramGroup, kDataFolderSetting)) folder = *v;
    if (folder.empty()) {
        std::string home = files->HomeDir();
        if (home.empty()) return "";
        folder = DocumentsDir(files, home) + "/Marrowtone";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // No other location is tried when this one fails, even if it was named by the environment or
    // the setting.
    if (!files->MakeDirs(folder)) return "";
    return folder;
}

}  // namespace mt

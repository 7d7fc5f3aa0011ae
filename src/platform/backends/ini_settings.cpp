/*
 * Turns the groups held in memory into a text file and back. Load opens and checks the file and
 * hands its text to LoadFromText, which fills groups_ and counts good and bad lines; Save writes
 * groups_ out again through a temporary file. Escape and Unescape are the two halves of that round
 * trip and must change together. The load and save paths share unusable_reason_: loading sets it,
 * Save refuses while it is set, and MoveAside or another load clears it.
 */
#include "platform/backends/ini_settings.h"

#include "platform/backends/posix_io.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mt {

namespace {

// An empty HOME counts as unset. The password database is asked next, and the current directory is
// the last resort, so the result is never empty because of a missing variable.
std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return ".";
}

// mkdir -p with mode 0700 for what it creates.
bool MakeDirs(const std::string& dir) {
    // An empty path means there is nothing to create.
    if (dir.empty()) return true;
    struct stat st {};
    // A path that exists ends the recursion, and it succeeds only if it is a directory.
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    // Parents are made first. The slash > 0 test stops at the root: "/a" has its slash at 0, so no
    // attempt is made to create "".
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    // EEXIST is success, since another process may have made the folder after the stat. It also
    // covers a trailing slash: for "a/b/" the recursion makes "a/b", and this mkdir then finds it
    // there.
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Temporary files of a save: the settings file's name plus this (mkstemp's X's).
constexpr const char* kTempSuffix = ".tmp.XXXXXX";
// A temporary this old was left by a save that died (a save takes well under a second).
constexpr time_t kStaleSeconds = 600;

// Deletes temporaries of earlier saves of this file that were never renamed.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string dir = DirOf(target);
    const size_t slash = target.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    // The length of the part mkstemp fills in: 11 - 5 = 6 characters.
    const size_t random_len = std::strlen(kTempSuffix) - std::strlen(".tmp.");
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const time_t now = time(nullptr);
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Length and prefix must both match, so for "x.ini" the name "x.ini.tmp.aB3dE9" qualifies,
        // while "x.ini.tmp.old" and "x.ini" itself do not.
        if (name.size() != prefix.size() + random_len || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        // Links are not followed, so a symbolic link with a matching name is seen as a link and
        // skipped.
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // The age limit protects the temporary of another instance that is saving right now. With
        // 600 seconds, a file last written 599 seconds ago stays and one of 600 goes.
        if (st.st_uid == getuid() && now - st.st_mtime >= kStaleSeconds) unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

// Strips blanks, tabs and carriage returns at both ends; the line feed is already gone after
// getline. Text of nothing but these gives "".
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

IniSettingsStore::IniSettingsStore() : path_(DefaultPath()) {}
// Neither constructor touches the file; the store is empty until Load.
IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}

std::string IniSettingsStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, so the file's place does not depend on the directory
    // the program was started in.
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + "/.config";
    return base + "/marrowtone/marrowtone.ini";
}

// Names need more escaping than values because the parser trims them, splits at the first '=' and
// gives '[', ';' and '#' a meaning at the start of a line. The name "a=b" is written "a\x3Db". A
// value is taken as it stands after "string:", so only backslashes and control characters are
// escaped there.
std::string IniSettingsStore::Escape(const std::string& s, bool is_name) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up (UTF-8 text) are not negative and caught by the c <
    // 0x20 test; they are written unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f ||
                (is_name && (c == '=' || c == '[' || c == ']' || c == ' ' || c == ';' || c == '#'))) {
                // Four characters such as "\x3D" and the terminating zero.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The inverse of Escape, for names and values alike. On false, *out holds what was decoded before
// the bad escape, so callers must not use it.
bool IniSettingsStore::Unescape(const std::string& s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        // A backslash at the very end escapes nothing and makes the text invalid.
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case '\\': *out += '\\'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'x': {
            // Exactly two hex digits: no sign, no blank.
            if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                return false;
            char hex[3] = {s[i + 1], s[i + 2], 0};
            *out += static_cast<char>(std::strtol(hex, nullptr, 16));
            // Steps over the two digits; the loop's own increment moves past the second one.
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool IniSettingsStore::Load() {
    // Cleared before anything can fail, so after a failed load the store is empty rather than
    // holding the previous file's values.
    groups_.clear();
    problems_.clear();
    bad_lines_ = 0;
    unusable_reason_.clear();
    // Setting the reason is what makes Unusable() true and blocks Save; the lambda returns false
    // so that it can end Load directly.
    auto unusable = [&](const std::string& why) {
        unusable_reason_ = why;
        problems_.push_back(path_ + ": cannot be read: " + why);
        return false;
    };
    // Non-blocking, so that a FIFO in its place cannot stall the start; only a
    // regular file is taken.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) return true;  // first start (or a link to a file not yet made)
    if (fd < 0) return unusable(errno == ELOOP ? "a loop of symbolic links" : std::strerror(errno));
    // The open descriptor is examined, not the path, so the file checked is the very one that is
    // read below.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return unusable("not a regular file");
    }
    if (st.st_size > kMaxFileBytes) {
        close(fd);
        return unusable("larger than 16 MB, far larger than any settings file");
    }
    std::string text;
    char buf[16384];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // Kept because close may overwrite errno before the message is made.
            const int saved = errno;
            close(fd);
            return unusable(std::string("read error: ") + std::strerror(saved));
        }
        text.append(buf, static_cast<size_t>(n));
        if (static_cast<long long>(text.size()) > kMaxFileBytes) {  // it grew while being read
            close(fd);
            return unusable("larger than 16 MB, far larger than any settings file");
        }
    }
    close(fd);
    return LoadFromText(text);  // read; Unusable() if it is mostly not settings lines
}

bool IniSettingsStore::MoveAside(std::string* moved_to, std::string* error) {
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The new name is in the same folder, so the rename needs no copying of data.
    const std::string base = path_ + ".unreadable-" + stamp;
    for (int k = 1; k < 100; ++k) {
        // The first try has no number, the next is "-2", and the last is "-99".
        const std::string name = k == 1 ? base : base + "-" + std::to_string(k);
        // Never over an earlier copy: the new name must not exist yet.
        if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            *moved_to = name;
            // Nothing is left at the path to lose, so Save is allowed again.
            unusable_reason_.clear();
            return true;
        }
        // Only a taken name is worth another try; other errors would come back for each name.
        if (errno != EEXIST) break;
    }
    *error = std::strerror(errno);
    return false;
}

bool IniSettingsStore::LoadFromText(const std::string& file_text) {
    groups_.clear();
    bad_lines_ = 0;
    unusable_reason_.clear();
    // A byte-order mark written by an editor is not part of the first line.
    std::istringstream in(file_text.rfind("\xEF\xBB\xBF", 0) == 0 ? file_text.substr(3) : file_text);
    std::string line, group;
    bool in_group = false;
    int lineno = 0;
    int good_lines = 0;
    // Every bad line is counted; only the first few are described.
    constexpr int kDescribed = 20;
    auto problem = [&](const std::string& what) {
        if (++bad_lines_ <= kDescribed) problems_.push_back(path_ + ":" + std::to_string(lineno) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineno;
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            // A lone "[" fails the first test, so the substr length never goes below zero.
            if (t.back() != ']' || !Unescape(t.substr(1, t.size() - 2), &group)) {
                problem("bad group line ignored");
                // Values below a bad group line must not land in the group before it; they are
                // counted as bad until the next good group line.
                in_group = false;
                continue;
            }
            // Creates the group even if no value follows, so an empty group survives loading and
            // saving.
            groups_[group];
            in_group = true;
            ++good_lines;
            continue;
        }
        // Searched in the untrimmed line, so that blanks at the end of a string value are kept.
        size_t eq = line.find('=');
        if (!in_group || eq == std::string::npos) {
            problem("line outside a group or without '=' ignored");
            continue;
        }
        std::string name;
        if (!Unescape(Trim(line.substr(0, eq)), &name) || name.empty()) {
            problem("bad value name ignored");
            continue;
        }
        std::string value = line.substr(eq + 1);
        // Only the carriage return of a CRLF line ending is dropped; one that belongs to the text
        // is stored as "\r" in escaped form.
        if (!value.empty() && value.back() == '\r') value.pop_back();
        if (value.rfind("dword:", 0) == 0) {
            std::string digits = Trim(value.substr(6));
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success.
            errno = 0;
            // Decimal, or hexadecimal after "0x"; a leading zero does not make a hand-typed
            // "0500" octal.
            const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
            const char* number = digits.c_str() + (hex ? 2 : 0);
            // strtoull itself would take leading blanks and signs, and turn "-1" into a huge
            // number. Asking for a digit first also rejects an empty value.
            const bool starts_with_digit = hex ? std::isxdigit(static_cast<unsigned char>(*number))
                                               : std::isdigit(static_cast<unsigned char>(*number));
            unsigned long long v = std::strtoull(number, &end, hex ? 16 : 10);
            if (!starts_with_digit || *end != 0 || errno != 0 || v > 0xFFFFFFFFull) {
                problem("value of " + name + " is not a 32-bit number; ignored");
                continue;
            }
            // A name given twice in a group keeps the last good value, whatever its type.
            groups_[group][name] = static_cast<uint32_t>(v);
            ++good_lines;
        } else if (value.rfind("string:", 0) == 0) {
            std::string text;
            if (!Unescape(value.substr(7), &text)) {
                problem("value of " + name + " has a bad escape; ignored");
                continue;
            }
            groups_[group][name] = text;
            ++good_lines;
        } else {
            problem("value of " + name + " has no type (dword: or string:); ignored");
        }
    }
    // More bad lines than good ones: this is no settings file (garbage, another
    // program's file), and what it holds must not be saved over.
    if (bad_lines_ > good_lines) unusable_reason_ = "mostly not settings lines";
    // True even for a file judged unusable above, so callers must also ask Unusable(). With 3 bad
    // lines and 2 good ones it is set, with 2 and 2 it is not, and an empty text (0 and 0) is a
    // valid empty store.
    return true;
}

bool IniSettingsStore::Save() {
    // Counts attempts, including refused and failed ones.
    ++saves_;
    problems_.clear();
    if (Unusable()) {
        problems_.push_back(path_ + ": not saved: the file there could not be read (" + unusable_reason_ +
                            ") and is kept as it is");
        return false;
    }
    std::ostringstream text;
    text << "; Marrowtone settings. Written by the program when it closes.\n";
    // The maps are sorted, so equal settings give the same text whatever order they were set in.
    for (const auto& [group, values] : groups_) {
        text << "\n[" << Escape(group, true) << "]\n";
        for (const auto& [name, value] : values) {
            text << Escape(name, true) << '=';
            if (std::holds_alternative<uint32_t>(value))
                text << "dword:" << std::get<uint32_t>(value) << '\n';
            else
                text << "string:" << Escape(std::get<std::string>(value), false) << '\n';
        }
    }
    // A settings file that is a symbolic link (a dot-file manager's) stays a link:
    // its target is the file that is replaced.
    const std::string target = ResolveLinks(path_);
    const std::string dir = DirOf(target);
    auto fail = [&](const std::string& what) {
        problems_.push_back(path_ + ": " + what + ": " + std::strerror(errno));
        return false;
    };
    if (!MakeDirs(dir)) return fail("cannot create folder " + dir);
    RemoveStaleTemporaries(target);
    // Beside the target rather than in a temporary folder: rename replaces a file atomically only
    // within one file system.
    std::string tmp = target + kTempSuffix;
    // mkstemp writes the chosen characters into tmp itself, so tmp is the real name from here on.
    int fd = mkstemp(tmp.data());  // mode 0600
    if (fd < 0) return fail("cannot create temporary file");
    // The data must be on disk before the rename; otherwise a power loss could leave the settings
    // name pointing at an incomplete file.
    if (!WriteAll(fd, text.str()) || fsync(fd) != 0) {
        // close and unlink can change errno, which fail() reads for its message.
        int saved = errno;
        close(fd);
        unlink(tmp.c_str());
        errno = saved;
        return fail("cannot write temporary file");
    }
    if (close(fd) != 0) {
        unlink(tmp.c_str());
        return fail("cannot write temporary file");
    }
    if (fail_before_rename_) {
        problems_.push_back(path_ + ": save interrupted before the rename (test)");
        return false;  // the temporary file stays, as after a crash
    }
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace the settings file");
    }
    // The folder is flushed as well because the new name is stored there. The file has already
    // been replaced at this point, so trouble here does not turn the result into a failure.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);  // the rename itself reaches the disk
        close(dfd);
    }
    return true;
}

}  // namespace mt

#include "platform/backends/ini_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mt {

namespace {

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return ".";
}

// mkdir -p with mode 0700 for what it creates.
bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st{};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

IniSettingsStore::IniSettingsStore() : path_(DefaultPath()) {}
IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}

std::string IniSettingsStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + "/.config";
    return base + "/marrowtone/marrowtone.ini";
}

std::string IniSettingsStore::Escape(const std::string& s, bool is_name) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f || (is_name && (c == '=' || c == '[' || c == ']' || c == ' ' ||
                                                          c == ';' || c == '#'))) {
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

bool IniSettingsStore::Unescape(const std::string& s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\': *out += '\\'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'x': {
                if (i + 2 >= s.size()) return false;
                char hex[3] = {s[i + 1], s[i + 2], 0};
                char* end = nullptr;
                long v = std::strtol(hex, &end, 16);
                if (end != hex + 2) return false;
                *out += static_cast<char>(v);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool IniSettingsStore::Load() {
    groups_.clear();
    problems_.clear();
    struct stat st{};
    if (stat(path_.c_str(), &st) != 0 && errno == ENOENT) return true;   // first start: no file yet
    std::ifstream in(path_, std::ios::binary);
    if (!in || !S_ISREG(st.st_mode)) {
        problems_.push_back(path_ + ": cannot be read");
        return false;
    }
    std::string line, group;
    bool in_group = false;
    int lineno = 0;
    auto problem = [&](const std::string& what) {
        problems_.push_back(path_ + ":" + std::to_string(lineno) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineno;
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            if (t.back() != ']' || !Unescape(t.substr(1, t.size() - 2), &group)) {
                problem("bad group line ignored");
                in_group = false;
                continue;
            }
            groups_[group];
            in_group = true;
            continue;
        }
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
        if (!value.empty() && value.back() == '\r') value.pop_back();
        if (value.rfind("dword:", 0) == 0) {
            std::string digits = Trim(value.substr(6));
            char* end = nullptr;
            errno = 0;
            // Decimal, or hexadecimal after "0x"; a leading zero does not make a hand-typed
            // "0500" octal.
            const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
            const char* number = digits.c_str() + (hex ? 2 : 0);
            const bool starts_with_digit =
                hex ? std::isxdigit(static_cast<unsigned char>(*number)) : std::isdigit(static_cast<unsigned char>(*number));
            unsigned long long v = std::strtoull(number, &end, hex ? 16 : 10);
            if (!starts_with_digit || *end != 0 || errno != 0 || v > 0xFFFFFFFFull) {
                problem("value of " + name + " is not a 32-bit number; ignored");
                continue;
            }
            groups_[group][name] = static_cast<uint32_t>(v);
        } else if (value.rfind("string:", 0) == 0) {
            std::string text;
            if (!Unescape(value.substr(7), &text)) {
                problem("value of " + name + " has a bad escape; ignored");
                continue;
            }
            groups_[group][name] = text;
        } else {
            problem("value of " + name + " has no type (dword: or string:); ignored");
        }
    }
    return true;
}

bool IniSettingsStore::Save() {
    ++saves_;
    problems_.clear();
    std::ostringstream text;
    text << "; Marrowtone settings. Written by the program when it closes.\n";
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
    const std::string dir = DirOf(path_);
    auto fail = [&](const std::string& what) {
        problems_.push_back(path_ + ": " + what + ": " + std::strerror(errno));
        return false;
    };
    if (!MakeDirs(dir)) return fail("cannot create folder " + dir);
    std::string tmp = path_ + ".tmp.XXXXXX";
    int fd = mkstemp(tmp.data());   // mode 0600
    if (fd < 0) return fail("cannot create temporary file");
    if (!WriteAll(fd, text.str()) || fsync(fd) != 0) {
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
        return false;   // the temporary file stays, as after a crash
    }
    if (rename(tmp.c_str(), path_.c_str()) != 0) {
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace the settings file");
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);   // the rename itself reaches the disk
        close(dfd);
    }
    return true;
}

}  // namespace mt

/*
 * Launches other programs with posix_spawn and measures them from outside, by wall clock, kernel
 * CPU counters or the appearance of a window. A child gets an edited copy of this process's
 * environment, and its pid is then either waited for to the end or passed to a helper that stops
 * and reaps it. Display keeps an X server alive for as long as the object lives, and its name
 * reaches later children through DISPLAY, so Start must succeed before a window can be timed.
 * Failures come back as -1 or false, not as exceptions.
 */
#include "bench_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace mt::bench {

namespace {

// Steady clock, so a change of the system time cannot distort an interval; only differences
// between two calls mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The environment with `set` entries ("NAME=value") replacing their names and
// the names in `drop` removed.
std::vector<std::string> Environment(const std::vector<std::string>& set, const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::string name = s.substr(0, s.find('='));
        bool skip = false;
        for (const std::string& d : drop) skip |= name == d;
        // Entries of `set` are cut at '=' before comparing, while those of `drop` are bare names:
        // with "DISPLAY=:5" in `set`, an inherited "DISPLAY=:0" is left out here and the new entry
        // appended below.
        for (const std::string& v : set) skip |= name == v.substr(0, v.find('='));
        if (!skip) env.push_back(s);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// The pointers lead into the strings of `v`, which must stay alive and unchanged while they are
// used; the closing null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (std::string& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Starts a program with stdout to `out` (a path) and stderr to /dev/null; -1 on failure.
int Spawn(std::vector<std::string> argv, const char* program, std::vector<std::string> env,
          const char* out = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, getenv("MT_BENCH_STDERR") ? getenv("MT_BENCH_STDERR") : "/dev/null",
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> a = Pointers(argv), e = Pointers(env);
    pid_t pid = -1;
    // Returns an error number instead of setting errno, so zero is the only success.
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

double CpuOf(const rusage& ru) {
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Ends a program started here: SIGTERM, then SIGKILL after 5 s.
void End(int pid) {
    kill(pid, SIGTERM);
    // 500 polls of 10 ms make the 5 s; the waitpid that sees the exit also reaps the child.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// utime + stime of a running process, in seconds, from /proc/<pid>/stat.
double ProcessCpu(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    // The command name stands in parentheses and may itself hold spaces or ')', so fields are
    // counted from the last ')'. Skipping two characters lands on field 3, the state.
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    // The fields are in clock ticks: at 100 ticks per second, 150 + 50 gives 2.0 s.
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A runtime folder of the station's own (0700), so that nothing another program
// left in a shared one (an instance socket) can stand in its way.
std::string RuntimeDir() {
    static const std::string dir = [] {
        // Static, because the captureless exit handler still reads the path when the process ends.
        static char tmpl[] = "/tmp/mt-bench-runtime-XXXXXX";
        if (!mkdtemp(tmpl)) return std::string("/tmp");
        std::atexit([] { std::filesystem::remove_all(tmpl); });
        return std::string(tmpl);
    }();
    return "XDG_RUNTIME_DIR=" + dir;
}

std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

}  // namespace

RunResult Run(const std::vector<std::string>& argv, const char* program) {
    RunResult r;
    const double t0 = Now();
    const int pid = Spawn(argv, program, Environment({}, {}));
    if (pid < 0) return r;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.wall = Now() - t0;
    r.cpu = CpuOf(ru);
    // Death by a signal is reported the way a shell does it: SIGKILL (9) gives 137.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

Display::~Display() {
    // The guard matters: kill with pid -1 would signal every process this user may signal.
    if (pid_ > 0) End(pid_);
}

bool Display::Start() {
    // Xvfb picks a free display number itself and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> a = Pointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the read below sees end of file if Xvfb dies before
    // writing, instead of blocking forever.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    // Stored before the read, so the destructor stops the server even when no number arrives.
    pid_ = pid;
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) return false;
    // atoi drops the newline after the number: "99\n" becomes ":99".
    name_ = std::to_string(std::atoi(buf));
    name_.insert(name_.begin(), ':');
    return true;
}

double SecondsToWindow(const Display& display, const std::vector<std::string>& argv, const char* program,
                       const std::string& title) {
    const std::vector<std::string> env =
        Environment({"DISPLAY=" + display.Name(), RuntimeDir()}, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"});
    const std::string info = "/tmp/mt-bench-xwininfo-" + std::to_string(getpid());
    const double t0 = Now();
    const int pid = Spawn(argv, program, env);
    if (pid < 0) return -1;
    double seconds = -1;
    while (Now() - t0 < 30) {
        // Each probe truncates the file first, so an earlier answer is never read again.
        const int w = Spawn({"xwininfo", "-display", display.Name(), "-name", title}, "xwininfo", env, info.c_str());
        int status = 0;
        if (w > 0) waitpid(w, &status, 0);
        // xwininfo also succeeds for a window that exists but is not yet mapped, hence the search
        // for its map state.
        if (w > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            Slurp(info).find("IsViewable") != std::string::npos) {
            seconds = Now() - t0;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {  // it ended without a window
            std::fprintf(stderr, "%s ended (status %d) without a window\n", program, status);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::remove(info.c_str());
    End(pid);
    return seconds;
}

double CorePercent(const Display* display, const std::vector<std::string>& argv, const char* program, double speed,
                   double warmup, double seconds) {
    const std::vector<std::string> env =
        display ? Environment({"DISPLAY=" + display->Name(), RuntimeDir()}, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
                : Environment({"QT_QPA_PLATFORM=offscreen", RuntimeDir()}, {"DISPLAY", "WAYLAND_DISPLAY"});
    const int pid = Spawn(argv, program, env);
    if (pid < 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    const double c0 = ProcessCpu(pid), t0 = Now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = ProcessCpu(pid), t1 = Now();
    int status = 0;
    // Zero means still running; an ended child that has not been reaped keeps its /proc entry, so
    // the readings alone would not show it.
    const bool ran = waitpid(pid, &status, WNOHANG) == 0;
    End(pid);
    if (!ran || c0 < 0 || c1 < 0) return -1;
    // Wall time multiplied by speed is seconds of audio: 0.5 CPU seconds over 10 s at speed 5 is 1
    // percent.
    return 100 * (c1 - c0) / ((t1 - t0) * speed);
}

}  // namespace mt::bench

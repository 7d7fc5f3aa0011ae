/*
 * Starts the command line program in a child process and collects its exit code, standard output
 * and standard error. A thread feeds standard input through a pipe while the parent drains the
 * pseudo-terminal, if one is used, so neither side blocks on a full buffer. Output that goes to
 * files is read back after the child has ended, before the temporary folder that holds them is
 * removed.
 */
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace mt::test {

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a huge range of addresses for its shadow memory, so a program built
// with it could not start under an address-space limit.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdin_text) {
    CliRun how;
    how.stdin_text = stdin_text;
    return RunCli(args, how);
}

// If the pipe or the pseudo-terminal cannot be created, the default result with exit code -1 is
// returned.
CliResult RunCli(const std::vector<std::string>& args, const CliRun& how) {
    TempDir io;
    std::string out = how.stdout_path.empty() ? io.File("stdout") : how.stdout_path, err = io.File("stderr");
    // Standard input is a pipe, as in "cat file | marrowtone-cli ... -".
    int feed[2];
    if (pipe(feed) != 0) return {};
    int master = -1, slave = -1;
    if (how.terminal) {
        termios raw{};
        cfmakeraw(&raw);  // no translation: the bytes as the program wrote them
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        // A write end left open in the child would keep its own standard input from reaching end
        // of file.
        close(feed[1]);
        int fi = feed[0], fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fo = how.terminal              ? slave
                 : how.stdout_path.empty() ? open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                           : open(out.c_str(), O_WRONLY);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        if (how.terminal) close(master);
        if (how.memory_limit_mb > 0 && !kSanitized) {
            rlimit limit{rlim_t(how.memory_limit_mb) << 20, rlim_t(how.memory_limit_mb) << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::string exe = std::string(MT_BINARY_DIR) + "/src/apps/cli/marrowtone-cli";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached when execv fails; _exit leaves without running the cleanup of the test process
        // that was forked.
        _exit(127);
    }
    // With this copy closed, a write fails once the child stops reading, which ends the writer
    // thread.
    close(feed[0]);
    std::thread writer([&] {
        signal(SIGPIPE, SIG_IGN);  // the program may stop reading early
        const char* p = how.stdin_text.data();
        size_t left = how.stdin_text.size();
        while (left > 0) {
            ssize_t n = write(feed[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= size_t(n);
        }
        close(feed[1]);
    });
    CliResult r;
    if (how.terminal) {
        // While the parent holds the slave open, reading the master would not end after the child
        // exits.
        close(slave);
        char buf[4096];
        while (true) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // EIO once the program has closed the terminal
            r.out.append(buf, size_t(n));
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    writer.join();
    // A child killed by a signal is reported as a shell does it: signal 11 gives 139.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!how.terminal && how.stdout_path.empty()) r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/mt-cli-XXXXXX";
    path = mkdtemp(tmpl);
}

TempDir::~TempDir() {
    // Passing an error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace mt::test

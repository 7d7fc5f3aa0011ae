// Runs marrowtone-cli as a separate process and captures its exit code and output.
#pragma once
#include <string>
#include <vector>

namespace mt::test {

struct CliResult {
    int exit_code = -1;
    std::string out, err;
};

struct CliRun {
    std::string stdin_text;
    std::string stdout_path;  // standard output goes here instead of being captured
    bool terminal = false;    // standard output is a pseudo-terminal (captured)
    int memory_limit_mb = 0;  // address-space limit of the process (not under sanitizers)
};

// Arguments are passed without a shell; stdin_text is fed to standard input.
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdin_text = "");
CliResult RunCli(const std::vector<std::string>& args, const CliRun& how);
// A fresh temporary folder for one test, removed by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
    std::string File(const std::string& name) const { return path + "/" + name; }
};

}  // namespace mt::test

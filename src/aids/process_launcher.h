// Starting another program (the hand-held logger after an export). The program
// and its arguments are passed as a list and never through a shell. The Qt
// station starts it with QProcess; the CLI and tests record the request.
#pragma once
#include <string>
#include <vector>

namespace mt {

class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is the program. Returns true when the program was started.
    virtual bool Start(const std::vector<std::string>& argv, const std::string& working_dir) = 0;
};

class RecordingLauncher : public ProcessLauncher {
  public:
    struct Launch {
        std::vector<std::string> argv;
        std::string working_dir;
    };
    bool Start(const std::vector<std::string>& argv, const std::string& working_dir) override {
        launches.push_back({argv, working_dir});
        return succeed;
    }
    std::vector<Launch> launches;
    bool succeed = true;
};

}  // namespace mt

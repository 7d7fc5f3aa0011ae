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
    // argv[0] is the program. Returns true when the program was started; otherwise
    // `error` (when given) says why, in words ("no such program").
    virtual bool Start(const std::vector<std::string>& argv, const std::string& working_dir,
                       std::string* error = nullptr) = 0;
};

class RecordingLauncher : public ProcessLauncher {
  public:
    struct Launch {
        std::vector<std::string> argv;
        std::string working_dir;
    };
    bool Start(const std::vector<std::string>& argv, const std::string& working_dir,
               std::string* error = nullptr) override {
        launches.push_back({argv, working_dir});
        if (!succeed && error) *error = failure;
        return succeed;
    }
    std::vector<Launch> launches;
    bool succeed = true;
    std::string failure = "no such program";  // the reason given while succeed is false
};

}  // namespace mt

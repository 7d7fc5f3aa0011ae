// Starting another program (the logger after an export) with QProcess: the
// program and its arguments as a list, never through a shell, detached so that it
// outlives nothing of ours.
#pragma once
#include "aids/process_launcher.h"

namespace mt::ui {

class QtProcessLauncher : public ProcessLauncher {
  public:
    bool Start(const std::vector<std::string>& argv, const std::string& working_dir,
               std::string* error = nullptr) override;
};

}  // namespace mt::ui

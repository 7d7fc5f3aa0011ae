// Whole programs as a user runs them, for the benchmarks that time them: a run
// with its CPU time from the kernel's own counters, a display of its own (Xvfb),
// and a station window watched on it.
#pragma once
#include <string>
#include <vector>

namespace mt::bench {

struct RunResult {
    int exit_code = -1;
    double wall = 0, cpu = 0;  // seconds; cpu is user + system of the process
};

// Runs `program` (a path, or a name looked up on PATH) with argv (argv[0] first),
// its output thrown away (its standard error appended to the file
// $MT_BENCH_STDERR names, when set, as for every program started here).
RunResult Run(const std::vector<std::string>& argv, const char* program);

// An Xvfb server on a free display number, stopped by the destructor.
class Display {
  public:
    ~Display();
    bool Start();
    const std::string& Name() const { return name_; }  // ":N"

  private:
    int pid_ = -1;
    std::string name_;
};

// Starts the program on the display and returns the seconds until a window
// named `title` is viewable (-1 if none within 30 s); the program is ended.
double SecondsToWindow(const Display& display, const std::vector<std::string>& argv, const char* program,
                       const std::string& title);

// CPU per second of audio, in percent of one core, of a program that plays audio
// at `speed` times real time: measured from the process's own counters
// (/proc/<pid>/stat) over `seconds` of wall time after `warmup` seconds. On the
// display, or offscreen when display is null. -1 if it did not run.
double CorePercent(const Display* display, const std::vector<std::string>& argv, const char* program, double speed,
                   double warmup, double seconds);

}  // namespace mt::bench

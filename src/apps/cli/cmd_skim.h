// marrowtone-cli skim: every signal of a recording decoded at once, the stations
// calling CQ spotted in the DX-cluster format.
#pragma once
#include <string>

namespace CLI {
class App;
}

namespace mt::cli {

struct SkimCommandOptions {
    std::string file;
    double dial_khz = 0;
    std::string mycall = "NOCALL";
    std::string modes = "BPSK31,BPSK63,RTTY,CW";
    bool json = false;
    int threads = 0;     // 0: the machine's cores
    std::string listen;  // [ADDR:]PORT, "" serves nothing
    int max_receivers = 64;
};

CLI::App* AddSkimCommand(CLI::App& app, SkimCommandOptions* o);
int RunSkim(const SkimCommandOptions& o);

}  // namespace mt::cli

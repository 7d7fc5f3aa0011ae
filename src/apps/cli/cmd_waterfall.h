// marrowtone-cli waterfall: the picture the station's waterfall draws for a
// recording, as a PNG file.
#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace mt::cli {

struct WaterfallOptions {
    std::string in;         // WAV or FLAC, any rate and channel count
    std::string out;        // the PNG to write
    int zoom = 1;           // 0 "&Normal" .. 2 "x&4", 3 the finest (8192 points)
    int speed = 1;          // 0 "&Half" .. 3 "x&3"
    int threshold_db = 10;  // 0..80
    int range_db = 75;      // 0..80, used with no_avc
    bool no_avc = false;
    std::vector<std::string> channels;  // MODE[:SUBMODE]@HZ, up to ten; the first is active
};

// Registers the "waterfall" subcommand and its options on app.
CLI::App* AddWaterfallCommand(CLI::App& app, WaterfallOptions* o);

// Renders the recording: one picture row per waterfall line, oldest at the top,
// then the 14-row scale strip with the channels' marks. The picture is as wide
// as a line (every bin of the zoom). The PNG appears under o.out only when
// complete. Returns 0, 1 for a file that cannot be read or written, 2 for a bad
// option value (the message names the file or the value).
int RunWaterfall(const WaterfallOptions& o);

}  // namespace mt::cli

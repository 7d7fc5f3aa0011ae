// RTTY against the peer (minimodem, run as a black box) on the same noisy files:
// an over from our transmitter and one from the peer's, each with 8 s of band
// noise before and after it, at -8, -6 and -4 dB (2500 Hz), several seeds. Both
// receivers decode the same WAV file; the whole printout is scored (character
// error rate against the sent text, the spaces around it taken off). Ours runs
// with the squelch at 50, as an operator runs it, and off. Prints a table;
// asserts nothing.
//
//   rtty_peer_compare [seeds]
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/modes.h"
#include "engine/channel.h"
#include "headless/headless_station.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace {

const std::string kText = "CQ CQ DE DL1ABC DL1ABC PSE K RST 599 QTH BERLIN NAME HANS 73 TU";
constexpr int kPad = 8 * 8000;

bool WriteWav(const std::string& path, const std::vector<int16_t>& s) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = sf_write_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
    return n == sf_count_t(s.size());
}

std::vector<int16_t> ReadWav(const std::string& path) {
    SF_INFO info{};
    std::vector<int16_t> out;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f || info.channels != 1) return out;
    short buf[4096];
    for (sf_count_t n; (n = sf_read_short(f, buf, 4096)) > 0;) out.insert(out.end(), buf, buf + n);
    sf_close(f);
    return out;
}

std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<int16_t> OurOver() {
    mt::HeadlessStation tx;
    tx.SetMode(tx.Active(), mt::ModeRtty, mt::SubRttyHam45_170);
    std::vector<int16_t> played;
    tx.Transmit(mt::test::U16(kText), &played, 600);
    return played;
}

std::vector<int16_t> PeerOver(const std::string& dir) {
    const std::string wav = dir + "/peer-tx.wav";
    Run("printf '%s' '" + kText + "' | minimodem --tx -q -R 8000 rtty -f '" + wav + "' 2>/dev/null");
    return ReadWav(wav);
}

std::u16string Ours(const std::vector<int16_t>& x, bool squelch) {
    mt::HeadlessStation rx;
    rx.SetMode(rx.Active(), mt::ModeRtty, mt::SubRttyHam45_170);
    rx.Active()->SquelchOn = squelch;
    rx.Active()->SquelchLevel = 50;
    rx.Receive(x);
    return rx.ReceivedText(0);
}

std::u16string Peer(const std::string& wav) {
    return mt::test::U16(Run("minimodem --rx -q -R 8000 -M 1585 -S 1415 rtty -f '" + wav + "' 2>/dev/null"));
}

double Score(const std::u16string& got) {
    return mt::test::CharErrorRate(mt::test::U16(kText), mt::test::Trimmed(got));
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (Run("command -v minimodem").empty()) {
        std::fprintf(stderr, "minimodem is not installed\n");
        return 1;
    }
    char dir_template[] = "/tmp/mt-rtty-peer-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (!dir) return 1;
    const std::vector<int16_t> sources[2] = {OurOver(), PeerOver(dir)};
    const char* names[2] = {"ours", "the peer's"};
    std::printf("| signal | SNR | ours, squelch 50 | ours, squelch off | the peer |\n|---|---|---|---|---|\n");
    for (int src = 0; src < 2; ++src) {
        for (double snr : {-8.0, -6.0, -4.0}) {
            double ours = 0, off = 0, peer = 0;
            for (int s = 1; s <= seeds; ++s) {
                std::vector<int16_t> x(kPad, 0);
                for (int16_t v : sources[src]) x.push_back(int16_t(v / 8));
                x.resize(x.size() + kPad, 0);
                mt::test::AddNoise(x, snr, uint32_t(s), kPad, x.size() - kPad);
                const std::string wav = std::string(dir) + "/rx.wav";
                if (!WriteWav(wav, x)) return 1;
                ours += Score(Ours(ReadWav(wav), true));
                off += Score(Ours(ReadWav(wav), false));
                peer += Score(Peer(wav));
            }
            std::printf("| %s | %.0f dB | %.1f %% | %.1f %% | %.1f %% |\n", names[src], snr, 100 * ours / seeds,
                        100 * off / seeds, 100 * peer / seeds);
            std::fflush(stdout);
        }
    }
    Run(std::string("rm -rf '") + dir + "'");
    return 0;
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "aids/utf.h"
#include "apps/cli/commands.h"
#include "apps/cli/demo_stations.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "common/modes.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"
#include "platform/backends/text_codec.h"

namespace mt::cli {

namespace {

std::u16string Trim(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\n' || s[b] == u'\r')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\n' || s[e - 1] == u'\r')) --e;
    return s.substr(b, e - b);
}

std::string Cell(const std::u16string& s, size_t width) {
    std::u16string t = s;
    for (auto& c : t)
        if (c < 32) c = u' ';
    if (t.size() > width) t = t.substr(0, width - 3) + u"...";
    std::string out = Utf8FromUtf16(t);
    return out + std::string(width > t.size() ? width - t.size() : 0, ' ');
}

struct Transmitted {
    DemoStation station;
    std::vector<int16_t> samples;
};

}  // namespace

int RunDemo(const DemoOptions& o) {
    std::string error;
    // Each station transmits on its own station object, as separate operators would.
    std::vector<Transmitted> sent;
    for (const DemoStation& s : DemoStations()) {
        HeadlessStation tx;
        ChannelSettings c;
        c.mode = {s.mode, s.submode};
        c.freq_hz = s.freq_hz;
        if (!SetUpActiveChannel(tx, c, &error)) return Fail(kExitRuntime, error);
        if (!HasModem(tx.Active())) continue;  // a mode this build does not have yet
        Transmitted t{s, {}};
        std::u16string text = DecodeText(s.text);
        if (!tx.Transmit(text, &t.samples, 300))
            return Fail(kExitRuntime, std::string("demo station failed: ") + s.text);
        sent.push_back(std::move(t));
    }
    if (sent.empty()) return Fail(kExitRuntime, "no modem is available");

    // One passband: every signal starts half a second in, summed, then noise.
    const size_t lead = 4000;
    size_t length = 0;
    // The band goes on (with its noise) for a while after the last station, as on the air.
    for (const auto& t : sent) length = std::max(length, lead + t.samples.size() + 6 * 8000);
    std::vector<int32_t> sum(length, 0);
    double power = 0;
    for (const auto& t : sent) {
        for (size_t i = 0; i < t.samples.size(); ++i) sum[lead + i] += t.samples[i];
        size_t b, e;
        KeyedRange(t.samples, &b, &e);
        power += MeanPower(t.samples, b, e);
    }
    power /= double(sent.size());
    int32_t peak = 1;
    for (int32_t v : sum) peak = std::max(peak, std::abs(v));
    // The mix keeps headroom for the noise: its deviation stays below 32767/5.
    double sigma = std::sqrt(power / std::pow(10.0, o.snr_db / 10.0) * 4000.0 / 2500.0);
    double scale = std::min({1.0, 24000.0 / peak, 32767.0 / 5.0 / sigma});
    std::vector<int16_t> band(length);
    for (size_t i = 0; i < length; ++i) band[i] = int16_t(std::lround(sum[i] * scale));
    AddWhiteNoise(band, power * scale * scale, o.snr_db, o.seed);

    HeadlessStation rx;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (i > 0 && !rx.NewChannel()) return Fail(kExitRuntime, "cannot open channel " + std::to_string(i));
        const DemoStation& s = sent[i].station;
        ChannelSettings c;
        c.mode = {s.mode, s.submode};
        c.freq_hz = s.freq_hz;
        // PSK channels with their squelch on, as an operator on a busy band would; the
        // other receivers print what they make of the noise around a transmission.
        c.squelch_on = s.mode == ModePsk;
        if (!SetUpActiveChannel(rx, c, &error))
            return Fail(kExitRuntime, "channel " + std::to_string(i) + ": " + error);
    }
    rx.Receive(band);

    std::printf("%zu stations, %.1f s of audio, SNR %.1f dB in 2500 Hz per station, seed %u; squelch on for PSK\n\n",
                sent.size(), double(length) / 8000.0, o.snr_db, o.seed);
    std::printf("%-3s %-22s %-7s %-34s %-34s %s\n", "ch", "mode", "Hz", "sent", "received", "CER");
    double total = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        const DemoStation& s = sent[i].station;
        std::u16string want = DecodeText(s.text);
        std::u16string got = Trim(rx.ReceivedText(int(i)));
        double cer = StretchErrorRate(want, got);
        total += cer;
        const std::string name = ModeChoiceName(s.mode, s.submode);
        std::printf("%-3zu %-22s %-7d %s %s %5.1f%%\n", i, name.c_str(), s.freq_hz, Cell(want, 34).c_str(),
                    Cell(got, 34).c_str(), 100.0 * cer);
    }
    std::printf("\nCER: edit distance between the sent text and the best-matching stretch of the received\n"
                "text, over the sent length. Mean %.1f%%.\n",
                100.0 * total / double(sent.size()));
    return kExitOk;
}

}  // namespace mt::cli

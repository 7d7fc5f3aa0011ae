#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "apps/cli/audio_files.h"
#include "apps/cli/commands.h"
#include "apps/cli/mode_names.h"
#include "apps/cli/station_setup.h"
#include "apps/cli/text_codec.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"

namespace mt::cli {

namespace {

bool ReadTextFile(const std::string& path, std::string* bytes, std::string* error) {
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        *bytes = ss.str();
        return true;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        *error = path + ": cannot open text file";
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) {
        *error = path + ": read error";
        return false;
    }
    return true;
}

}  // namespace

int RunEncode(const EncodeOptions& o) {
    std::string error;
    std::optional<ModeChoice> mode = ResolveMode(o.mode, o.submode, &error);
    if (!mode) return Fail(kExitUsage, error);

    std::string bytes = o.text;
    if (o.has_text_file && !ReadTextFile(o.text_file, &bytes, &error)) return Fail(kExitRuntime, error);
    std::u16string text = DecodeText(bytes);

    HeadlessOptions ho;
    ho.device_rate = o.rate;
    ho.tx_ppm = o.tx_ppm;
    ho.tx_delay_ms = o.tx_delay_ms;
    ho.tx_tail_ms = o.tx_tail_ms;
    ho.volume_percent = o.volume;
    HeadlessStation hs(ho);
    Channel* ch = hs.Active();
    if (!ch) return Fail(kExitRuntime, "cannot create a channel");
    ch->RxFreq = ch->TxFreq = o.freq_hz * 16;
    ch->Reverse = o.reverse ? 1 : 0;
    ch->RsidTx = o.rsid ? 1 : 0;
    ApplyCwOptions(ch, o.cw);
    hs.SetMode(ch, mode->mode, mode->submode);
    if (!HasModem(ch)) return Fail(kExitRuntime, "mode " + ModeDisplayName(mode->mode) + " cannot transmit");

    std::vector<int16_t> samples;
    if (!hs.Transmit(text, &samples)) return Fail(kExitRuntime, "the transmission did not end by itself");
    if (o.has_snr) {
        size_t b, e;
        KeyedRange(samples, &b, &e);
        AddNoiseWithHeadroom(samples, b, e, o.snr_db, o.seed, o.rate);
    }
    if (!WriteWavAtomically(o.out, samples, o.rate, &error)) return Fail(kExitRuntime, error);
    return kExitOk;
}

}  // namespace mt::cli

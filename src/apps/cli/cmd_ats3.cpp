/*
 * Adds the ats3 subcommand and carries it out: it checks the options, turns the test or frequency
 * request into four command bytes, and lets the real audio engine play the burst into a sound
 * device kept in memory, whose samples become the WAV file. The engine parts must be wired up and
 * initialised before the burst is sent, and are closed and released before the file is written.
 */
#include "apps/cli/cmd_ats3.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "apps/cli/commands.h"
#include "audio/snd_modem.h"
#include "dsp/fixed.h"
#include "engine/station.h"
#include "headless/headless_station.h"
#include "platform/backends/audio_files.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/memory_sound.h"
#include "trx/ats3.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"

namespace mt::cli {

namespace {

// Goes into the engine's settings and the WAV header alike; if the two differed, the tones would
// play back at the wrong pitch.
constexpr int kRate = 8000;
// Errors name the command, as the shared error line of the CLI prints them.
int Error(int code, const std::string& message) { return Fail(code, "ats3: " + message); }

}  // namespace

// The parser writes straight into *o, so it must live until parsing is over. The range of --offset
// is not checked here, and giving neither --test nor --set-frequency also passes; RunAts3 refuses
// both.
CLI::App* AddAts3Command(CLI::App& app, Ats3Options* o) {
    CLI::App* cmd = app.add_subcommand("ats3", "Write a stand-alone ATS3 control burst into a WAV file");
    CLI::Option* test = cmd->add_flag("--test", o->test, "The link test command");
    CLI::Option* freq =
        cmd->add_option("--set-frequency", o->set_frequency, "Set the dial frequency, kHz (up to 3 decimals)");
    test->excludes(freq);
    cmd->add_option("--code", o->code, "Line code")->check(CLI::IsMember({"bell202", "manchester"}));
    cmd->add_option("--offset", o->offset_hz, "ATS3 audio offset in Hz (200 to 2000)");
    cmd->add_option("--preamble", o->preamble_ms, "Lead-in tone, ms")->check(CLI::Range(0, 500));
    cmd->add_option("--postamble", o->postamble_ms, "Lead-out tone, ms")->check(CLI::Range(0, 500));
    cmd->add_option("--out", o->out, "Output WAV file")->required();
    return cmd;
}

int RunAts3(const Ats3Options& o) {
    // Equal sides mean that both were given (true == true) or neither (false == false).
    if (o.test == !o.set_frequency.empty()) return Error(kExitUsage, "give either --test or --set-frequency KHZ");
    if (o.code != "bell202" && o.code != "manchester")
        return Error(kExitUsage, "--code " + o.code + ": use bell202 or manchester");
    // NaN fails both comparisons, so only isfinite catches it.
    if (!std::isfinite(o.offset_hz) || o.offset_hz < 200.0 || o.offset_hz > 2000.0) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", o.offset_hz);
        return Error(kExitUsage, std::string("--offset ") + value + ": must be 200 to 2000 Hz");
    }
    for (auto [name, ms] : {std::pair{"--preamble", o.preamble_ms}, std::pair{"--postamble", o.postamble_ms}})
        if (ms < 0 || ms > 500)
            return Error(kExitUsage, std::string(name) + " " + std::to_string(ms) + ": must be 0 to 500 ms");
    if (o.out.empty()) return Error(kExitUsage, "--out FILE is needed");
    uint8_t data[4];
    int command = Ats3CmdTest;
    if (o.test) {
        for (int i = 0; i < 4; ++i) data[i] = kAts3TestData[i];
    } else {
        command = Ats3CmdSetFrequency;
        if (!TrxDialFrequencyBytes(o.set_frequency, data))
            return Error(kExitUsage, "--set-frequency " + o.set_frequency +
                                         ": not a dial frequency in kHz (up to 99999.999, at most 3 decimals)");
    }

    // The real audio engine on an in-memory sound card, with the burst's settings.
    sine_table_build();
    StderrHost host;
    MemorySettingsStore settings;
    settings.SetDword("SampleRate", "SampleRate", kRate);
    MemorySoundDevice device;
    Station station;
    SndModem snd;
    TrxCtrl trx;
    station.host = &host;
    station.Snd = &snd;
    station.Trx = &trx;
    SndInit(&snd, &host, &station, kMaxChannels, nullptr, &device, &settings);
    TrxCtrlInit(&trx, nullptr, &host, nullptr);
    trx.Type = o.code == "manchester" ? TrxAts3Manchester : TrxAts3Bell202;
    // Held in sixteenths of a hertz, rounded to nearest: 1000 Hz gives 16000, and 300.1 Hz gives
    // 4802 (4801.6 + 0.5, cut).
    trx.Ats3FreqOffset = static_cast<int>(o.offset_hz * 16 + 0.5);
    trx.Ats3Preamble = o.preamble_ms;
    trx.Ats3Postamble = o.postamble_ms;
    const int sent = Ats3SendBurst(&trx, &snd, command, data, 4);
    // The engine closes the output and reopens the input once the burst has played.
    while (snd.OutputDevice && SndPumpEvents(&snd) > 0) {}
    // Taken before SndCloseOutput, so it tells whether the engine itself closed the output; if the
    // events ran out first, the burst did not finish and counts as a failure.
    const bool played = sent && !snd.OutputDevice;
    SndCloseOutput(&snd);
    SndCloseInput(&snd, 1);
    TrxCtrlRelease(&trx);
    SndRelease(&snd);
    if (!played) return Error(kExitRuntime, "the burst could not be played");

    std::string error;
    if (!WriteWavFile(o.out, device.Output(), kRate, &error)) return Error(kExitRuntime, error);
    return 0;
}

}  // namespace mt::cli

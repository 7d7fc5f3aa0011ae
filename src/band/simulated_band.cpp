#include "band/simulated_band.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/modes.h"
#include "headless/channel_sim.h"
#include "headless/headless_station.h"

namespace mt {

namespace {

constexpr float kNoiseSigma = 300.0f;  // 16-bit units, flat to half the rate
constexpr double kEchoSnrDb = 15;      // the station's own over as it comes back
constexpr double kEchoDelaySeconds = 1.0;

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

// Entries follow the field order of BandStation: in the first, 1500 is the frequency in Hz, 16 the
// level in dB and the 0 before the texts the CW speed. A text without "#" is repeated unchanged
// each time its turn comes.
std::vector<BandStation> DefaultBandStations() {
    return {
        {ModePsk,
         SubBpsk31,
         1500,
         16,
         "EA3XYZ",
         false,
         0,
         {"CQ CQ CQ DE EA3XYZ EA3XYZ PSE K\n",
          "QSO NR # TNX FER CALL, UR RST 599 599, NAME JOSE QTH BARCELONA. HW CPY? BTU DE EA3XYZ K\n",
          "RIG IS 50W INTO A DIPOLE AT 12M, WX SUNNY 24C. 73 ES GUD DX DE EA3XYZ SK\n"}},
        {ModePsk,
         SubBpsk63,
         800,
         12,
         "OK1RRA",
         false,
         0,
         {"CQ DX CQ DX DE OK1RRA OK1RRA K\n", "OK1RRA QSL # VIA BUREAU, 73 AND GOOD LUCK IN THE CONTEST\n"}},
        {ModeRtty,
         SubRttyHam45_170,
         2150,
         18,
         "DL2QQ",
         false,
         0,
         {"RYRYRY CQ TEST DE DL2QQ DL2QQ TEST\n", "DL2QQ 599 # 599 # BK\n"}},
        {ModeCw, 0, 1100, 15, "G4XYZ", false, 20, {"CQ CQ DE G4XYZ G4XYZ K ", "TU 5NN # TEST G4XYZ "}},
        {ModeMfsk16,
         0,
         2550,
         10,
         "VK2XX",
         true,
         0,
         {"VK2XX here with MFSK16, greetings from Sydney, serial #\n",
          "Antenna is a vertical on the roof, 100 watts. 73 de VK2XX\n"}},
        {ModeOlivia, SubOlivia8_250, 600, 6, "JA1ZZ", false, 0, {"CQ CQ de JA1ZZ JA1ZZ OLIVIA k\n"}},
        {ModePsk,
         SubQpsk31,
         1850,
         14,
         "F5AB",
         false,
         0,
         {"F5AB de F5AB testing QPSK31, block #, the quick brown fox jumps over the lazy dog\n"}},
        {ModeThrob, SubThrob2, 3000, 16, "LU1DX", false, 0, {"THROB DE LU1DX #\n"}},
    };
}

SimulatedBand::SimulatedBand(std::vector<BandStation> stations, uint32_t seed, int rate)
    : stations_(std::move(stations)), on_air_(stations_.size()), rng_(seed), rate_(rate == 11025 ? 11025 : 8000) {
    // Noise deviation such that its power in 2500 Hz is what kNoiseSigma gives at 8000/s.
    sigma_ = kNoiseSigma;
    for (size_t i = 0; i < stations_.size(); ++i) {
        HeadlessOptions o;
        o.device_rate = rate_;
        o.keep_traffic = false;  // the band's stations only transmit
        on_air_[i].tx = std::make_unique<HeadlessStation>(o);
        Channel* ch = on_air_[i].tx->Active();
        on_air_[i].tx->SetMode(ch, stations_[i].mode, stations_[i].submode);
        if (stations_[i].cw_wpm > 0) ch->CwTxSpeed = stations_[i].cw_wpm;
        ch->RsidTx = stations_[i].rsid ? 1 : 0;
        // The first station calls at once; the others come up over the first seconds.
        on_air_[i].next_start = uint64_t((i == 0 ? 0.5 : Uniform(1.0, 8.0)) * rate_);
    }
}

SimulatedBand::~SimulatedBand() = default;

double SimulatedBand::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

// The gain that puts an over's keyed part at snr_db over the band noise in 2500 Hz.
double SimulatedBand::GainFor(const std::vector<int16_t>& over, double snr_db) const {
    size_t b = 0, e = 0;
    KeyedRange(over, &b, &e);
    const double power = e > b ? MeanPower(over, b, e) : 0;
    // White noise spreads evenly up to rate_ / 2, so 2500 Hz holds only a share of it: at 8000
    // samples/s, 300 * 300 * 2500 / 4000 = 56250. A 10 dB station then needs a mean power of
    // 562500, about 750 RMS.
    const double noise_in_2500 = double(sigma_) * sigma_ * 2500.0 / (rate_ / 2.0);
    // A silent or empty over gets gain 0, which avoids dividing by zero.
    return power > 0 ? std::sqrt(std::pow(10.0, snr_db / 10) * noise_in_2500 / power) : 0;
}

void SimulatedBand::StartOver(size_t i) {
    OnAir& a = on_air_[i];
    const BandStation& s = stations_[i];
    if (s.texts.empty()) {
        a.next_start = UINT64_MAX;
        return;
    }
    // Texts rotate while the serial keeps counting: with three texts, the fourth over uses the
    // first text again and carries "004".
    std::string text = s.texts[size_t(a.serial) % s.texts.size()];
    char serial[16];
    std::snprintf(serial, sizeof serial, "%03d", a.serial + 1);
    // Every "#" in the over gets the same number. The loop ends because the replacement holds no
    // "#".
    for (size_t p; (p = text.find('#')) != std::string::npos;) text.replace(p, 1, serial);
    ++a.serial;
    // A little drift from over to over, at most 4 Hz away from the station's frequency.
    a.drift_hz = std::clamp(a.drift_hz + Uniform(-1.5, 1.5), -4.0, 4.0);
    Channel* ch = a.tx->Active();
    // Channel frequencies are in sixteenths of a hertz, so the drift keeps its fraction: 1500 Hz
    // with a drift of 1.5 Hz gives 24024.
    ch->TxFreq = ch->RxFreq = int(std::lround((s.freq_hz + a.drift_hz) * 16));
    std::vector<int16_t> played;
    a.tx->Transmit(Widen(text), &played, 600);
    const double gain = GainFor(played, s.snr_db);
    a.over.resize(played.size());
    for (size_t k = 0; k < played.size(); ++k) a.over[k] = float(played[k] * gain);
    // Rewinding puts the new over on the air at once: Read adds its first sample in the same pass
    // that called StartOver.
    a.pos = 0;
}

size_t SimulatedBand::Read(int16_t* dst, size_t n) {
    // An over of our own has ended: it comes back a moment later.
    if (!own_.empty()) {
        // The first Read after a Write is taken as the end of the over, so the input must not be
        // read while the station is still transmitting, or the over would be cut into pieces.
        const double gain = GainFor(own_, kEchoSnrDb);
        // One second of zeros goes ahead of the over, 8000 of them at 8000 samples/s. Whatever was
        // left of an earlier echo is discarded.
        echo_.assign(size_t(kEchoDelaySeconds * rate_), 0);
        for (int16_t v : own_) echo_.push_back(int16_t(std::lround(v * gain)));
        echo_pos_ = 0;
        own_.clear();
    }
    for (size_t k = 0; k < n; ++k, ++time_) {
        float v = noise_(rng_) * sigma_;
        for (size_t i = 0; i < on_air_.size(); ++i) {
            OnAir& a = on_air_[i];
            if (a.pos >= a.over.size() && time_ >= a.next_start) {
                StartOver(i);
                // The pause of 2 to 9 seconds counts from the end of the over. At 8000 samples/s,
                // an over of 80000 samples begun at 4000 with a 3 second pause gives 4000 + 80000
                // + 24000 = 108000.
                a.next_start = time_ + a.over.size() + uint64_t(Uniform(2.0, 9.0) * rate_);
            }
            if (a.pos < a.over.size()) v += a.over[a.pos++];
        }
        if (echo_pos_ < echo_.size()) v += echo_[echo_pos_++];
        // Strong signals can add up beyond 16 bits; clamping before the cast makes them saturate
        // instead of wrapping round.
        dst[k] = int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
    // The full count is always returned, so ClockedSoundDevice never takes the band for an input
    // that has ended.
    return n;
}

int SimulatedBand::Write(const int16_t* src, size_t n) {
    // A long over (tuning, a file) comes back with its first five minutes only.
    size_t room = size_t(300 * rate_) - std::min(own_.size(), size_t(300 * rate_));
    // The limit is 2400000 samples at 8000 samples/s. Once it is reached, room is 0 and further
    // blocks are dropped, though the call still returns 0.
    own_.insert(own_.end(), src, src + std::min(n, room));
    return 0;
}

}  // namespace mt

// The enhanced OLIVIA family receiver, in floating point. Like the standard one it
// needs no synchronisation from outside: it searches 17 trial offsets (half a tone
// spacing apart) and every block alignment and prints the best alignment once
// per block. It gains on the standard one by
//  - four spectra per symbol period instead of two (a timing error of at most an
//    eighth of a symbol),
//  - a complex mixer that puts the tones exactly on the spectrum's bins wherever
//    the channel sits,
//  - bit log-likelihoods from the tone energies over a running noise estimate
//    (a non-coherent detector's likelihood per tone, summed over the tones of
//    each bit value),
//  - a signal figure per block from each character's Walsh peak over the rms of
//    the other Walsh coefficients, scaled so that noise alone gives mean 0 and
//    deviation 1 whatever the mode,
//  - the alignment chosen on 8 to 12 blocks around the printed one instead of 4,
//    at the same delay,
//  - the printed block's characters decoded together from its tone likelihoods
//    (JointBlockDecoder).
// Deterministic for a given input (plain IEEE single and double arithmetic, no
// data-dependent order).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "modems/enhanced_olivia/joint_block_decoder.h"
#include "modems/olivia/olivia_decode_fast.h"
#include "modems/olivia/olivia_params.h"

namespace mt {

inline constexpr int kEnhOliviaPhases = 4;                    // spectra per symbol period
inline constexpr int kEnhOliviaMargin = kOliviaSearchMargin;  // bins searched either side
inline constexpr int kEnhOliviaOffsets = kOliviaOffsets;      // 17 trial offsets
inline constexpr int kEnhOliviaLanes = kOliviaLanes;          // padded to whole vectors

class EnhancedOliviaRx {
  public:
    // nullptr when the parameters are not the family's.
    static std::unique_ptr<EnhancedOliviaRx> Make(const OliviaParams& p);

    // Receive frequency (centre, 1/16 Hz), reverse flag and the figure a block
    // needs to print (far below 0: every block prints).
    void Configure(int rx_freq, bool reverse, float threshold);
    void Reset();
    // Runs the receiver over samples at 8000/s; the characters (codes 0..7
    // included) go to out, in order.
    void Process(const int16_t* samples, int count, std::vector<int>* out);

    // The figure of the last judged block (noise alone stays near 0).
    float LastFigure() const { return last_judged_; }
    const OliviaParams& Params() const { return p_; }

    // The figure a squelch level (percent) asks of a block.
    static float SquelchFigure(int level);

  private:
    explicit EnhancedOliviaRx(const OliviaParams& p);
    void Hop(std::vector<int>* out);
    void Demodulate(int phase);
    void Decode(int phase, std::vector<int>* out);
    float Figure(int L) const;
    uint64_t JointCodes(int phase, int offset, uint64_t packed);

    OliviaParams p_;
    int N_ = 0, hop_ = 0, slots_ = 0, energy_len_ = 0;
    int blocks_ = 8;          // blocks a slot keeps, around the one it prints next
    float noise_floor_ = 0;   // a character's Walsh peak ratio from noise alone
    float figure_scale_ = 0;  // from peak ratio excess to block figure

    // Mixer: tone 0 at trial offset 0 lands on bin 0, at the middle offset on bin 8.
    uint32_t mix_phase_ = 0, mix_inc_ = 0;
    int rx_freq_ = -1;
    bool reverse_ = false;
    float threshold_ = 0;
    std::vector<float> cos_table_;  // 4096 entries over one turn

    std::vector<float> ring_re_, ring_im_;  // the last N mixed samples
    int ring_pos_ = 0, hop_fill_ = 0, hop_count_ = 0;
    int zero_run_ = 0;
    std::vector<float> window_;  // the symbol shape
    std::vector<float> fft_re_, fft_im_, tw_re_, tw_im_;
    std::vector<int> bitrev_;
    std::vector<float> energy_;  // energy_len bins
    std::vector<float> expo_;    // likelihood of each bin's tone
    double noise_ = 0;           // running noise energy per bin
    bool noise_valid_ = false;
    std::vector<uint8_t> inv_gray_;
    OliviaDecodePlan plan_{};
    std::unique_ptr<JointBlockDecoder> joint_;
    std::vector<float> joint_metrics_;  // L x T: the printed block's tones
    int history_ = 0;                   // symbols of tone likelihoods a phase keeps

    // Per phase: ring of 2L symbols x b bits x lanes log-likelihoods (each symbol
    // stored twice, at pos and pos + L), its position and its silence mask; and the
    // tone log-likelihoods of every bin over the last few blocks, for the joint
    // decode of the block printed (rows of energy_len, `written` of them so far).
    struct Stream {
        std::vector<float> llr;
        int pos = 0;
        uint64_t silent = 0;
        std::vector<float> metrics;
        uint32_t written = 0;
    };
    Stream streams_[kEnhOliviaPhases];
    bool silent_now_ = false;

    // Per slot (K L of them): a ring of blocks_ entries, each the packed codes and
    // the figure of one block at every offset, and whether it was mostly digital
    // silence.
    std::vector<uint64_t> hist_codes_;  // slots x blocks x offsets
    std::vector<float> block_fig_;      // slots x blocks x offsets
    std::vector<uint8_t> hist_silent_;  // slots x blocks
    std::vector<uint8_t> hist_index_;   // slots

    int slot_ = 0, best_slot_ = 0, best_offset_ = 0;
    float best_total_ = 0;
    float last_judged_ = 0;
    bool last_was_signal_ = false;
    int rx_shift_ = 0;
};

}  // namespace mt

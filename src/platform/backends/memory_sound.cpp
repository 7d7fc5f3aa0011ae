/*
 * Acts as source and sink for the instant streams it opens, passing itself to them. The read
 * position and the output vector belong to the device, not to a stream, so a reopened input
 * continues where the last one stopped and output accumulates until TakeOutput empties it.
 */
#include "platform/backends/memory_sound.h"

#include <algorithm>
#include <cstring>

namespace mt {

void MemorySoundDevice::SetInput(std::vector<int16_t> samples) {
    input_ = std::move(samples);
    input_pos_ = 0;
}

void MemorySoundDevice::AppendInput(const std::vector<int16_t>& samples) {
    input_.insert(input_.end(), samples.begin(), samples.end());
}

std::vector<int16_t> MemorySoundDevice::TakeOutput() {
    std::vector<int16_t> out;
    out.swap(output_);
    return out;
}

void MemorySoundDevice::SetPresent(bool input, bool output) {
    has_input_ = input;
    has_output_ = output;
}

void MemorySoundDevice::FailOpen(SoundDirection dir, int code) {
    (dir == SoundDirection::Input ? fail_input_ : fail_output_) = code;
}

size_t MemorySoundDevice::Read(int16_t* dst, size_t n) {
    // One read never mixes the two sources: with 30 samples left and 160 asked for, it returns 30,
    // and the stream's next read goes to the pull function. Samples appended later take precedence
    // again.
    if (InputRemaining() == 0 && pull_) return pull_(dst, n);
    n = std::min(n, InputRemaining());
    if (n == 0) return 0;
    std::memcpy(dst, input_.data() + input_pos_, n * sizeof(int16_t));
    input_pos_ += n;
    return n;
}

int MemorySoundDevice::Write(const int16_t* src, size_t n) {
    if (n == 0) return 0;
    output_.insert(output_.end(), src, src + n);
    return 0;
}

std::unique_ptr<SoundStream> MemorySoundDevice::Open(SoundDirection dir, int rate, SoundEventQueue* events,
                                                     int* error) {
    const bool input = dir == SoundDirection::Input;
    const int fail = input ? fail_input_ : fail_output_;
    const bool present = input ? has_input_ : has_output_;
    if (!events || !present || fail != 0) {
        // A code set by FailOpen wins over the general 1; a failed open changes no rate, count or
        // open flag.
        if (error) *error = fail != 0 ? fail : 1;
        return nullptr;
    }
    if (error) *error = 0;
    (input ? in_rate_ : out_rate_) = rate;
    (input ? in_opens_ : out_opens_) += 1;
    (input ? in_open_ : out_open_) = true;
    events->Push({SoundEvent::Opened, dir, -1, 0});
    if (input) return MakeInstantInputStream(this, events, [this] { in_open_ = false; });
    return MakeInstantOutputStream(this, events, [this] { out_open_ = false; });
}

}  // namespace mt

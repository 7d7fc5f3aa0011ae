// The OLIVIA family transmitter: the code and echo queues, block scheduling with
// idle blocks of code 0, and the shaped, half-overlapped tones with alternating
// quarter-turn phase jumps.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/olivia/olivia_params.h"

namespace mt {

struct TrxCtrl;
struct SndModem;

// A byte ring that keeps one place free (so it holds Size - 1 bytes); a byte
// pushed into a full ring is lost.
template <int Size> struct OliviaByteRing {
    uint8_t data[Size] = {};
    int head = 0, tail = 0;
    int count() const { return (head - tail + Size) % Size; }
    int room() const { return Size - 1 - count(); }
    bool empty() const { return head == tail; }
    bool push(int v) {
        int next = (head + 1) % Size;
        if (next == tail) return false;
        data[head] = static_cast<uint8_t>(v);
        head = next;
        return true;
    }
    int pop() {
        if (head == tail) return -1;
        int v = data[tail];
        tail = (tail + 1) % Size;
        return v;
    }
    void clear() { head = tail = 0; }
};

struct OliviaEncoder {
    OliviaParams p{};
    bool running = false;
    bool stop_after_drain = false;
    OliviaByteRing<1024> tx_queue;   // codes (characters for OLIVIA and CONTESTIA)
    OliviaByteRing<256> echo_queue;  // characters waiting to be echoed
    uint8_t block_codes[kOliviaMaxBits] = {};
    uint8_t symbols[kOliviaMaxBlock] = {};
    int block_pos = 0;                 // 0 .. L-1
    std::unique_ptr<int16_t[]> shape;  // N: transmit symbol shape (0.7 scale), Q15
    std::unique_ptr<int32_t[]> ring;   // N: overlap-add sums of the shaped tones
    int ring_pos = 0;                  // next sample to leave (0 .. N-1)
    std::unique_ptr<int16_t[]> out;    // N/2: the samples of one symbol period
    uint32_t phase = 0;                // oscillator, 2^32 per turn
    uint32_t jump_state = 0;           // phase-jump generator; never reset
};

// What one symbol period needs from the channel.
struct OliviaTxContext {
    int tx_freq;  // centre, 1/16 Hz
    bool reverse;
    int* tx_shift;  // RTTYM shift states
    int* rx_shift;
    TrxCtrl* ats3;  // the transceiver control when it is an ATS3 type, else nullptr
    SndModem* snd;
};

// An encoder for the parameters, or nullptr (nothing left allocated).
std::unique_ptr<OliviaEncoder> olivia_tx_new(const OliviaParams& p);

// One symbol period: starts a block at block position 0 (or ends the transmission
// when draining is done), adds the symbol at the block position to the ring, and
// moves N/2 samples out of the ring into enc->out. Returns the number of samples
// in enc->out (N/2; 0 with an ATS3 transceiver, which gets the tone instead).
int olivia_tx_period(OliviaEncoder* enc, const OliviaTxContext& ctx);

// Adds one symbol of value v (before Gray mapping) to the ring.
void olivia_tx_symbol(OliviaEncoder* enc, const OliviaTxContext& ctx, int v);

}  // namespace mt

// Rate-1/2 convolutional encoder and soft-decision Viterbi decoder.
#include "dsp/viterbi.h"

#include <algorithm>
#include <new>

#include "dsp/fixed.h"

namespace mt {
namespace {

// Output symbol of every K-bit register value: bit 0 parity of poly1, bit 1 of poly2.
int* new_outputs(int k, int poly1, int poly2) {
    const int n = 1 << k;
    int* out = new (std::nothrow) int[n];
    if (out == nullptr) return nullptr;
    for (int s = 0; s < n; ++s) {
        uint32_t v = static_cast<uint32_t>(s);
        out[s] =
            (bit_count(static_cast<uint32_t>(poly1) & v) & 1) + 2 * (bit_count(static_cast<uint32_t>(poly2) & v) & 1);
    }
    return out;
}

constexpr int kMetricHigh = (1 << 30) - 1;  // metrics are shifted down past this
constexpr int kMetricLow = -(1 << 30);      // and up below this

inline int clamp_soft(int s) { return s < 0 ? 0 : (s > 255 ? 255 : s); }

void shift_metrics(ViterbiDecoder* d, int by) {
    for (int p = 0; p < kViterbiSteps; ++p)
        for (int s = 0; s < d->nstates; ++s) d->metrics[p][s] += by;
}

int traceback(ViterbiDecoder* d, int* metric) {
    int p = (d->step - 1) & (kViterbiSteps - 1);  // newest step
    const int newest = p;
    const int* m = d->metrics[p];
    int best = 0;
    for (int s = 1; s < d->nstates; ++s)
        if (m[s] > m[best]) best = s;  // first of equal maxima
    d->sequence[p] = best;
    for (int t = 0; t < d->traceback; ++t) {
        int prev = (p - 1) & (kViterbiSteps - 1);
        d->sequence[prev] = d->history[p][d->sequence[p]];
        p = prev;
    }
    const int start = d->metrics[p][d->sequence[p]];
    int c = 0;
    for (int t = 0; t < d->chunk; ++t) {
        c = 2 * c + (d->sequence[p] & 1);  // low bit of a state: its input bit
        p = (p + 1) & (kViterbiSteps - 1);
    }
    if (metric != nullptr) {
        // Traceback 0 has traced only the newest step: its gain is 0.
        const int end = d->chunk <= d->traceback ? p : newest;
        *metric = d->metrics[end][d->sequence[end]] - start;
    }
    return c;
}

}  // namespace

ConvEncoder* conv_encoder_new(int k, int poly1, int poly2) {
    if (k < 1 || k > kConvMaxK) return nullptr;
    ConvEncoder* e = new (std::nothrow) ConvEncoder();
    if (e == nullptr) return nullptr;
    e->outputs = new_outputs(k, poly1, poly2);
    if (e->outputs == nullptr) {
        delete e;
        return nullptr;
    }
    e->mask = (1 << k) - 1;
    e->state = 0;
    return e;
}

int conv_encode(ConvEncoder* e, int bit) {
    // Only the last K bits matter; masking keeps the register from overflowing.
    e->state = ((e->state << 1) | (bit != 0 ? 1 : 0)) & e->mask;
    return e->outputs[e->state];
}

void conv_encoder_reset(ConvEncoder* e) {
    if (e != nullptr) e->state = 0;
}

void conv_encoder_free(ConvEncoder* e) {
    if (e == nullptr) return;
    delete[] e->outputs;
    delete e;
}

ViterbiDecoder* viterbi_new(int k, int poly1, int poly2) {
    if (k < 1 || k > kConvMaxK) return nullptr;
    ViterbiDecoder* d = new (std::nothrow) ViterbiDecoder();
    if (d == nullptr) return nullptr;
    d->nstates = 1 << (k - 1);
    d->outputs = new_outputs(k, poly1, poly2);
    const size_t cells = static_cast<size_t>(kViterbiSteps) * static_cast<size_t>(d->nstates);
    int* metrics = new (std::nothrow) int[cells]();
    int* history = new (std::nothrow) int[cells]();
    if (d->outputs == nullptr || metrics == nullptr || history == nullptr) {
        delete[] d->outputs;
        delete[] metrics;
        delete[] history;
        delete d;
        return nullptr;
    }
    for (int p = 0; p < kViterbiSteps; ++p) {
        d->metrics[p] = metrics + static_cast<size_t>(p) * d->nstates;
        d->history[p] = history + static_cast<size_t>(p) * d->nstates;
    }
    for (int s = 0; s < 256; ++s) {
        d->branch0[s] = 128 - s;
        d->branch1[s] = s - 128;
    }
    std::fill(d->sequence, d->sequence + kViterbiSteps, 0);
    d->traceback = 63;
    d->chunk = 8;
    d->step = 0;
    return d;
}

int viterbi_set_traceback(ViterbiDecoder* d, int t) {
    if (d == nullptr || t < 0 || t >= kViterbiSteps) return -1;
    d->traceback = t;
    if (d->chunk > t) d->chunk = std::max(t, 1);
    if (d->since_release >= d->chunk) d->since_release = 0;
    return 0;
}

int viterbi_set_chunk(ViterbiDecoder* d, int c) {
    if (d == nullptr || c < 1 || c > d->traceback) return -1;
    d->chunk = c;
    if (d->since_release >= c) d->since_release = 0;
    return 0;
}

void viterbi_reset(ViterbiDecoder* d) {
    if (d == nullptr) return;
    const size_t cells = static_cast<size_t>(kViterbiSteps) * static_cast<size_t>(d->nstates);
    std::fill(d->metrics[0], d->metrics[0] + cells, 0);
    std::fill(d->history[0], d->history[0] + cells, 0);
    std::fill(d->sequence, d->sequence + kViterbiSteps, 0);
    d->step = 0;
    d->since_release = 0;
}

int viterbi_decode(ViterbiDecoder* d, int a, int b, int* metric) {
    const int cur = d->step;
    const int prev = (d->step - 1) & (kViterbiSteps - 1);
    a = clamp_soft(a);
    b = clamp_soft(b);
    // Branch metric of each 2-bit output symbol: bit 0 against a, bit 1 against b.
    int m[4];
    for (int o = 0; o < 4; ++o)
        m[o] = ((o & 2) ? d->branch1[b] : d->branch0[b]) + ((o & 1) ? d->branch1[a] : d->branch0[a]);

    const int ns = d->nstates;
    const int* pm = d->metrics[prev];
    int* cm = d->metrics[cur];
    int* ch = d->history[cur];
    const int* out = d->outputs;
    for (int n = 0; n < ns; ++n) {
        const int p0 = n >> 1;         // register value n: its oldest bit was 0
        const int p1 = (n + ns) >> 1;  // register value n + nstates: oldest bit 1
        const int c0 = pm[p0] + m[out[n]];
        const int c1 = pm[p1] + m[out[n + ns]];
        if (c0 > c1) {
            cm[n] = c0;
            ch[n] = p0;
        } else {  // ties go to p1
            cm[n] = c1;
            ch[n] = p1;
        }
    }
    d->step = (d->step + 1) & (kViterbiSteps - 1);

    // Bits are released every `chunk` steps. Counting the steps (rather than
    // testing step % chunk, which restarts at every turn of the 64-step memory)
    // gives the same release points for chunks that divide 64 and never
    // releases a bit twice for those that do not.
    int result = -1;
    if (++d->since_release >= d->chunk) {
        d->since_release = 0;
        result = traceback(d, metric);
    }
    // Keep the metrics bounded on every step, including those that released
    // bits, so that a decoder with chunk 1 cannot overflow over a long run.
    // Shifting every metric by the same amount changes no decision or gain.
    if (cm[0] > kMetricHigh)
        shift_metrics(d, -kMetricHigh);
    else if (cm[0] < kMetricLow)
        shift_metrics(d, -kMetricLow);
    return result;
}

void viterbi_free(ViterbiDecoder* d) {
    if (d == nullptr) return;
    delete[] d->outputs;
    delete[] d->metrics[0];
    delete[] d->history[0];
    delete d;
}

}  // namespace mt

#include "skimmer/signal_finder.h"

#include <algorithm>
#include <cmath>

namespace mt::skim {

namespace {

constexpr int kBins = SignalFinder::kFft / 2;
constexpr double kBinHz = 8000.0 / SignalFinder::kFft;
constexpr double kPi = 3.14159265358979323846;
constexpr int kFirstBin = 6;            // nothing below about 100 Hz
constexpr int kLastBin = kBins - 7;     // nor above about 3900 Hz
constexpr double kPeakOverNoise = 2.0;  // 3 dB in the three-bin sum
constexpr double kMinSnrDb = 3;         // in the signal's own bandwidth
constexpr double kRttyShiftBins = 170.0 / kBinHz;

// In-place radix-2 complex FFT (n a power of two).
void Fft(float* re, float* im, int n) {
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int len = 2; len <= n; len <<= 1) {
        const double a = -2 * kPi / len;
        const float wr = float(std::cos(a)), wi = float(std::sin(a));
        for (int i = 0; i < n; i += len) {
            float cr = 1, ci = 0;
            for (int k = 0; k < len / 2; ++k) {
                float* ur = &re[i + k];
                float* ui = &im[i + k];
                float* vr = &re[i + k + len / 2];
                float* vi = &im[i + k + len / 2];
                const float tr = *vr * cr - *vi * ci, ti = *vr * ci + *vi * cr;
                *vr = *ur - tr;
                *vi = *ui - ti;
                *ur += tr;
                *ui += ti;
                const float nr = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = nr;
            }
        }
    }
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = a.size();
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

}  // namespace

const char* KindName(SignalKind k) {
    switch (k) {
    case SignalKind::Bpsk31: return "BPSK31";
    case SignalKind::Bpsk63: return "BPSK63";
    case SignalKind::Rtty: return "RTTY";
    case SignalKind::Cw: return "CW";
    }
    return "?";
}

SignalFinder::SignalFinder(unsigned kinds)
    : kinds_(kinds), window_(kFft), in_(kFft), re_(kFft), im_(kFft), frames_(size_t(kFramesLooked) * kBins) {
    for (int i = 0; i < kFft; ++i) window_[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * kPi * i / kFft));
}

bool SignalFinder::Feed(const int16_t* samples, int count) {
    looked_ = false;
    for (int i = 0; i < count; ++i) {
        in_[size_t(in_fill_++)] = float(samples[i]);
        if (in_fill_ == kFft) {
            Frame();
            std::copy(in_.begin() + kHop, in_.end(), in_.begin());
            in_fill_ = kFft - kHop;
        }
    }
    return looked_;
}

void SignalFinder::Frame() {
    for (int i = 0; i < kFft; ++i) {
        re_[size_t(i)] = in_[size_t(i)] * window_[size_t(i)];
        im_[size_t(i)] = 0;
    }
    Fft(re_.data(), im_.data(), kFft);
    float* row = &frames_[size_t(frame_row_) * kBins];
    for (int k = 0; k < kBins; ++k) row[k] = re_[size_t(k)] * re_[size_t(k)] + im_[size_t(k)] * im_[size_t(k)];
    frame_row_ = (frame_row_ + 1) % kFramesLooked;
    frames_filled_ = std::min(frames_filled_ + 1, kFramesLooked);
    if (++since_look_ >= kFramesPerLook && frames_filled_ == kFramesLooked) {
        since_look_ = 0;
        Look();
        looked_ = true;
    }
}

void SignalFinder::Look() {
    found_.clear();
    const int nf = frames_filled_;
    std::vector<double> avg(kBins, 0.0);
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < kBins; ++k) avg[size_t(k)] += frames_[size_t(f) * kBins + size_t(k)];
    for (double& a : avg) a /= nf;
    // The noise per bin: a low quantile of the band, where signals rarely sit.
    std::vector<double> sorted(avg.begin() + kFirstBin, avg.begin() + kLastBin);
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 4), sorted.end());
    const double noise = std::max(sorted[sorted.size() / 4] * 1.25, 1e-3);  // quartile to mean of the noise

    // Three-bin sums above the noise: the peaks.
    auto sum3 = [&](int k) { return avg[size_t(k - 1)] + avg[size_t(k)] + avg[size_t(k + 1)]; };
    std::vector<int> peaks;
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        const double s = sum3(k);
        if (s > kPeakOverNoise * 3 * noise && s >= sum3(k - 1) && s > sum3(k + 1)) peaks.push_back(k);
    }
    std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return sum3(a) > sum3(b); });
    std::vector<char> claimed(kBins, 0);
    auto series = [&](int k) {
        std::vector<double> s(static_cast<size_t>(nf));
        for (int f = 0; f < nf; ++f) {
            const float* row = &frames_[size_t(f) * kBins];
            s[size_t(f)] = double(row[k - 1]) + row[k] + row[k + 1];
        }
        return s;
    };
    // The frequency of a peak between the bins: the centroid of the power above the noise.
    auto centroid = [&](int k, int half) {
        double w = 0, m = 0;
        for (int j = std::max(1, k - half); j <= std::min(kBins - 1, k + half); ++j) {
            const double p = std::max(0.0, avg[size_t(j)] - noise);
            w += p;
            m += p * j;
        }
        return (w > 0 ? m / w : k) * kBinHz;
    };
    // Power above the noise within half bins of k, and the number of bins summed.
    auto band = [&](int k, int half, int* bins) {
        double p = 0;
        *bins = 0;
        for (int j = std::max(1, k - half); j <= std::min(kBins - 1, k + half); ++j, ++*bins) p += avg[size_t(j)];
        return std::max(0.0, p - *bins * noise);
    };
    auto snr = [&](double p, int bins) { return 10 * std::log10(std::max(p, 1e-9) / (bins * noise)); };

    for (int k : peaks) {
        if (claimed[size_t(k)]) continue;
        const std::vector<double> s = series(k);
        // RTTY: a partner peak 170 Hz away keyed against this one.
        int partner = 0;
        for (int sign : {-1, 1}) {
            const double at = k + sign * kRttyShiftBins;
            for (int q = int(std::floor(at)) - 1; q <= int(std::ceil(at)) + 1; ++q) {
                if (q < kFirstBin - 2 || q > kLastBin + 2 || claimed[size_t(q)]) continue;
                if (sum3(q) < kPeakOverNoise * 3 * noise) continue;
                if (partner == 0 || sum3(q) > sum3(partner)) {
                    if (Correlation(s, series(q)) < -0.2) partner = q;
                }
            }
        }
        FoundSignal sig{};
        int bins = 0;
        if (partner) {
            const double f1 = centroid(k, 2), f2 = centroid(partner, 2);
            sig.kind = SignalKind::Rtty;
            sig.hz = (f1 + f2) / 2;
            int b2 = 0;
            sig.power = band(k, 2, &bins) + band(partner, 2, &b2);
            sig.snr_db = snr(sig.power, bins + b2);
            for (int j = std::min(k, partner) - 3; j <= std::max(k, partner) + 3; ++j)
                if (j >= 0 && j < kBins) claimed[size_t(j)] = 1;
        } else {
            // Keyed on and off, or always on?
            // Keyed means on and off several times: one start or one end of an over is not keying.
            int on = 0, off = 0, runs = 0;
            bool was_on = false;
            for (double v : s) {
                if (v > 6 * noise) {
                    ++on;
                    runs += !was_on;
                    was_on = true;
                } else if (v < 2.2 * noise) {
                    ++off;
                    was_on = false;
                }
            }
            const bool keyed = off >= nf / 8 && on >= nf / 8 && runs >= 3;
            // Width: the spread of the power above the noise over +-5 bins.
            double w = 0, m2 = 0;
            const double c = centroid(k, 2) / kBinHz;
            for (int j = std::max(1, k - 5); j <= std::min(kBins - 1, k + 5); ++j) {
                const double p = std::max(0.0, avg[size_t(j)] - noise);
                w += p;
                m2 += p * (j - c) * (j - c);
            }
            const double spread_hz = w > 0 ? std::sqrt(m2 / w) * kBinHz : 0;
            if (keyed) {
                sig.kind = SignalKind::Cw;
                sig.hz = centroid(k, 1);
                sig.power = band(k, 1, &bins);
            } else if (on >= nf * 3 / 4) {
                // BPSK63's main lobe reaches twice as far: the power 45..65 Hz out against the centre.
                const double outer = std::max(0.0, avg[size_t(k - 3)] + avg[size_t(k - 4)] + avg[size_t(k + 3)] +
                                                       avg[size_t(k + 4)] - 4 * noise);
                const double inner = std::max(1e-9, sum3(k) - 3 * noise);
                // (BPSK31 idling shows its two tones 15.6 Hz either side: a spread of about 16 Hz.)
                const bool wide = outer / inner > 0.012 || spread_hz > 22;
                sig.kind = wide ? SignalKind::Bpsk63 : SignalKind::Bpsk31;
                sig.hz = centroid(k, sig.kind == SignalKind::Bpsk63 ? 4 : 2);
                sig.power = band(k, sig.kind == SignalKind::Bpsk63 ? 4 : 2, &bins);
            } else {
                continue;  // neither keyed nor steady: nothing the finder knows yet
            }
            sig.snr_db = snr(sig.power, bins);
            const int half = sig.kind == SignalKind::Bpsk63 ? 5 : 3;
            for (int j = k - half; j <= k + half; ++j)
                if (j >= 0 && j < kBins) claimed[size_t(j)] = 1;
        }
        // Weaker than this, a peak is as likely the noise; no receiver copies it anyway.
        if ((kinds_ & KindBit(sig.kind)) && sig.snr_db >= kMinSnrDb) found_.push_back(sig);
    }
}

}  // namespace mt::skim

/*
 * Computes the mixer's rotation per sample and phasors freed of their modulation.
 */
#include "modems/enhanced_psk/mix_decimator.h"

#include <cmath>

namespace mt {

void MixDecimator::Tune(double hz) { rot_ = std::polar(1.0, -6.283185307179586 * hz / 8000.0); }

std::complex<double> UnitPower(std::complex<double> v, int m) {
    const double a = std::abs(v);
    if (a <= 1e-9) return 0;
    std::complex<double> u = v / a;
    // For m = 4, two squarings turn 90-degree steps into full turns.
    for (int p = 1; p < m; p *= 2) u *= u;
    return u;
}

}  // namespace mt

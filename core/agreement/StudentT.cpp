/*
 * Computes the central probability of Student's t from finite trigonometric sums, one for even and
 * one for odd df, and inverts it by halving an interval of angles.
 */
#include "core/agreement/StudentT.h"

#include "core/base/Errors.h"

#include <cmath>
#include <numbers>

namespace varnik {
namespace {

// P(|T| < sqrt(df) tan(theta)), theta in [0, pi/2].
double CentralProbabilityAt(double theta, int df) {
    const double sine = std::sin(theta);
    const double cosine = std::cos(theta);
    const double cosineSquared = cosine * cosine;
    double term = 1.0;
    double sum = 1.0;
    if (df % 2 == 0) {
        for (int j = 1; 2 * j <= df - 2; ++j) {
            term *= cosineSquared * (2.0 * j - 1.0) / (2.0 * j);
            sum += term;
        }
        return sine * sum;
    }
    // The odd form below starts its sum at 1, which would be one term too many for df = 1.
    if (df == 1)
        return 2.0 * theta / std::numbers::pi;
    for (int j = 1; 2 * j <= df - 3; ++j) {
        term *= cosineSquared * (2.0 * j) / (2.0 * j + 1.0);
        sum += term;
    }
    return 2.0 / std::numbers::pi * (theta + sine * cosine * sum);
}

} // namespace

double StudentTCentralProbability(double t, int df) {
    // Written as a negation so that a NaN t is refused as well.
    if (df < 1 || !(t >= 0.0))
        throw RangeError();
    return CentralProbabilityAt(std::atan(t / std::sqrt(static_cast<double>(df))), df);
}

double StudentTTwoSidedQuantile(double level, int df) {
    if (df < 1 || !(level > 0.0 && level < 1.0))
        throw RangeError();
    // The probability rises with theta from 0 at 0 to 1 at pi/2.
    double low = 0.0;
    double high = std::numbers::pi / 2.0;
    for (int step = 0; step < 200 && high - low > 0.0; ++step) {
        const double middle = low + (high - low) / 2.0;
        // Once low and high are neighbouring doubles the midpoint rounds to one of them, and
        // further halving would change nothing.
        if (middle == low || middle == high)
            break;
        (CentralProbabilityAt(middle, df) < level ? low : high) = middle;
    }
    return std::sqrt(static_cast<double>(df)) * std::tan(low + (high - low) / 2.0);
}

} // namespace varnik

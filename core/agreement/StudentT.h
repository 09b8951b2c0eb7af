#pragma once
// Quantiles of Student's t distribution with whole degrees of freedom, for the jackknife-t
// interval. For whole df the two-sided probability P(|T| < t) has a closed form in
// theta = atan(t / sqrt(df)) (Abramowitz and Stegun 1964, 26.7.3 and 26.7.4), so the quantile
// is found by bisection on theta to full double precision, without a series for the tail.

namespace varnik {

// P(|T| < t) for T with df degrees of freedom; t >= 0, df >= 1.
double StudentTCentralProbability(double t, int df);

// The t with P(|T| < t) = level: the (1 + level) / 2 quantile. 0 < level < 1, df >= 1;
// throws RangeError otherwise.
double StudentTTwoSidedQuantile(double level, int df);

} // namespace varnik

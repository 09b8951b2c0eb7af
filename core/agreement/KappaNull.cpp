/*
 * Turns the kappas of randomly paired replicates into a chance baseline and a p-value for the
 * observed kappa. Arrangements are either enumerated, when n! is small enough, or drawn with a
 * seeded generator. AddReplicate collects each fitted result in a TKappaNull, SummariseNull then
 * derives the mean, percentile and permutation p, and SetPValueForm runs last to relabel, replace
 * or refuse that p. The Student's t functions serve the case where fewer replicates were drawn
 * than asked.
 */
#include "core/agreement/KappaNull.h"

#include "core/agreement/Bootstrap.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace varnik {

std::string NoPValueFewUnits(const char* units) {
    return std::string("fewer than 5 ") + units + ": at most 24 arrangements, too few for a test";
}

// With asked = 200, n = 5 gives 120 - 1 = 119 and n = 6 gives nothing, since 720 > 200. Leaving
// the loop at the first product above asked also keeps the factorial from overflowing for large n.
// For n of 0 or 1 the loop does not run and the result is 0.
std::optional<std::size_t> OtherArrangements(std::size_t n, int asked) {
    std::size_t arrangements = 1;
    for (std::size_t i = 2; i <= n; ++i) {
        arrangements *= i;
        if (arrangements > static_cast<std::size_t>(std::max(asked, 0)))
            return std::nullopt;
    }
    return arrangements - 1;
}

// Starting from the sorted order, the first next_permutation already steps past the identity, and
// the loop ends when the order wraps back to it.
void ForEachOtherArrangement(std::size_t n, const std::atomic<bool>* cancel,
                             const std::function<void(const std::vector<std::size_t>&)>& add) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    while (std::next_permutation(order.begin(), order.end()) && !Cancelled(cancel))
        add(order);
}

TNullOptions ReplicateOptions(const TNullOptions& asked, bool enumerated) {
    TNullOptions options = asked;
    options.KeepReplicates = asked.KeepReplicates && !enumerated;
    return options;
}

std::vector<std::size_t> DrawPermutation(std::size_t n, TUnitDraw& draw) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // n must be at least 1: n - 1 is unsigned and would wrap at 0. The direction of the loop fixes
    // which permutation a seed yields.
    for (std::size_t i = n - 1; i > 0; --i)
        std::swap(order[i], order[draw.Below(static_cast<std::uint32_t>(i + 1))]);
    return order;
}

// Sorts its own copy of the kappas, so the caller's order of drawing is kept.
void SummariseNull(std::vector<double> kappas, const std::optional<double>& observed,
                   TKappaNull& null) {
    if (kappas.empty()) {
        null.Defined = false;
        null.Reason = NullEveryReplicateUndefined;
        null.PValueForm = std::string(PValueNone);
        null.PValueReason = NullEveryReplicateUndefined;
        return;
    }
    std::sort(kappas.begin(), kappas.end());
    double sum = 0.0;
    for (const double kappa : kappas)
        sum += kappa;
    null.Defined = true;
    null.Mean = sum / static_cast<double>(kappas.size());
    null.Percentile95 = SortedPercentile(kappas, 0.95);
    if (!observed) {
        null.PValueForm = std::string(PValueNone);
        null.PValueReason = NoPValueKappaUndefined;
        return;
    }
    // Ties count against the observed kappa, and the observed pairing counts as one of the
    // permutations: the p-value is never 0 and never below what B replicates can show.
    const auto first = std::lower_bound(kappas.begin(), kappas.end(), *observed);
    // For sorted kappas 0.1, 0.2, 0.2, 0.4 and an observed 0.2, lower_bound stops at the first
    // 0.2, so 3 are at or above and p = (1 + 3) / (1 + 4) = 0.8.
    null.AtOrAbove = static_cast<int>(kappas.end() - first);
    null.PValue = (1.0 + null.AtOrAbove) / (1.0 + static_cast<double>(kappas.size()));
    null.PValueForm = std::string(PValuePermutation);
    if (null.Mean != 1.0)
        null.Rescaled = (*observed - null.Mean) / (1.0 - null.Mean);
}

namespace {

void RefusePValue(const std::string& reason, TKappaNull& null) {
    null.PValue.reset();
    null.PValueForm = std::string(PValueNone);
    null.PValueReason = reason;
}

// The t-based p of the observed kappa among the replicates; nothing when they do not vary.
std::optional<double> TPValue(const std::vector<double>& kappas, double mean, double observed) {
    const double count = static_cast<double>(kappas.size());
    double squares = 0.0;
    for (const double kappa : kappas)
        squares += (kappa - mean) * (kappa - mean);
    // The n - 1 divisor needs at least two kappas; SetPValueForm calls this only with
    // MinBudgetReplicates or more. The negated test below also catches a NaN.
    const double deviation = std::sqrt(squares / (count - 1.0));
    if (!(deviation > 0.0))
        return std::nullopt;
    // With 25 kappas of mean 0 and deviation 0.1, an observed 0.2 gives t = 0.2 / (0.1 *
    // sqrt(1.04)), about 1.96, on 24 degrees of freedom.
    const double t = (observed - mean) / (deviation * std::sqrt(1.0 + 1.0 / count));
    return StudentUpperTail(t, count - 1.0);
}

// The continued fraction of the regularised incomplete beta function (modified Lentz).
double IncompleteBetaFraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    // Replacing a vanishing denominator by tiny keeps the recurrence from dividing by zero.
    d = 1.0 / (std::abs(d) < tiny ? tiny : d);
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        const double mm = m;
        // Each pass applies two terms of the fraction, the even one and then the odd one; the
        // convergence test below looks at the factor from the second.
        for (const double numerator :
             {mm * (b - mm) * x / ((a + 2.0 * mm - 1.0) * (a + 2.0 * mm)),
              -(a + mm) * (a + b + mm) * x / ((a + 2.0 * mm) * (a + 2.0 * mm + 1.0))}) {
            d = 1.0 + numerator * d;
            d = 1.0 / (std::abs(d) < tiny ? tiny : d);
            c = 1.0 + numerator / c;
            c = std::abs(c) < tiny ? tiny : c;
            h *= d * c;
        }
        if (std::abs(d * c - 1.0) < 1e-15)
            break;
    }
    return h;
}

// I_x(a, b).
double RegularisedIncompleteBeta(double a, double b, double x) {
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // Worked in logarithms because the gamma functions themselves overflow for large a. The
    // returns above keep log(0) out of it.
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly on this side of the bound; beyond it the symmetry I_x(a, b) =
    // 1 - I_(1-x)(b, a) is used. For a = 12, b = 0.5 the bound is 13 / 14.5, about 0.897.
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * IncompleteBetaFraction(a, b, x) / a;
    return 1.0 - front * IncompleteBetaFraction(b, a, 1.0 - x) / b;
}

} // namespace

double StudentUpperTail(double t, double dof) {
    // The incomplete beta gives both tails together, hence the half; a negative t takes the
    // complement. At t = 0 its argument is 1 and the result 0.5.
    const double tail = 0.5 * RegularisedIncompleteBeta(dof / 2.0, 0.5, dof / (dof + t * t));
    return t >= 0.0 ? tail : 1.0 - tail;
}

void SetPValueForm(std::size_t units, const char* unitName, bool exact,
                   const std::optional<double>& observed, TKappaNull& null) {
    if (!null.Defined || !null.PValue)
        return;
    if (units < MinTestedUnits) {
        RefusePValue(NoPValueFewUnits(unitName), null);
        return;
    }
    // Only the label changes: with all 119 other arrangements of 5 units defined, SummariseNull's
    // denominator 1 + 119 is already 5!.
    if (exact) {
        null.PValueForm = std::string(PValueExact);
        return;
    }
    if (null.Replicates >= null.Asked)
        return;
    // Counts the defined replicates, not those drawn: 25 drawn with 6 undefined leave 19 and no
    // p-value.
    if (static_cast<int>(null.Kappas.size()) < MinBudgetReplicates) {
        RefusePValue(NoPValueFewReplicates, null);
        return;
    }
    // observed holds a value here, since SummariseNull sets PValue only when it does.
    const std::optional<double> p = TPValue(null.Kappas, null.Mean, *observed);
    if (!p) {
        RefusePValue(NoPValueNoSpread, null);
        return;
    }
    null.PValue = *p;
    null.PValueForm = std::string(PValueT);
}

// Leaves null.Replicates alone. Margins are kept for undefined replicates too, so their indexes
// can run ahead of those in Kappas.
void AddReplicate(const TObservedMargins& margins, const TKappaFit& fit,
                  const TNullOptions& options, TKappaNull& null) {
    if (options.KeepReplicates)
        null.Margins.push_back(margins);
    if (fit.Defined())
        null.Kappas.push_back(fit.Kappa());
    else
        ++null.Undefined;
}

} // namespace varnik

// The time-unit kappa against docs/timed.md ("Time-unit kappa"), recomputed here tick by tick:
// each observer's code at the instant i x unit found by scanning every event with the rules as
// written (a running state, a point at its nearest tick with halves going later, the latest
// onset where several code the tick), nil-nil ticks left out, Cohen's kappa from p_o and p_e.
// Hand-made studies with the edge cases (one code, nothing coded, 0/0, a state shorter than a
// tick), then the interval over sessions against the bootstrap's own index stream.

#include "core/agreement/TimeUnitKappa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnik {
namespace {

// An event "code@onset" (a point) or "code@onset-offset" (a state), seconds.
TTimedEvent Event(const std::string& code, double onset, std::optional<double> offset = {}) {
    TTimedEvent event;
    event.Code = code;
    event.Onset = onset;
    event.Offset = offset;
    return event;
}

using TEvents = std::vector<TTimedEvent>;

TTimedSession Session(const std::string& name, TEvents first, TEvents second) {
    TTimedSession session;
    session.Name = name;
    session.Events = {std::move(first), std::move(second)};
    return session;
}

const std::vector<std::string> Codes = {"-", "A", "B", "C"};

int CodeIndex(const std::string& code) {
    return static_cast<int>(std::find(Codes.begin(), Codes.end(), code) - Codes.begin());
}

// The code an observer has at instant t (microseconds), by the documented rules.
int CodeAt(const TEvents& events, long long t, long long unit) {
    int code = 0;
    double latest = -1e300;
    for (const TTimedEvent& e : events) {
        const long long on = std::llround(e.Onset * 1e6);
        const long long off = e.Offset ? std::llround(*e.Offset * 1e6) : on;
        bool holdsInstant = false;
        for (long long k = (on / unit) - 2; k <= (off / unit) + 2; ++k)
            holdsInstant = holdsInstant || (on <= k * unit && k * unit < off);
        const bool codes = off > on && holdsInstant
                               ? (on <= t && t < off)
                               : std::llabs(2 * (t - on)) < unit || 2 * (t - on) == unit;
        if (codes && e.Onset >= latest) {
            latest = e.Onset;
            code = CodeIndex(e.Code);
        }
    }
    return code;
}

struct TByHand {
    long long Ticks = 0;
    long long Agreements = 0;
    std::optional<double> Kappa;
};

TByHand ByHand(const TTimedStudy& study, double unitSeconds) {
    const long long unit = std::llround(unitSeconds * 1e6);
    std::map<int, long long> rows, columns;
    TByHand result;
    for (const TTimedSession& s : study.Sessions) {
        for (long long i = -200; i <= 200; ++i) {
            const int a = CodeAt(s.Events[0], i * unit, unit);
            const int b = CodeAt(s.Events[1], i * unit, unit);
            if (a == 0 && b == 0)
                continue;
            ++result.Ticks;
            ++rows[a];
            ++columns[b];
            result.Agreements += a == b;
        }
    }
    if (result.Ticks == 0)
        return result;
    const double n = static_cast<double>(result.Ticks);
    double pe = 0.0;
    for (const auto& [code, r] : rows)
        pe += static_cast<double>(r) * static_cast<double>(columns[code]) / (n * n);
    const double po = static_cast<double>(result.Agreements) / n;
    if (std::fabs(1.0 - pe) > 1e-12)
        result.Kappa = (po - pe) / (1.0 - pe);
    return result;
}

struct TCase {
    const char* Name;
    std::vector<TTimedSession> Sessions;
    double Unit;
    const char* Reason; // "" when the kappa is defined
};

TEST(TimeUnitKappa, HandMadeStudies) {
    const std::vector<TCase> cases = {
        {"states alike and apart",
         {Session("s", {Event("A", 0, 5), Event("B", 5, 9)}, {Event("A", 1, 6), Event("B", 6, 9)})},
         1.0,
         ""},
        {"points within half a tick, a half going later",
         {Session("s", {Event("A", 1.0), Event("B", 2.5), Event("A", 4.4)},
                  {Event("A", 1.4), Event("B", 3.0), Event("B", 4.6)})},
         1.0,
         ""},
        {"the latest onset codes an overlap",
         {Session("s", {Event("A", 0, 10), Event("B", 3, 4), Event("C", 6)},
                  {Event("A", 0, 10), Event("C", 6.2)})},
         1.0,
         ""},
        {"a state shorter than a tick is a point",
         {Session("s", {Event("A", 2.2, 2.6), Event("B", 4, 6)},
                  {Event("A", 1.9), Event("B", 4, 7)})},
         1.0,
         ""},
        {"half-second ticks, two sessions",
         {Session("s1", {Event("A", 0, 2), Event("B", 2, 3)},
                  {Event("A", 0, 2.5), Event("B", 2.5, 3)}),
          Session("s2", {Event("C", 1), Event("A", 2, 3)}, {Event("C", 1.2), Event("B", 2, 3)})},
         0.5,
         ""},
        {"negative onsets",
         {Session("s", {Event("A", -3, -1)}, {Event("A", -2, 0), Event("B", 1)})},
         1.0,
         ""},
        {"one code, every tick alike (0/0)",
         {Session("s", {Event("A", 0, 4)}, {Event("A", 0, 4)})},
         1.0,
         OneCategory},
        {"nothing coded", {Session("s", {}, {})}, 1.0, NoTicks},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTimedStudy study;
        study.Codes = {"A", "B", "C"};
        study.Sessions = c.Sessions;
        const TTimeUnitKappa kappa = TimeUnitKappa(study, Codes, c.Unit);
        const TByHand expected = ByHand(study, c.Unit);
        EXPECT_EQ(expected.Ticks, kappa.Ticks);
        EXPECT_EQ(expected.Agreements, kappa.Agreements);
        ASSERT_EQ(expected.Kappa.has_value(), kappa.Kappa.has_value());
        if (expected.Kappa) {
            EXPECT_NEAR(*expected.Kappa, *kappa.Kappa, 1e-12);
        }
        EXPECT_EQ(std::string(c.Reason), kappa.Reason);
        EXPECT_EQ(c.Sessions.size(), kappa.Sessions.size());
    }
}

TEST(TimeUnitKappa, RefusesAUnitBelowAMicrosecond) {
    TTimedStudy study;
    EXPECT_THROW(TimeUnitKappa(study, Codes, 0.0), RangeError);
    EXPECT_THROW(TimeUnitKappa(study, Codes, std::nan("")), RangeError);
}

TEST(TimeUnitKappa, TooManyTicksAskForALargerUnit) {
    TTimedStudy study;
    study.Sessions = {Session("s", {Event("A", 0, 1e5)}, {Event("A", 0, 1e5)})};
    const TTimeUnitKappa kappa = TimeUnitKappa(study, Codes, 0.001);
    EXPECT_FALSE(kappa.Kappa);
    EXPECT_EQ("more than 50000000 ticks: a larger --time-unit", kappa.Reason);
}

// The interval: sessions drawn replicate by replicate with the bootstrap's index stream, the
// drawn sessions' tick tables summed, type-7 quantiles of the replicates' kappas.
// Three sessions, each coded alike by both observers or not, as the interval tests draw them.
TTimedStudy ThreeSessions() {
    TTimedStudy study;
    study.Sessions = {
        Session("s1", {Event("A", 0, 4), Event("B", 4, 6)}, {Event("A", 0, 5), Event("B", 5, 6)}),
        Session("s2", {Event("B", 0, 3), Event("C", 3, 5)}, {Event("B", 0, 3), Event("C", 3, 5)}),
        Session("s3", {Event("A", 0, 2), Event("C", 2, 6)}, {Event("C", 0, 3), Event("A", 3, 6)}),
    };
    return study;
}

// Cohen's kappa of the sessions' ticks summed, each weighted: weights[s] copies of session s.
std::optional<double> KappaOfWeighted(const std::vector<TTickMargins>& sessions,
                                      const std::vector<int>& weights) {
    std::int64_t ticks = 0, agreements = 0;
    std::vector<std::int64_t> rows(Codes.size(), 0), columns(Codes.size(), 0);
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        ticks += weights[s] * sessions[s].Ticks;
        agreements += weights[s] * sessions[s].Agreements;
        for (std::size_t c = 0; c < Codes.size(); ++c) {
            rows[c] += weights[s] * sessions[s].Rows[c];
            columns[c] += weights[s] * sessions[s].Columns[c];
        }
    }
    const double n = static_cast<double>(ticks);
    double pe = 0.0;
    for (std::size_t c = 0; c < Codes.size(); ++c)
        pe += static_cast<double>(rows[c] * columns[c]) / (n * n);
    if (std::fabs(1.0 - pe) < 1e-15)
        return std::nullopt;
    return (static_cast<double>(agreements) / n - pe) / (1.0 - pe);
}

// From FewUnits sessions on, the percentile bootstrap: whole sessions drawn with replacement.
TEST(TimeUnitKappa, IntervalDrawsWholeSessions) {
    TTimedStudy study = ThreeSessions();
    while (study.Sessions.size() < FewUnits)
        study.Sessions.push_back(study.Sessions[study.Sessions.size() % 3]);
    const TTimeUnitKappa kappa = TimeUnitKappa(study, Codes, 1.0);
    const std::size_t n = kappa.Sessions.size();
    TBootstrapOptions options;
    options.Replicates = 300;
    options.Seed = 11;
    const TKappaInterval interval = BootstrapTimeUnitKappa(kappa.Sessions, options);

    TUnitDraw draw(11);
    std::vector<double> kappas;
    int undefined = 0;
    for (int r = 0; r < 300; ++r) {
        std::vector<int> weights(n, 0);
        for (std::size_t u = 0; u < n; ++u)
            ++weights[draw.Below(static_cast<std::uint32_t>(n))];
        if (const std::optional<double> k = KappaOfWeighted(kappa.Sessions, weights))
            kappas.push_back(*k);
        else
            ++undefined;
    }
    std::sort(kappas.begin(), kappas.end());
    const auto type7 = [&kappas](double p) {
        const double h = (static_cast<double>(kappas.size()) - 1.0) * p;
        const auto lo = static_cast<std::size_t>(std::floor(h));
        const std::size_t hi = std::min(lo + 1, kappas.size() - 1);
        return kappas[lo] + (h - std::floor(h)) * (kappas[hi] - kappas[lo]);
    };
    ASSERT_TRUE(interval.Defined);
    EXPECT_EQ(TIntervalMethod::PercentileBootstrap, interval.Method);
    EXPECT_EQ(undefined, interval.Undefined);
    EXPECT_NEAR(type7(0.025), interval.Low, 1e-12);
    EXPECT_NEAR(type7(0.975), interval.High, 1e-12);
    EXPECT_EQ(n, interval.Units);

    const TKappaInterval one = BootstrapTimeUnitKappa({kappa.Sessions[0]}, options);
    EXPECT_FALSE(one.Defined);
    EXPECT_EQ(FewerThanTwoUnits, one.Reason);
}

// Below FewUnits sessions, the jackknife-t as the event kappa's: kappa +- t(n - 1) times the
// jackknife SE of the kappas with each session left out.
TEST(TimeUnitKappa, FewSessionsGiveTheJackknifeT) {
    const TTimeUnitKappa kappa = TimeUnitKappa(ThreeSessions(), Codes, 1.0);
    TBootstrapOptions options;
    options.Level = 0.9;
    const TKappaInterval interval = BootstrapTimeUnitKappa(kappa.Sessions, options);
    std::vector<double> leftOut;
    for (std::size_t s = 0; s < 3; ++s) {
        std::vector<int> weights(3, 1);
        weights[s] = 0;
        leftOut.push_back(*KappaOfWeighted(kappa.Sessions, weights));
    }
    const double mean = (leftOut[0] + leftOut[1] + leftOut[2]) / 3.0;
    double squares = 0.0;
    for (double k : leftOut)
        squares += (k - mean) * (k - mean);
    const double se = std::sqrt(2.0 / 3.0 * squares);
    const double t = 2.919985580; // Student's t, 2 degrees of freedom, 0.95 quantile
    const double whole = *KappaOfWeighted(kappa.Sessions, {1, 1, 1});
    ASSERT_TRUE(interval.Defined);
    EXPECT_EQ(TIntervalMethod::JackknifeT, interval.Method);
    EXPECT_EQ(0, interval.Replicates);
    EXPECT_NEAR(whole - t * se, interval.Low, 1e-8);
    EXPECT_NEAR(std::min(1.0, whole + t * se), interval.High, 1e-8);
}

} // namespace
} // namespace varnik

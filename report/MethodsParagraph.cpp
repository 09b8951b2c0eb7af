/*
 * Composes the methods text of a report from sentences, each made by its own function from the one
 * TReport. A function whose figures are missing returns an empty text, so its sentence drops out
 * without a trace. Sentences after the first bring their own leading space, and clauses their own
 * leading comma, which is what lets the parts be joined by plain concatenation. Figures are only
 * put into words here, except for small steps such as turning a proportion into a percentage.
 */
#include "report/MethodsParagraph.h"

#include "core/agreement/KappaInterval.h"
#include "core/agreement/KappaNull.h"
#include "report/ReportText.h"

#include <cstdint>

namespace varnik::report {
namespace {

std::string Count(std::int64_t n, const char* one, const char* many) {
    return IntegerText(n) + " " + (n == 1 ? one : many);
}

// A proportion of 0.873 becomes "87.3 %".
std::string Percent(double proportion) {
    return Fixed(100.0 * proportion, 1) + " %";
}

// The weights as used, when every insertion, every deletion and every substitution weighs the
// same (the presets); else where to find them.
std::string WeightsText(const TReport& report) {
    const auto& w = report.Weights;
    // Fewer than two rows leave no weight to quote, so the preset's number is named instead.
    if (w.size() < 2)
        return "weight preset " + std::to_string(NumberOf(report.Preset));
    // Index 0 is the nil code: row 0 holds the insertions and column 0 the deletions. These three
    // cells serve as the samples that all the others are compared with.
    const std::int32_t insertion = w[0][1];
    const std::int32_t deletion = w[1][0];
    // A substitution needs two codes beside nil, so with two rows there is none and the text
    // leaves it out.
    const std::int32_t substitution = w.size() > 2 ? w[1][2] : 0;
    bool uniform = true;
    for (std::size_t a = 0; a < w.size(); ++a) {
        for (std::size_t b = 0; b < w.size(); ++b) {
            // The diagonal is skipped, so its weights neither count against uniformity nor appear
            // in the text.
            if (a == b)
                continue;
            // With rows 0 2 2, 2 0 1 and 2 1 0 every cell equals its sample, giving insertion 2,
            // deletion 2 and substitution 1. If the last row began 2 3, the 3 would differ from
            // the sample 1 and the weights would count as code-specific.
            const std::int32_t expected = a == 0 ? insertion : b == 0 ? deletion : substitution;
            uniform = uniform && w[a][b] == expected;
        }
    }
    if (!uniform)
        return "code-specific weights (report.json, parameters.weights)";
    std::string text =
        "insertion weight " + IntegerText(insertion) + ", deletion weight " + IntegerText(deletion);
    if (w.size() > 2)
        text += ", substitution weight " + IntegerText(substitution);
    return text;
}

// Both branches stop in the middle of a sentence, after the description of the edit distance, and
// the shared ending adds the weights, the tie rule and N. A change to either branch has to leave
// it open for that ending.
std::string AlignedText(const TReport& report) {
    const TAgreementSummary& s = report.Summary;
    std::string text;
    if (report.IsTimed()) {
        const TTimedParts& timed = *report.Timed;
        text = "Observer agreement was assessed on " +
               Count(static_cast<std::int64_t>(timed.Sessions.size()), "session", "sessions") +
               " coded by two observers (" + Count(report.Context.Events, "event", "events") +
               " in all). Each session's two event sequences were aligned whole by a weighted "
               "edit distance in which two events may be paired only when their onsets differ "
               "by at most " +
               NumberText(timed.Tolerance) + " s";
    } else {
        const std::int64_t segments = static_cast<std::int64_t>(report.Segments.size());
        // The last segment's session number is used as the number of sessions, which holds as long
        // as sessions are numbered from 1 in the order of the segments. Without segments it is 0.
        const int sessions = report.Segments.empty() ? 0 : report.Segments.back().Session;
        text = "Observer agreement was assessed on " + Count(sessions, "session", "sessions") +
               " (" + Count(segments, "segment pair", "segment pairs") + "; " +
               Count(report.Files.size() > 0 ? report.Files[0].Events : 0, "event", "events") +
               " coded by observer 1 and " +
               Count(report.Files.size() > 1 ? report.Files[1].Events : 0, "event", "events") +
               " by observer 2). The two observers' event sequences were aligned segment by "
               "segment by a weighted edit distance";
    }
    text += " (" + WeightsText(report) + "; ties broken \"" +
            std::string(CaptionOf(report.TieRule)) + "\"), and the aligned events were tallied " +
            "into an agreement matrix with a nil code for an event without partner (N = " +
            IntegerText(s.N) + " aligned columns).";
    return text;
}

// Three decimals, as a journal prints a p-value.
std::string PValueText(double p) {
    // Below 0.0005 three decimals would round to 0.000, so a bound is printed instead. 0.0004
    // gives "p < 0.001" and 0.0007 gives "p = 0.001".
    return p < 0.0005 ? std::string("p < 0.001") : "p = " + Fixed(p, 3);
}

// What kind of interval the report holds.
std::string IntervalKindText(const TKappaInterval& ci) {
    return std::string(IntervalMethodName(ci.Method)) + " interval";
}

// "1 replicate", "2 replicates".
std::string Counted(long long count, const std::string& noun) {
    // The plural is made by adding an s, so this suits regular nouns only; Count takes both forms.
    return IntegerText(count) + " " + noun + (count == 1 ? "" : "s");
}

// How the interval's units were used: left out in turn, or drawn with replacement.
std::string IntervalHowText(const TKappaInterval& ci, const std::string& unitName) {
    const std::string units = IntegerText(static_cast<long long>(ci.Units)) + " " + unitName + "s";
    // The degrees of freedom are one less than the units: 12 sessions give 11 degrees. No seed or
    // replicates are named, since leaving out each unit in turn draws nothing at random.
    if (ci.Method == TIntervalMethod::JackknifeT)
        return units + " each left out in turn, Student's t on " +
               Counted(static_cast<long long>(ci.Units) - 1, "degree") +
               " of freedom; Efron and Tibshirani 1993";
    return units + " drawn with replacement, " + IntegerText(ci.Replicates) + " replicates, seed " +
           std::to_string(ci.Seed) + "; Efron and Tibshirani 1993";
}

// The clause is meant to follow the kappa's value directly, hence the comma it starts with. An
// interval that is missing and one that is not Defined both leave the sentence as it was.
std::string IntervalText(const TReport& report) {
    if (!report.Interval || !report.Interval->Defined)
        return "";
    const TKappaInterval& ci = *report.Interval;
    return ", " + NumberText(ci.Level * 100.0) + " % " + IntervalKindText(ci) + " " +
           Fixed(ci.Low, 2) + " to " + Fixed(ci.High, 2) + " (" +
           IntervalHowText(ci, BootstrapUnitName(report.Unit)) + ")";
}

// The standard error has its own count of units and does not depend on the interval, so either
// clause can appear without the other.
std::string StandardErrorText(const TReport& report) {
    if (!report.StandardError.Value)
        return "";
    return ", jackknife standard error " + Fixed(*report.StandardError.Value, 3) + " over " +
           IntegerText(static_cast<long long>(report.StandardError.Units)) + " " +
           BootstrapUnitName(report.Unit) + "s (Efron and Tibshirani 1993, ch. 11)";
}

std::string KappaText(const TReport& report) {
    const TAgreementSummary& s = report.Summary;
    // Returning here also keeps the interval and the standard error out of the text when there is
    // no kappa for them to follow.
    if (!s.Kappa)
        return " The alignment kappa is undefined (0/0): " + std::string(KappaUndefinedWhy) + ".";
    return " The alignment kappa, with expected frequencies fitted by iterative proportional "
           "fitting of the quasi-independence model with the nil-nil cell a structural zero "
           "(Goodman 1968; Bishop, Fienberg and Holland 1975), was " +
           Fixed(*s.Kappa, 2) + IntervalText(report) + StandardErrorText(report) + ".";
}

// What the null permutes, as its partners name it: segments, sessions, or sessions across
// recordings.
std::string PermutedUnits(const std::string& partners) {
    if (partners == "segment")
        return "segments";
    // The comma at the end closes the inserted clause, because the caller goes on with " by
    // uniform random permutations". Any other value of partners reads as plain sessions.
    if (partners == "recording")
        return "sessions, each with a session of another recording,";
    return "sessions";
}

// The sentence is built up in the order baseline, p-value, rescaled kappa, and gets its full stop
// only at the end, so each part can be left out.
std::string BaselineText(const TReport& report) {
    if (!report.Null || !report.Null->Defined)
        return "";
    const TKappaNull& null = *report.Null;
    std::string text = " Independent coders get a kappa above 0 from the alignment alone: a "
                       "permutation null that re-pairs observer 2's " +
                       PermutedUnits(null.Partners) + " by uniform random permutations (" +
                       Counted(null.Replicates, "replicate") +
                       ", every one aligned anew) gave a chance baseline of " + Fixed(null.Mean, 2);
    // The form of the p-value decides what is said of its source. The two named forms have to be
    // tested before the plain check for a value, which takes in every other form, and the reason
    // for a missing p-value is given only when there is no value.
    if (null.PValue && null.PValueForm == PValueExact)
        text += " (" + PValueText(*null.PValue) + ", exact over every arrangement)";
    else if (null.PValue && null.PValueForm == PValueT)
        text += " (" + PValueText(*null.PValue) +
                " from Student's t over the replicates, which the cell budget limited)";
    else if (null.PValue)
        text += " (" + PValueText(*null.PValue) + "; Phipson and Smyth 2010)";
    else if (!null.PValueReason.empty())
        text += " (no p-value: " + null.PValueReason + ")";
    // By the formula in the text, a kappa of 0.80 over a baseline of 0.20 gives 0.60 / 0.80 =
    // 0.75.
    if (null.Rescaled)
        text += ", and the kappa rescaled to it, (kappa - kappa0) / (1 - kappa0), was " +
                Fixed(*null.Rescaled, 2);
    return text + ".";
}

// The two sentences depend on separate figures, so the result can hold both, either one or
// nothing.
std::string ContextText(const TReport& report) {
    const TKappaContext& c = report.Context;
    std::string text;
    if (c.MaximumKappa)
        text += " With these code frequencies the kappa could at most reach " +
                Fixed(*c.MaximumKappa, 2) +
                " (the kappa of the largest diagonal the margins "
                "allow; Cohen 1960).";
    if (c.ProportionPaired) {
        text += ' ';
        text += Percent(*c.ProportionPaired);
        text += " of the events were paired";
        // The share of agreeing pairs is told only within the sentence on paired events, since it
        // is a proportion of those pairs and not of all events.
        if (c.PairedAgreement)
            text += ", and " + Percent(*c.PairedAgreement) + " of the pairs agreed in their code";
        text += ".";
    }
    return text;
}

std::string AccuracyText(const TReport& report) {
    const TObserverAccuracy& a = report.Accuracy;
    // The accuracy is read off for this kappa, so without a kappa, or with a reason given for its
    // absence, nothing is said.
    if (!report.Fallible.Reason.empty() || !report.Summary.Kappa)
        return "";
    // An empty accuracy is put into words as a value under the lowest one reported, not as
    // unknown. The ends of an interval can thus read "below 0.50 to 0.62".
    const auto text = [](const std::optional<double>& accuracy) {
        return accuracy ? Fixed(*accuracy, 2) : std::string("below 0.50");
    };
    std::string sentence = " Simulated observers who record each event with its code with "
                           "probability a (another code or none otherwise), on this study's own "
                           "code frequencies and sequence lengths (Bakeman, Quera, McArthur and "
                           "Robinson 1997), reach this kappa at an accuracy a of " +
                           text(a.Accuracy);
    // Low and High belong to the ends of the kappa's interval, so they are quoted only when that
    // interval is defined.
    if (report.Interval && report.Interval->Defined)
        sentence += " (" + text(a.Low) + " to " + text(a.High) + " at the interval's ends)";
    return sentence + ".";
}

std::string TimeUnitText(const TReport& report) {
    // IsTimed is asked first because Timed is dereferenced right after it.
    if (!report.IsTimed() || !report.Timed->TimeUnit.Kappa)
        return "";
    const TTimeUnitKappa& t = report.Timed->TimeUnit;
    std::string text = " Beside the event kappa, a time-unit kappa (Cohen's kappa over " +
                       NumberText(t.UnitSeconds) +
                       " s ticks at which at least one observer coded, states over their "
                       "duration and points at the nearest tick; Bakeman, Quera and Gnisci "
                       "2009) was " +
                       Fixed(*t.Kappa, 2);
    // This is the time-unit kappa's own interval, separate from report.Interval, so it may be
    // present when the other is not.
    if (t.Interval && t.Interval->Defined)
        text += " (" + NumberText(t.Interval->Level * 100.0) + " % " +
                IntervalKindText(*t.Interval) + " " + Fixed(t.Interval->Low, 2) + " to " +
                Fixed(t.Interval->High, 2) + " over sessions)";
    return text + ".";
}

// The list is added to every paragraph, even when a sentence that cites one of the works has
// dropped out. A new citation in a sentence needs its entry here as well.
constexpr const char* References =
    " References: Goodman, L. A. (1968), JASA 63, 1091-1131. Bishop, Y. M. M., Fienberg, S. E. "
    "and Holland, P. W. (1975), Discrete Multivariate Analysis, MIT Press. Cohen, J. (1960), "
    "Educational and Psychological Measurement 20, 37-46. Efron, B. and Tibshirani, R. J. "
    "(1993), An Introduction to the Bootstrap, Chapman & Hall. Phipson, B. and Smyth, G. K. "
    "(2010), Stat. Appl. Genet. Mol. Biol. 9(1), 39. Bakeman, R., Quera, V., McArthur, D. and "
    "Robinson, B. F. (1997), Psychological Methods 2, 357-370.";

// This is kept apart because only the sentence on the time-unit kappa cites it, and that sentence
// appears in timed reports alone.
constexpr const char* TimedReferences =
    " Bakeman, R., Quera, V. and Gnisci, A. (2009), Behavior Research Methods 41, 137-147.";

} // namespace

std::string MethodsParagraph(const TReport& report) {
    // The order of the calls is the order of the text: later sentences speak of "this kappa" and
    // of the interval, which KappaText has to introduce first. UTF-8 is checked once, over the
    // joined text, so names and reasons taken from the report are covered too.
    return ValidUtf8(AlignedText(report) + KappaText(report) + BaselineText(report) +
                     ContextText(report) + AccuracyText(report) + TimeUnitText(report) +
                     References + (report.IsTimed() ? TimedReferences : ""));
}

} // namespace varnik::report

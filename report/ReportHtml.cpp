/*
 * Turns one report value into a single HTML page. WriteReportHtml calls the section functions in
 * page order, and they append to one shared string. A pair's alignments can be large, so that
 * section hands finished pieces to the writer and empties the string on the way; pieces must
 * therefore be joined in the order they come. Names, codes and reasons from the report are escaped
 * where they are put in, while the literals around them already hold markup. The raised numbers in
 * the cards refer to the positions of the footnotes.
 */
#include "report/ReportHtml.h"

#include "core/state/AnalysisOptions.h"
#include "report/AlignmentData.h"
#include "report/MethodsParagraph.h"
#include "report/PageStyle.h"
#include "report/ReportJson.h"
#include "report/ReportText.h"
#include "report/TimedTimeline.h"

#include <algorithm>
#include <cmath>

namespace varnik::report {
namespace {

// The rules of this page's own parts, after the shared ones (PageStyle.h).
constexpr std::string_view PageRules = R"(
body { max-width: 1120px; }
.muted { color: var(--muted); }
.small { font-size: 12px; }
.cards { display: flex; flex-wrap: wrap; gap: 10px; margin: 14px 0 4px; }
.card { border: 1px solid var(--line); border-radius: 6px; padding: 8px 14px 9px; min-width: 132px; }
.card.main { border: 2px solid var(--accent); min-width: 220px; }
.card .value { font-size: 22px; font-weight: 700; font-variant-numeric: tabular-nums; }
.card.main .value { font-size: 34px; color: var(--accent); line-height: 1.1; }
.card .label { font-size: 12px; color: var(--muted); }
.card .note { font-size: 12px; color: var(--muted); font-variant-numeric: tabular-nums; }
th, td { text-align: right; }
td { white-space: nowrap; }
.left { text-align: left; }
tr.total td { font-weight: 700; border-top: 2px solid var(--ink); }
.columns { display: flex; flex-wrap: wrap; gap: 28px; align-items: flex-start; }
.heat td { width: 42px; height: 30px; text-align: center; padding: 2px 4px; border-color: #fff; }
.heat th { border-color: #fff; }
.heat td.diagonal { outline: 2px solid var(--ink); outline-offset: -3px; font-weight: 700; }
.heat .nil { background-image: repeating-linear-gradient(135deg, rgba(0,0,0,0.10) 0 1px, transparent 1px 6px); }
.heat .axis { background: none; color: var(--muted); font-weight: 400; font-size: 12px; white-space: nowrap; }
.bar { display: inline-block; height: 9px; background: var(--accent); vertical-align: middle; }
.barbox { display: inline-block; width: 80px; height: 9px; background: #e6ebf2; margin-left: 8px; vertical-align: middle; text-align: left; line-height: 0; }
.legend span.key { display: inline-block; font: 13px var(--mono); padding: 0 5px; margin: 0 4px 0 12px; border-radius: 2px; }
.segment { break-inside: avoid; page-break-inside: avoid; margin: 0 0 10px; }
.segment .title { font-size: 13px; font-weight: 600; margin-bottom: 1px; }
.segment .title .muted { font-weight: 400; }
pre.alignment { font: 14px/1.3 var(--mono); margin: 0 0 4px; white-space: pre; }
pre.alignment .row { color: var(--muted); }
.m { background: #d4edd6; }
.s { background: #ffd08a; font-weight: 700; }
.d { background: #c6dbf7; }
.i { background: #e7cdf4; font-style: italic; }
div.rows { content-visibility: auto; contain-intrinsic-size: auto 12000px; }
table.segments { table-layout: fixed; width: 100%; margin: 0; }
table.segments th:nth-child(2) { width: 22%; }
table.segments td:nth-child(2) { text-align: left; overflow: hidden; text-overflow: ellipsis; }
table.segments button { font: inherit; font-size: 12px; padding: 0 6px; }
html:not(.drawing) table.segments tr > :last-child { display: none; }
table.segments tr.shown td { text-align: left; white-space: normal; }
table.segments tr.shown pre { overflow-x: auto; }
.footer { margin-top: 30px; font-size: 12px; color: var(--muted); border-top: 1px solid var(--line); padding-top: 8px; }
@media print {
  .card.main .value { font-size: 26px; }
  pre.alignment { font-size: 11px; }
  th, td { padding: 2px 5px; }
  .barbox { display: none; }
  table.codes { font-size: 10px; }
  .card { padding: 6px 10px; min-width: 110px; }
}
)";

// The fallback goes into the page as it stands, so it may hold an entity such as the dash of the
// per-code table.
std::string FixedOr(const std::optional<double>& value, int decimals, const char* otherwise) {
    return value ? Fixed(*value, decimals) : std::string(otherwise);
}

// Groups digits by three from the right. The sign is taken off first, so that it is not counted as
// a digit, and put back at the end.
std::string Thousands(std::int64_t value) {
    std::string digits = IntegerText(value < 0 ? -value : value);
    // Going from right to left keeps the positions still to come valid: 1234567 is split at 4,
    // then at 1. Three digits or fewer start at 0 or below and stay whole.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), "\u202f"); // a narrow space
    return (value < 0 ? "-" : "") + digits;
}

// Label, value and note are inserted unescaped because callers pass entities and tags in them;
// text from the report must be escaped by the caller. An empty note leaves its element out.
void Card(std::string& html, const std::string& label, const std::string& value,
          const std::string& note, bool main = false) {
    html += main ? "<div class=\"card main\">" : "<div class=\"card\">";
    html += "<div class=\"label\">" + label + "</div><div class=\"value\">" + value + "</div>";
    if (!note.empty())
        html += "<div class=\"note\">" + note + "</div>";
    html += "</div>\n";
}

// Tells three cases apart: no interval because the bootstrap was off, an interval that could not
// be formed, with its reason, and the two bounds.
std::string IntervalNote(const TReport& report) {
    if (!report.Interval)
        return "no interval (bootstrap off)";
    const TKappaInterval& ci = *report.Interval;
    // The level is kept as a fraction, so 0.95 is shown as 95.
    std::string level = NumberText(ci.Level * 100.0);
    std::string note = level + "&#8239;% interval ";
    if (ci.Defined)
        note += Fixed(ci.Low, 3) + " to " + Fixed(ci.High, 3) + "<sup>6</sup>";
    else
        note += "undefined: " + HtmlEscape(ci.Reason);
    return note;
}

// Which interval the page shows and what it was made from.
std::string IntervalMethodLine(const TKappaInterval& ci, TBootstrapUnit unit) {
    const std::string units = std::string(BootstrapUnitName(unit)) + "s";
    // The jackknife-t draws nothing, so its line gives the number of units in place of replicates
    // and a seed.
    if (ci.Method == TIntervalMethod::JackknifeT)
        return "jackknife-t over " + Thousands(static_cast<long long>(ci.Units)) + " " + units +
               ", &#954; &#177; t<sub>n&#8722;1</sub> &#183; the jackknife standard error, no "
               "random numbers";
    return "percentile bootstrap over " + units + " drawn with replacement, " +
           Thousands(ci.Replicates) + " replicates, seed " + std::to_string(ci.Seed);
}

std::string StandardErrorNote(const TReport& report) {
    const TKappaStandardError& se = report.StandardError;
    const std::string units =
        IntegerText(static_cast<long long>(se.Units)) + " " + BootstrapUnitName(report.Unit) + "s";
    // The reason takes the place of the value; the number of units is shown in both cases, as it
    // is known even when the error is not.
    if (!se.Value)
        return "jackknife standard error undefined: " + HtmlEscape(se.Reason) + " (" + units + ")";
    return "jackknife standard error " + Fixed(*se.Value, 3) + " over " + units;
}

// The p-value and how it was formed.
std::string PValueNote(const TKappaNull& null) {
    if (!null.PValue)
        return "no p-value: " + HtmlEscape(null.PValueReason) + "<br/>";
    // Replicates whose kappa is undefined do not count in the p-value: 1000 replicates with 4
    // undefined are shown as 996.
    const std::string defined = IntegerText(null.Replicates - null.Undefined);
    const std::string p = "p = " + NumberText(*null.PValue);
    // The t form has no count of replicates at or above kappa to show; it tells instead how many
    // were drawn of those asked for.
    if (null.PValueForm == PValueT)
        return p + ", t-based from " + defined + " re-aligned replicates (" +
               IntegerText(null.Asked) + " asked, the rest beyond the null's budget)<br/>";
    // Opens a parenthesis that both returns below close, each with its own words for what was
    // counted.
    const std::string count = " (" + IntegerText(null.AtOrAbove) + " of " + defined;
    if (null.PValueForm == PValueExact)
        return p + ", exact" + count + " other arrangements at or above)<br/>";
    return p + count + " replicates at or above)<br/>";
}

// A null that was switched off gives no card at all; one that ran but is undefined gives a card
// with the reason, so the reader can tell the two apart.
void NullCard(std::string& html, const TReport& report) {
    if (!report.Null)
        return;
    const TKappaNull& null = *report.Null;
    if (!null.Defined) {
        Card(html, "Chance baseline (permutation null)", "undefined", HtmlEscape(null.Reason));
        return;
    }
    std::string note = "null mean &#954;<sub>0</sub> " + Fixed(null.Mean, 3) +
                       ", 95th percentile " + Fixed(null.Percentile95, 3) + "<br/>";
    note += PValueNote(null);
    // This is the full number of replicates, undefined ones included, whereas the p-value's note
    // counts the defined ones.
    note += IntegerText(null.Replicates) + " replicates, observer 2's " +
            HtmlEscape(null.Partners) + "s permuted, seed " + std::to_string(null.Seed) +
            "<sup>7</sup>";
    // The rescaled value puts the null's mean at 0 and perfect agreement at 1: a kappa of 0.80
    // over a null mean of 0.20 gives 0.60 / 0.80 = 0.75. It may be missing even though the null
    // itself is defined.
    Card(html,
         "Kappa rescaled to the null, (&#954; &#8722; &#954;<sub>0</sub>) / (1 &#8722; "
         "&#954;<sub>0</sub>)",
         FixedOr(null.Rescaled, 3, "undefined"), note);
}

// The definitions every report shares: the fit, p_o and p_e, the converged fit, what the
// kappas are not, Cohen's kappa over paired events.
void CommonFootnotes(std::string& html) {
    // Opens the numbered list that Footnotes closes and fills items 1 to 5. The cards cite items
    // by number (1, 2, 3, 5, then 6 for the interval, 7 for the null and 8 for pairing in time),
    // and item 4 cites 7, so adding or moving an item means changing those references too.
    html += "<h2 id=\"definitions\">How the figures are computed</h2>\n<ol class=\"small\">\n"
            "<li>The expected frequencies Ê are fitted to the agreement matrix O (nil code 0 "
            "included) by iterative proportional fitting of the quasi-independence model with "
            "the nil&#8211;nil cell as a structural zero: every cell starts at 1 (nil&#8211;nil "
            "at 0); an iteration scales every column to its observed total, then every row; the "
            "fit stops when no cell moved by more than 0.01 (absolute) over an iteration, or "
            "after 22 iterations.</li>\n"
            "<li>p<sub>o</sub> = 1 &#8722; SO/N and p<sub>e</sub> = 1 &#8722; SE/N = &#931; "
            "Ê<sub>kk</sub> / N over k = 0..K, SO and SE the off-diagonal sums of O and Ê; "
            "kappa = 1 &#8722; SO/SE = (p<sub>o</sub> &#8722; p<sub>e</sub>) / (1 &#8722; "
            "p<sub>e</sub>). p<sub>e</sub> is not &#931; r<sub>k</sub> c<sub>k</sub> / "
            "N<sup>2</sup>: no column is expected on nil&#8211;nil, so the fitted table is not "
            "the product of its margins.</li>\n"
            "<li>The absolute tolerance and the cap truncate the fit: its kappa depends a little "
            "on the table&#8217;s scale and on codes declared but never used. The converged "
            "fit runs the same passes until no cell moves by more than 10<sup>&#8722;12</sup> "
            "N (at most 20,000 iterations); its kappa is shown beside the kappa line&#8217;s, "
            "which stays as the Notes write it.</li>\n"
            "<li>Both kappas are chance-corrected only against the margins: the alignment is "
            "chosen to maximise matches, so two observers who code independently still get a "
            "kappa above 0. The permutation null (7) shows how far above.</li>\n"
            "<li>Cohen&#8217;s kappa over paired events counts only the columns where both "
            "observers coded an event: it leaves out omissions and commissions, depends on the "
            "weights and the tie rule that chose the pairs, and is 1 by construction under a "
            "preset that never substitutes. It is not comparable to a kappa over time units or "
            "intervals.</li>\n";
}

// How the interval is made, below FewUnits units and from there on; drawn names what a replicate
// draws.
void IntervalFootnote(std::string& html, const std::string& drawn) {
    // The threshold is read from the constant, so the text follows it when it changes. The words
    // in drawn must fit the sentence "a replicate draws the ... with replacement".
    const std::string few = std::to_string(FewUnits);
    html += "<li>Below " + few +
            " units the interval is the jackknife-t, &#954; &#177; "
            "t<sub>n&#8722;1</sub> &#183; SE, with t<sub>n&#8722;1</sub> the (1 + C)/2 quantile "
            "of Student&#8217;s t on n &#8722; 1 degrees of freedom and SE the jackknife standard "
            "error over the n units (the upper bound at most 1); it needs no random numbers. "
            "From " +
            few + " units on it is a percentile bootstrap: a replicate draws the " + drawn +
            " with replacement, as many as there are, sums their tallies and fits kappa "
            "as in (1). Generator std::mt19937_64 seeded with the seed; each 64-bit output gives "
            "two 32-bit words, high half first; an index below n is the high half of w&#183;n, "
            "rejecting words whose low half is below 2<sup>32</sup> mod n; indexes are drawn "
            "replicate by replicate. Bounds: type 7 quantiles of the defined replicates "
            "(R&#8217;s default).</li>\n";
}

// The null's p-value in its three forms, and when there is none.
constexpr const char* NullPValueFootnote =
    "Where n! is at most the replicates asked (n the units), every other arrangement is "
    "enumerated and p = (1 + arrangements at or above kappa) / n!, exact; otherwise p = (1 + "
    "replicates at or above kappa) / (1 + replicates). Where the null&#8217;s budget stopped the "
    "draws, p is the upper tail of Student&#8217;s t with R &#8722; 1 degrees of freedom at "
    "(&#954; &#8722; &#954;<sub>0</sub>) / (s &#183; &#8730;(1 + 1/R)), R the replicates and s "
    "their standard deviation. Fewer than 5 units (at most 24 arrangements), or fewer than 20 "
    "replicates within the budget, give no p-value.";

// How a pair's interval and null draw their units.
void PairFootnotes(std::string& html) {
    // Adds items 6 and 7; a pair has no item 8, and its cards do not cite one.
    IntervalFootnote(html, "units (whole sessions by default)");
    html += "<li>The permutation null arranges observer 2&#8217;s segments by a uniform random "
            "permutation of all the pair&#8217;s segments (across sessions, a segment&#8217;s own "
            "partner allowed), pairs each segment of observer 1 with the one it is given, "
            "aligns and fits as above. " +
            std::string(NullPValueFootnote) + "</li>\n";
}

// How a timed study's interval and null draw their sessions, and what pairs in time.
void TimedFootnotes(std::string& html) {
    // Adds items 6, 7 and 8. The interval and the null keep the numbers they have on a pair's page
    // because the cards for them are shared.
    IntervalFootnote(html, "whole sessions");
    html += "<li>The permutation null pairs each session of observer 1 with observer 2&#8217;s "
            "events of the session a uniform random permutation gives it (its own allowed; "
            "where sessions share a recording, a session of another recording, drawn for each "
            "session, and no p-value), aligns with the same tolerance, weights and tie rule and "
            "fits as above. " +
            std::string(NullPValueFootnote) +
            "</li>\n"
            "<li>Two events may be paired only when their onsets differ by at most the "
            "tolerance T (onsets and T rounded to whole microseconds). The proportion paired is "
            "2 &#215; pairs / (events of observer 1 + events of observer 2); the onset "
            "differences are the pairs&#8217; |t<sub>1</sub> &#8722; t<sub>2</sub>|, their median "
            "and 95th percentile by linear interpolation between order statistics.</li>\n";
}

// Where every figure comes from, so that it can be recomputed and cited.
void Footnotes(std::string& html, const TReport& report) {
    // Must run first: it opens the list and takes the first five numbers. The list is closed
    // below, ahead of the references.
    CommonFootnotes(html);
    if (report.IsTimed())
        TimedFootnotes(html);
    else
        PairFootnotes(html);
    html += "</ol>\n<p class=\"small muted\">References: Goodman, L. A. (1968), The analysis of "
            "cross-classified data: independence, quasi-independence, and interactions in "
            "contingency tables with or without missing entries, JASA 63, 1091&#8211;1131. "
            "Bishop, Fienberg and Holland (1975), Discrete Multivariate Analysis, MIT Press, "
            "ch. 3 and 5. Cohen, J. (1960), Educational and Psychological Measurement 20, "
            "37&#8211;46. Efron and Tibshirani (1993), An Introduction to the Bootstrap, "
            "Chapman &amp; Hall. Davison and Hinkley (1997), Bootstrap Methods and their "
            "Application, Cambridge, sec. 3.8 (clustered data). Field and Welsh (2007), "
            "Bootstrapping clustered data, JRSS B 69, 369&#8211;390. Hyndman and Fan (1996), "
            "Sample quantiles in statistical packages, Am. Stat. 50, 361&#8211;365. Phipson "
            "and Smyth (2010), Permutation p-values should never be zero, Stat. Appl. Genet. "
            "Mol. Biol. 9(1), 39.</p>\n";
}

// What only a timed study has: how many events paired within the tolerance, and how far
// apart in time the pairs lie.
void TimedCards(std::string& html, const TTimedParts& timed) {
    const TOnsetFigures& f = timed.Onsets;
    // The proportion is a plain number, while the median and the percentile below may be missing
    // and then read "none".
    Card(html, "Events paired within " + NumberText(timed.Tolerance) + " s",
         Fixed(f.ProportionPaired, 3),
         Thousands(f.PairedEvents) + " of " + Thousands(f.Events) + " events<sup>8</sup>");
    Card(html, "Onset difference of pairs, median",
         f.MedianDifference ? Fixed(*f.MedianDifference, 3) + " s" : std::string("none"),
         "95th percentile " +
             (f.Percentile95Difference ? Fixed(*f.Percentile95Difference, 3) + " s"
                                       : std::string("none")) +
             "<sup>8</sup>");
}

// What explains the kappa: its maximum with these code frequencies, the events paired and the
// paired events' agreement (docs/report-format.md, "What explains the kappa").
void KappaContextCards(std::string& html, const TKappaContext& c, const TAgreementSummary& s) {
    // Worked through: with N = 100, a largest possible diagonal of 90 and SE = 50, the maximum is
    // 1 - 10 / 50 = 0.80, so a kappa of 0.72 would be close to what these code frequencies allow.
    Card(html, "Kappa&#8217;s maximum given the margins", FixedOr(c.MaximumKappa, 3, "undefined"),
         "1 &#8722; (N &#8722; D<sub>max</sub>)/SE, D<sub>max</sub> = " +
             Thousands(c.MaximumAgreements) + " of " + Thousands(s.N) +
             " columns: the largest diagonal these code frequencies allow");
    // A paired column holds one event of each observer, hence the factor 2: 40 paired columns
    // account for 80 events.
    Card(html, "Events paired", FixedOr(c.ProportionPaired, 3, "none"),
         Thousands(2 * c.PairedColumns) + " of " + Thousands(c.Events) +
             " events in a column where neither code is nil");
    // The base is the paired columns and not N, so this share can be high while kappa is low
    // because many events had no partner.
    Card(html, "Agreement of the paired events", FixedOr(c.PairedAgreement, 3, "undefined"),
         Thousands(s.Agreements) + " of " + Thousands(c.PairedColumns) +
             " paired columns agree (omissions and commissions left out)");
}

// A missing accuracy is worded as one below 0.50. Callers must therefore deal with an undefined
// benchmark or kappa first, or this text would state a result that was not found.
std::string AccuracyText(const std::optional<double>& accuracy) {
    return accuracy ? Fixed(*accuracy, 2) : std::string("below 0.50");
}

// The accuracy of simulated observers whose kappa this is (docs/report-format.md, "The
// fallible-observer benchmark").
void AccuracyCard(std::string& html, const TReport& report) {
    const TFallibleBenchmark& benchmark = report.Fallible;
    // Either cause leaves nothing to read the accuracy from. Where both hold, the benchmark's own
    // reason is the one shown.
    if (!benchmark.Reason.empty() || !report.Summary.Kappa) {
        Card(html, "Accuracy of observers with this kappa", "undefined",
             benchmark.Reason.empty() ? "the kappa is 0/0" : HtmlEscape(benchmark.Reason));
        return;
    }
    std::string note;
    // The ends are shown for a defined interval alone. Without one no bounds were passed to the
    // benchmark, and missing accuracies would print as "below 0.50".
    if (report.Interval && report.Interval->Defined)
        note = "from the interval&#8217;s ends " + AccuracyText(report.Accuracy.Low) + " to " +
               AccuracyText(report.Accuracy.High) + "<br/>";
    note += "fallible observers simulated on this study&#8217;s code frequencies and lengths, " +
            IntegerText(benchmark.Replicates) + " replicates an accuracy, seed " +
            std::to_string(benchmark.Seed);
    Card(html, "Accuracy of observers with this kappa", AccuracyText(report.Accuracy.Accuracy),
         note);
}

// The time-unit kappa beside the event kappa (docs/timed.md, "Time-unit kappa").
void TimeUnitCard(std::string& html, const TTimeUnitKappa& t) {
    const std::string tick = NumberText(t.UnitSeconds) + "&#8239;s ticks";
    // Returns before the note is made, because the note reads the expected agreement without
    // testing it: that figure must be set wherever the kappa is.
    if (!t.Kappa) {
        Card(html, "Time-unit kappa, " + tick, "undefined", HtmlEscape(t.Reason));
        return;
    }
    std::string note = Thousands(t.Agreements) + " of " + Thousands(t.Ticks) +
                       " coded ticks agree, p<sub>e</sub> " + Fixed(*t.Pe, 3) + "<br/>";
    // This interval has its own three states, apart from those of the event kappa's interval.
    if (!t.Interval)
        note += "no interval (bootstrap off)";
    else if (t.Interval->Defined)
        note += NumberText(t.Interval->Level * 100.0) + "&#8239;% interval " +
                Fixed(t.Interval->Low, 3) + " to " + Fixed(t.Interval->High, 3) + " over sessions";
    else
        note += "interval undefined: " + HtmlEscape(t.Interval->Reason);
    Card(html, "Time-unit kappa, " + tick, Fixed(*t.Kappa, 3), note);
}

// Lays out the cards from the main figure to those that explain or qualify it, then describes the
// interval in a paragraph below them. The cards for the null, the paired onsets and the time-unit
// kappa depend on the report having those parts.
void Summary(std::string& html, const TReport& report) {
    const TAgreementSummary& s = report.Summary;
    html += "<div class=\"cards\">\n";
    // Made ahead of the kappa's note because both forms of that note end with it: how the fit
    // stopped matters for an undefined kappa too.
    const std::string fitNote = "fit: " + IntegerText(s.Iterations) +
                                (s.Iterations == 1 ? " iteration, " : " iterations, ") +
                                (s.Converged ? "converged" : "stopped at the limit");
    // For an undefined kappa the reason replaces the unrounded value, the interval and the
    // standard error, which would describe a figure that is not there.
    const std::string kappaNote =
        s.Kappa ? "unrounded " + Fixed(*s.Kappa, 6) + "<sup>1,2</sup><br/>" + IntervalNote(report) +
                      "<br/>" + StandardErrorNote(report) + "<br/>" + fitNote
                : HtmlEscape(s.UndefinedReason) + " (0/0)<br/>" + fitNote;
    Card(html, "Alignment kappa", s.Kappa ? HtmlEscape(s.KappaText) : "undefined", kappaNote, true);
    Card(html, "Observed agreement p<sub>o</sub>", Fixed(s.Po, 3),
         "1 &#8722; SO/N, SO = " + NumberText(s.So));
    Card(html, "Expected agreement p<sub>e</sub>", Fixed(s.Pe, 3),
         "1 &#8722; SE/N, SE = " + Fixed(s.Se, 3));
    Card(html, "Aligned columns N", Thousands(s.N), Thousands(s.Agreements) + " agreements");
    Card(html, "Cohen&#8217;s kappa, paired events", FixedOr(s.CohenKappaPaired, 3, "undefined"),
         "nil excluded, for comparison only<sup>5</sup>");
    KappaContextCards(html, report.Context, s);
    AccuracyCard(html, report);
    // Shown to six decimals like the unrounded kappa in the main card, so that a small gap between
    // the two fits can be seen.
    Card(html, "Kappa of the converged fit", FixedOr(s.ConvergedKappa, 6, "undefined"),
         "the fit run to convergence (" + IntegerText(s.ConvergedIterations) +
             " iterations), beside the kappa line&#8217;s<sup>3</sup>");
    NullCard(html, report);
    // The timed parts are an optional value, so they are read after this test alone.
    if (report.IsTimed()) {
        TimedCards(html, *report.Timed);
        TimeUnitCard(html, report.Timed->TimeUnit);
    }
    html += "</div>\n";
    if (report.Interval) {
        const TKappaInterval& ci = *report.Interval;
        // The paragraph stays open until the full stop is added below; what is appended in between
        // must be inline text.
        html +=
            "<p class=\"small muted\">Interval<sup>6</sup>: " + IntervalMethodLine(ci, report.Unit);
        // Replicates without a kappa are missing from the quantiles, so their number is told to
        // the reader whenever there are some.
        if (ci.Undefined > 0)
            html += ", " + Thousands(ci.Undefined) + " replicates with an undefined kappa left out";
        if (!ci.Defined)
            html += "; the interval is undefined: " + HtmlEscape(ci.Reason);
        html += ".</p>\n";
        // Caveats come without a final full stop, which is added here, and each gets its own
        // paragraph.
        for (const std::string& caveat : IntervalCaveats(ci, report.Unit))
            html += "<p class=\"small caveat\">Note: " + HtmlEscape(caveat) + ".</p>\n";
    }
}

// A timed study's sources: a source may hold both observers, so the events are counted in
// the per-code table and the sessions in their own section.
void SourceFiles(std::string& html, const TReport& report) {
    html += "<h2 id=\"files\">Files</h2>\n<table>\n<tr><th class=\"left\">Source</th><th "
            "class=\"left\">File</th><th>Bytes</th></tr>\n";
    for (std::size_t f = 0; f < report.Files.size(); ++f) {
        const TFileFacts& file = report.Files[f];
        // Sources are numbered from 1 in the order given. The number is not an observer, unlike in
        // a pair's table.
        html += "<tr><td class=\"left\">" + std::to_string(f + 1) + "</td><td class=\"left\">" +
                HtmlEscape(file.Name) + "</td><td>" +
                Thousands(static_cast<std::int64_t>(file.Bytes)) + "</td></tr>\n";
    }
    html += "</table>\n";
}

void Files(std::string& html, const TReport& report) {
    if (report.IsTimed()) {
        SourceFiles(html, report);
        return;
    }
    html += "<h2 id=\"files\">Files</h2>\n<table>\n<tr><th class=\"left\">Observer</th><th "
            "class=\"left\">File</th><th>Bytes</th><th>Events</th><th>Sessions</th><th>Segments</"
            "th></tr>\n";
    // The row number doubles as the observer's number, so it relies on the files standing in the
    // order file 1, file 2.
    for (std::size_t f = 0; f < report.Files.size(); ++f) {
        const TFileFacts& file = report.Files[f];
        html += "<tr><td class=\"left\">" + std::to_string(f + 1) + "</td><td class=\"left\">" +
                HtmlEscape(file.Name) + "</td><td>" +
                Thousands(static_cast<std::int64_t>(file.Bytes)) + "</td><td>" +
                Thousands(file.Events) + "</td><td>" + Thousands(file.Sessions) + "</td><td>" +
                Thousands(file.Segments) + "</td></tr>\n";
    }
    html += "</table>\n";
}

void Parameters(std::string& html, const TReport& report) {
    // Puts two tables side by side: the settings of the run on the left and the weights on the
    // right, with nil first among both rows and columns.
    html += "<h2 id=\"parameters\">Parameters</h2>\n<div class=\"columns\"><div>\n<table>\n";
    html += "<tr><th class=\"left\">Weight preset</th><td class=\"left\">" +
            std::to_string(NumberOf(report.Preset)) + ": " + HtmlEscape(CaptionOf(report.Preset)) +
            "</td></tr>\n";
    html += "<tr><th class=\"left\">Tie rule</th><td class=\"left\">" +
            std::to_string(NumberOf(report.TieRule)) + ": " +
            HtmlEscape(CaptionOf(report.TieRule)) + "</td></tr>\n";
    html += "<tr><th class=\"left\">Display width</th><td class=\"left\">" +
            std::to_string(report.Width) + " columns</td></tr>\n";
    if (report.IsTimed())
        html += "<tr><th class=\"left\">Tolerance</th><td class=\"left\">" +
                NumberText(report.Timed->Tolerance) + " s</td></tr>\n";
    html += "</table>\n</div><div>\n";
    html += "<table>\n<tr><th class=\"axis\">weights</th>";
    // The head follows the code table's order, the same one the weights in each row are stored in.
    for (const std::string& abbreviation : report.Abbreviations)
        html += "<th>" + HtmlEscape(abbreviation) + "</th>";
    html += "</tr>\n";
    // Weights and abbreviations share one index, nil at 0, so there must be an abbreviation for
    // every row of weights.
    for (std::size_t a = 0; a < report.Weights.size(); ++a) {
        html += "<tr><th>" + HtmlEscape(report.Abbreviations[a]) + "</th>";
        for (const std::int32_t weight : report.Weights[a])
            html += "<td>" + IntegerText(weight) + "</td>";
        html += "</tr>\n";
    }
    html += "</table>\n</div></div>\n<p class=\"small muted\">Weights: rows observer 1&#8217;s "
            "code, columns observer 2&#8217;s; row &#8220;-&#8221; is the cost of an event only "
            "observer 2 coded, column &#8220;-&#8221; of one only observer 1 coded.</p>\n";
}

std::size_t Index(int code) {
    return static_cast<std::size_t>(code);
}

// A blue of the given strength 0..1, from near white to deep blue.
std::string Shade(double strength) {
    // Mixes the two colours channel by channel and rounds to whole numbers: strength 0.5 gives
    // rgb(128,156,193), strength 0 the pale colour and 1 the deep one. A strength outside 0 to 1
    // would leave that range.
    const double from[3] = {247, 251, 255};
    const double to[3] = {8, 61, 130};
    std::string colour = "rgb(";
    for (int c = 0; c < 3; ++c) {
        colour +=
            std::to_string(static_cast<int>(std::lround(from[c] + (to[c] - from[c]) * strength)));
        colour += c < 2 ? "," : ")";
    }
    return colour;
}

void Matrix(std::string& html, const TReport& report) {
    const std::vector<std::vector<std::int32_t>>& counts = report.Counts;
    // The table is square with nil at index 0, so k is the number of codes and the loops below run
    // up to and including k.
    const int k = static_cast<int>(counts.size()) - 1;
    // Taken over the whole table, nil row and column included, so one large count of unpaired
    // events makes the other cells paler.
    std::int32_t largest = 0;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            largest = std::max(largest, counts[Index(a)][Index(b)]);
    }
    html += "<h2 id=\"matrix\">Agreement matrix</h2>\n<table class=\"heat\">\n";
    html += "<tr><th class=\"axis\"></th><th class=\"axis\" colspan=\"" + std::to_string(k + 1) +
            "\">observer 2 &#8594;</th></tr>\n";
    html += "<tr><th class=\"axis left\">observer 1 &#8595;</th>";
    for (int b = 0; b <= k; ++b) {
        const std::size_t code = static_cast<std::size_t>(b);
        // The cell shows the short form; the full name is in the title, which appears when the
        // pointer rests on it.
        html += std::string(b == 0 ? "<th class=\"nil\"" : "<th") + " title=\"" +
                HtmlEscape(report.Codes[code]) + "\">" + HtmlEscape(report.Abbreviations[code]) +
                "</th>";
    }
    html += "</tr>\n";
    for (int a = 0; a <= k; ++a) {
        const std::size_t code = static_cast<std::size_t>(a);
        html += std::string(a == 0 ? "<tr><th class=\"left nil\">" : "<tr><th class=\"left\">") +
                HtmlEscape(report.Abbreviations[code]) + "&#160;&#160;<span class=\"muted\">" +
                (a == 0 ? std::string("nil") : HtmlEscape(report.Codes[code])) + "</span></th>";
        for (int b = 0; b <= k; ++b) {
            const std::int32_t count = counts[Index(a)][Index(b)];
            // The square root lifts small counts, and the offset of 0.12 sets a count of 1 apart
            // from an empty cell. With a largest count of 100, a cell of 25 gets 0.12 + 0.88 * 0.5
            // = 0.56 and one of 16 gets 0.472. The test for a positive maximum avoids a division
            // by zero in an empty table.
            const double strength =
                largest > 0 && count > 0 ? 0.12 + 0.88 * std::sqrt(double(count) / largest) : 0.0;
            // The nil-nil cell lies on the diagonal but is no agreement, so it is hatched like the
            // rest of the nil row and not framed.
            std::string classes = a == b && a != 0 ? "diagonal" : "";
            if (a == 0 || b == 0)
                classes += classes.empty() ? "nil" : " nil";
            html += "<td";
            if (!classes.empty())
                html += " class=\"" + classes + "\"";
            // Above 0.55 the ground is dark enough to need white digits: in the example above the
            // cell of 25 gets them, the cell of 16 does not.
            html += " style=\"background-color:" + Shade(strength) +
                    (strength > 0.55 ? ";color:#fff" : "") + "\">" + IntegerText(count) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n<p class=\"small muted\">Cells shaded by count; the diagonal (agreements) "
            "framed; the hatched nil row and column hold events only one observer coded.</p>\n";
}

// Serves the rows of single codes and the total alike, so both have the same cells; total changes
// the row's style and nothing else.
void CodeRow(std::string& html, const TCodeAgreement& code, bool total) {
    html += total ? "<tr class=\"total\">" : "<tr>";
    html += "<td class=\"left\">" + HtmlEscape(code.Code) + "</td><td class=\"left\">" +
            HtmlEscape(code.Abbreviation) + "</td>";
    // This order must match the column heads written in Codes, which are a separate literal.
    for (const std::int64_t value :
         {code.Observer1, code.Observer2, code.Agreements, code.Omissions, code.Commissions,
          code.ConfusionsGiven, code.ConfusionsReceived})
        html += "<td>" + Thousands(value) + "</td>";
    html += "<td>" + FixedOr(code.SpecificAgreement, 3, "&#8211;");
    // The bar's width is the agreement in percent, so 0.75 gives 75.0%. Where the agreement is
    // undefined the text is a dash and the bar has no width.
    const double width = code.SpecificAgreement ? *code.SpecificAgreement * 100.0 : 0.0;
    html += "<span class=\"barbox\"><span class=\"bar\" style=\"width:" + Fixed(width, 1) +
            "%\"></span></span></td></tr>\n";
}

void Codes(std::string& html, const TReport& report) {
    html += "<h2 id=\"codes\">Agreement per code</h2>\n<table class=\"codes\">\n<tr><th "
            "class=\"left\">Code</th><th "
            "class=\"left\">Abbr.</th><th>Observer 1</th><th>Observer 2</th><th>Agreements</"
            "th><th>Omissions</th><th>Commissions</th><th>Confusions given</th><th>Confusions "
            "received</th><th>Specific agreement</th></tr>\n";
    for (const TCodeAgreement& code : report.Summary.Codes)
        CodeRow(html, code, false);
    // The totals come from AllCodes, as they do in codes.csv, so the page and that table show the
    // same row.
    CodeRow(html, AllCodes(report.Summary), true);
    html += "</table>\n<p class=\"small muted\">Omissions: observer 1 coded the code where "
            "observer 2 has no event; commissions: the other way round. Confusions: paired with "
            "another code. Specific agreement: 2 &#215; agreements / (observer 1 + observer "
            "2).</p>\n";
}

// One of the three lines of an alignment chunk, appended to html: runs of columns of one kind
// in one span. A run's text is gathered in text (kept between calls for its room) and escaped
// whole, straight into html. Out of line: inlined into Alignments, whose strings must be
// destroyed if a call throws, every append in it became a call through JavaScript in the
// page's engine (emscripten raises C++ exceptions there), about six million of them.
[[gnu::noinline]] void AppendAlignmentLine(std::string& html, std::string& text,
                                           std::span<const TAlignedColumn> columns,
                                           const TReport& report, int line) {
    // The parameter line is 0 for the first observer's codes, 1 for the marks and 2 for the second
    // observer's codes. Columns of kinds m, m, s, m give three spans of two, one and one columns.
    std::size_t start = 0;
    while (start < columns.size()) {
        const char kind = ColumnLetter(columns[start]);
        std::size_t stop = start;
        text.clear();
        // The column at start matches its own kind, so stop moves on by at least one and the outer
        // loop comes to an end.
        while (stop < columns.size() && ColumnLetter(columns[stop]) == kind) {
            const TAlignedColumn& column = columns[stop];
            if (line == 1) {
                // A column without a partner gets a blank, not nothing, so that the marks stay
                // under the codes they belong to.
                text += kind == 'm' ? '|' : kind == 's' ? ':' : ' ';
            } else {
                const int code = line == 0 ? column.First : column.Second;
                // Kind i has no event on the first line and kind d none on the second; the dash
                // holds the place there and the nil code is not looked up.
                const bool gap = (line == 0 && kind == 'i') || (line == 2 && kind == 'd');
                if (gap)
                    text += '-';
                else
                    text += report.Abbreviations[static_cast<std::size_t>(code)];
            }
            ++stop;
        }
        html += "<span class=\"";
        // The kind's letter is also the class name, so the letters must be those that PageRules
        // gives a colour to: m, s, d and i.
        html += kind;
        html += "\">";
        AppendHtmlEscaped(html, text);
        html += "</span>";
        start = stop;
    }
}

// Where the alignments hand what they made so far on to the page's writer.
constexpr std::size_t AlignmentPieceBytes = 1 << 20;

// How many segments the page draws in full, the worst-agreeing first; the others are drawn
// from the embedded data when the reader opens them.
constexpr std::size_t DrawnSegments = 20;

void Legend(std::string& html) {
    // The samples are built from the same classes, marks and dashes as the drawn alignments, so a
    // change to either has to be made in both.
    html += "<p class=\"legend small\">"
            "<span class=\"key m\">A<br/>|<br/>A</span>match"
            "<span class=\"key s\">A<br/>:<br/>B</span>substitution"
            "<span class=\"key d\">A<br/>&#160;<br/>-</span>event only in file 1"
            "<span class=\"key i\">-<br/>&#160;<br/>A</span>event only in file 2"
            "</p>\n";
}

// Where each segment's columns start in the run's kept columns; fewer starts than segments
// when the columns fall short.
std::vector<std::size_t> ColumnStarts(const TRunResult& run) {
    // The kept columns of all segments lie end to end in one list, so a start is the sum of the
    // counts before it. Counts of 5, 3 and 4 with 10 columns kept give the starts 0 and 5; the
    // third segment would need 12 and is left out.
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    for (const TSegmentResult& segment : run.Segments) {
        const std::size_t count = static_cast<std::size_t>(segment.ColumnCount());
        // Stops at the first segment that does not fit whole. Callers take the number of starts as
        // the number of segments to show, so the ones they read lie fully inside the kept columns.
        if (offset + count > run.Columns.size())
            break;
        starts.push_back(offset);
        offset += count;
    }
    return starts;
}

// The share of a segment's columns that agree; a segment without columns agrees fully.
double AgreeingShare(const TSegmentResult& segment, std::int64_t agreements) {
    // The test also avoids a division by zero, and the 1.0 puts an empty segment among the last in
    // worst-first order.
    const int columns = segment.ColumnCount();
    return columns > 0 ? static_cast<double>(agreements) / columns : 1.0;
}

// Takes an index into the run's segments and uses it on the report's, which relies on both being
// in the same order. An index past the report's list counts as no agreements.
std::int64_t AgreementsOf(const TReport& report, std::size_t s) {
    return s < report.Segments.size() ? report.Segments[s].Agreements : 0;
}

// The segments in the order the page draws them: the worst-agreeing first, then run order.
std::vector<std::size_t> WorstFirst(const TReport& report, std::size_t segments) {
    const TRunResult& run = *report.Alignments;
    // Sorts indexes and leaves the segments in place, because the starts, the table and its
    // buttons go by the run's own index.
    std::vector<std::size_t> order(segments);
    for (std::size_t s = 0; s < segments; ++s)
        order[s] = s;
    // The sort is stable so that equal shares keep run order: shares of 1.0, 0.5, 0.8 and 0.5 are
    // drawn as segments 1, 3, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return AgreeingShare(run.Segments[a], AgreementsOf(report, a)) <
               AgreeingShare(run.Segments[b], AgreementsOf(report, b));
    });
    return order;
}

// Returns escaped text, ready for the page; callers must not escape it again. The second label is
// added where the two files name the session differently.
std::string SegmentLabel(const TRunResult& run, const TSegmentResult& segment) {
    const std::string& label1 = run.Labels[segment.Label1];
    const std::string& label2 = run.Labels[segment.Label2];
    return label2 == label1 ? HtmlEscape(label1) : HtmlEscape(label1) + " / " + HtmlEscape(label2);
}

// Appends one segment as a title and a preformatted block of three-line chunks. The buffer text
// belongs to the caller and is passed on for reuse; its content on entry does not matter.
void DrawnSegment(std::string& html, std::string& text, const TReport& report,
                  const TSegmentResult& segment, std::span<const TAlignedColumn> columns) {
    const std::size_t width = static_cast<std::size_t>(report.Width);
    const std::size_t count = columns.size();
    html += "<div class=\"segment\"><div class=\"title\">Session " +
            std::to_string(segment.Session) + " " + SegmentLabel(*report.Alignments, segment) +
            ", segment " + std::to_string(segment.Segment) + " <span class=\"muted\">&#183; LCS " +
            std::to_string(segment.Lcs) + " &#183; GLD " + std::to_string(segment.Gld) +
            " &#183; " + std::to_string(segment.Length1) + " and " +
            std::to_string(segment.Length2) + " events</span></div>\n<pre class=\"alignment\">";
    // Cuts the columns into chunks of the display width: 130 columns at width 60 give 60, 60 and
    // 10. The width must be above 0, since the loop advances by it. A segment without columns
    // leaves the block empty.
    for (std::size_t start = 0; start < count; start += width) {
        const auto chunk = columns.subspan(start, std::min(width, count - start));
        // Adds an empty line between two chunks, none before the first.
        if (start > 0)
            html += "\n";
        // The three prefixes are two characters wide each, the middle one blank, so that the marks
        // stand under the codes.
        static constexpr const char* Rows[] = {"<span class=\"row\">1 </span>",
                                               "<span class=\"row\">  </span>",
                                               "<span class=\"row\">2 </span>"};
        for (int line = 0; line < 3; ++line) {
            html += Rows[line];
            AppendAlignmentLine(html, text, chunk, report, line);
            html += '\n';
        }
    }
    html += "</pre></div>\n";
}

// The table of segments comes in blocks of this many rows, each laid out only when scrolled
// near: one table of 80,000 rows kept the browser busy for 24 s after its first screen.
constexpr std::size_t RowsPerBlock = 500;

// Every segment in run order with its figures, readable without script; its button draws its
// alignment from the embedded data.
void SegmentTable(std::string& html, const TReport& report, std::size_t segments,
                  const std::function<void(std::string_view)>& write) {
    const TRunResult& run = *report.Alignments;
    for (std::size_t s = 0; s < segments; ++s) {
        // At rows 0, 500, 1000 and so on a new block with its own head is opened, after the one
        // before it is closed; row 0 has none to close.
        if (s % RowsPerBlock == 0)
            html += std::string(s > 0 ? "</table></div>\n" : "") +
                    "<div class=\"rows\"><table class=\"segments\">\n<tr><th>Session</th><th "
                    "class=\"left\">Label</th><th>Segment</th><th>Events 1</th><th>Events "
                    "2</th><th>LCS</th><th>GLD</th><th>Agreements</th><th>Agreeing "
                    "columns</th><th>Alignment</th></tr>\n";
        const TSegmentResult& segment = run.Segments[s];
        const std::int64_t agreements = AgreementsOf(report, s);
        // The button carries the segment's index in the run, not its place in the worst-first
        // order, so the lookup is the same whether or not the segment is also drawn above.
        html += "<tr><td>" + std::to_string(segment.Session) + "</td><td class=\"left\">" +
                SegmentLabel(run, segment) + "</td><td>" + std::to_string(segment.Segment) +
                "</td><td>" + std::to_string(segment.Length1) + "</td><td>" +
                std::to_string(segment.Length2) + "</td><td>" + std::to_string(segment.Lcs) +
                "</td><td>" + std::to_string(segment.Gld) + "</td><td>" + IntegerText(agreements) +
                "</td><td>" + Fixed(AgreeingShare(segment, agreements), 3) +
                "</td><td><button aria-expanded=\"false\" data-segment=\"" + std::to_string(s) +
                "\">Show</button></td></tr>\n";
        // Tested after a full row, so a piece ends between rows and exceeds the limit by less than
        // one row once the text before the table is out. A block may be spread over several
        // pieces.
        if (html.size() >= AlignmentPieceBytes) {
            write(html);
            html.clear();
        }
    }
    // The loop closes a block when the next one begins, so the last is closed here. Without
    // segments no table was opened.
    if (segments > 0)
        html += "</table></div>\n";
}

// Writes the section in the order legend, drawn segments, script, table of segments, embedded
// data. Apart from the early return, it leaves html empty, with everything made before it already
// handed to write.
void Alignments(std::string& html, const TReport& report,
                const std::function<void(std::string_view)>& write) {
    html += "<h2 id=\"alignments\">Alignments</h2>\n";
    // The pointer is tested first, so the flag is not read through a null. Nothing is handed over
    // on this path: the page so far stays in html for the caller.
    if (report.Alignments == nullptr || !report.Alignments->KeepColumns) {
        html += "<p class=\"muted\">The run kept no alignment columns.</p>\n";
        return;
    }
    const TRunResult& run = *report.Alignments;
    // The number of starts, not the number of segments in the run, sets how many are ordered,
    // drawn and listed, so a segment whose columns are cut short does not appear.
    const std::vector<std::size_t> starts = ColumnStarts(run);
    const std::vector<std::size_t> order = WorstFirst(report, starts.size());
    // With 12 segments all 12 are drawn and the sentence below says so; with 300 it says that 20
    // of them are.
    const std::size_t drawn = std::min(DrawnSegments, order.size());
    Legend(html);
    html += "<p class=\"small muted\">" +
            (drawn == order.size()
                 ? std::string("Every segment pair, the worst-agreeing first.")
                 : "The " + std::to_string(drawn) + " worst-agreeing of " +
                       Thousands(static_cast<std::int64_t>(order.size())) +
                       " segment pairs, worst first; every pair is in the table below, whose "
                       "buttons draw its alignment.") +
            "</p>\n";
    // One buffer for all drawn segments, so its room is reused from line to line.
    std::string text;
    for (std::size_t d = 0; d < drawn; ++d) {
        const std::size_t s = order[d];
        const std::size_t count = static_cast<std::size_t>(run.Segments[s].ColumnCount());
        // The view refers straight into the run's columns; ColumnStarts has already checked that
        // start plus count stays inside them.
        DrawnSegment(html, text, report, run.Segments[s], {run.Columns.data() + starts[s], count});
    }
    html += AlignmentScript;
    SegmentTable(html, report, starts.size(), write);
    // WriteAlignmentData sends its pieces straight to write, so what has been gathered must go out
    // first or the data would land in front of the table.
    write(html);
    // Without this the caller's last write would send the same text a second time.
    html.clear();
    WriteAlignmentData(run, report.Abbreviations, report.Width, write);
}

// "a and b", the names of the files or sources.
std::string NamesOf(const std::vector<TFileFacts>& files) {
    std::string names;
    for (std::size_t f = 0; f < files.size(); ++f) {
        // The last name is joined with "and", those before it with commas: three files read "a, b
        // and c", a single one stands alone.
        if (f > 0)
            names += f + 1 == files.size() ? " and " : ", ";
        names += HtmlEscape(files[f].Name);
    }
    return names;
}

// Opens the document and its body; Footer closes both, so whatever lies between them must leave
// its own elements closed.
std::string Head(const TReport& report) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                       "<title>Observer agreement: " +
                       NamesOf(report.Files) + "</title>\n";
    // A pair's page carries neither the styles nor the script of the timelines. In a timed page
    // these rules follow the page's own, so they win where two rules of equal weight clash.
    if (!report.IsTimed())
        return html + PageStyle(PageRules) + "</head>\n<body>\n";
    return html + PageStyle(std::string(PageRules) + std::string(TimelineRules)) +
           std::string(TimelineScript) + "</head>\n<body>\n";
}

void Title(std::string& html, const TReport& report) {
    // A pair must have its two files here, as both are read by position. A timed study may have a
    // different number, so its names are joined as a list.
    if (!report.IsTimed()) {
        html += "<h1>Observer agreement</h1>\n<p class=\"muted\">Observer 1: <b>" +
                HtmlEscape(report.Files[0].Name) + "</b> &#160;&#183;&#160; observer 2: <b>" +
                HtmlEscape(report.Files[1].Name) + "</b></p>\n";
        return;
    }
    html += "<h1>Timed observer agreement</h1>\n<p class=\"muted\">" +
            std::string(report.Files.size() == 1 ? "Source" : "Sources") + ": <b>" +
            NamesOf(report.Files) + "</b> &#160;&#183;&#160; " +
            IntegerText(static_cast<std::int64_t>(report.Timed->Sessions.size())) +
            (report.Timed->Sessions.size() == 1 ? " session" : " sessions") +
            " &#160;&#183;&#160; tolerance " + NumberText(report.Timed->Tolerance) + " s</p>\n";
}

// The paragraph a researcher pastes, as report.json holds it.
void Methods(std::string& html, const TReport& report) {
    html += "<h2 id=\"methods\">Methods paragraph</h2>\n<p class=\"methods\">";
    // The paragraph is plain text, as the same words also serve outside the page, so it is escaped
    // whole here.
    AppendHtmlEscaped(html, MethodsParagraph(report));
    html += "</p>\n";
}

// Names the data files by the kind of report. These names are written out by hand, so a change to
// the lists of report files must be repeated here.
std::string Footer(const TReport& report) {
    return "<div class=\"footer\">Written by varnik-cli &#183; report format " +
           std::to_string(ReportFormatVersion) + " &#183; the same figures are in report.json, " +
           (report.IsTimed() ? "codes.csv, sessions.csv, matrix.csv and scan.csv"
                             : "codes.csv, segments.csv and matrix.csv") +
           " beside this page.</div>\n</body>\n</html>\n";
}

} // namespace

// Sections before the alignments just add to the string, so write is first called from there, or
// at the very end for a timed study. For a study the scan stands ahead of the footnotes and the
// sessions take the place of the alignments.
void WriteReportHtml(const TReport& report, const std::function<void(std::string_view)>& write) {
    std::string html = Head(report);
    Title(html, report);
    Summary(html, report);
    Files(html, report);
    Parameters(html, report);
    Matrix(html, report);
    Codes(html, report);
    if (report.IsTimed())
        html += ToleranceScanHtml(*report.Timed);
    Footnotes(html, report);
    Methods(html, report);
    if (report.IsTimed())
        html += SessionsHtml(report);
    else
        Alignments(html, report, write);
    // After a pair's alignments the string is empty, or still holds the whole page if no columns
    // were kept. Either way the footer is added to what is left and the last write sends it.
    html += Footer(report);
    write(html);
}

// Joins the pieces in the order they arrive, for callers that want the page as one string; the
// whole page is then held in memory.
std::string ReportHtml(const TReport& report) {
    std::string html;
    WriteReportHtml(report, [&html](std::string_view piece) { html += piece; });
    return html;
}

} // namespace varnik::report

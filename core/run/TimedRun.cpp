/*
 * Turns a timed study into tallies, onset figures and a fitted kappa, and repeats that run for a
 * scan of tolerances. RunTimedStudy first builds one code table for the whole study, so an index
 * means the same code in each session. Each session's events then become indices and ticks, are
 * aligned, and add their columns to one shared matrix. The kappa is fitted once, after the last
 * session.
 */
#include "core/run/TimedRun.h"

#include "core/align/AlignFill.h"
#include "core/align/AlignmentDisplay.h"
#include "core/align/ColumnTallies.h"
#include "core/align/Weights.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace varnik {
namespace {} // namespace

// The keys are views into the strings of codes, so the table must outlive the index and stay
// unchanged meanwhile. A table of "-", "a", "b" gives a = 1 and b = 2.
TTimedCodeIndex TimedCodeIndexOf(const std::vector<std::string>& codes) {
    TTimedCodeIndex index;
    for (std::size_t i = 1; i < codes.size(); ++i)
        index.emplace(codes[i], static_cast<TTimedCode>(i));
    return index;
}

// Every event's code must be in index: at() throws std::out_of_range for one that is not.
TObserverEvents EventsOf(const std::vector<TTimedEvent>& events, const TTimedCodeIndex& index,
                         const std::string& session, int observer) {
    TObserverEvents out;
    out.Codes.reserve(events.size());
    out.Onsets.reserve(events.size());
    // Events of one text share it: its code is looked up once, then found by its identity.
    std::unordered_map<const void*, TTimedCode> byIdentity;
    for (const TTimedEvent& event : events) {
        const TTicks onset = SecondsToTicks(event.Onset);
        // Order is tested on ticks, not seconds, so two onsets that fall on the same tick pass.
        if (!out.Onsets.empty() && onset < out.Onsets.back())
            throw VarnikError("Session " + session + ": observer " + std::to_string(observer) +
                              "'s events are not in order of onset");
        // The 0 is only a placeholder: a newly added identity gets its real index before it is
        // read.
        const auto [known, added] = byIdentity.try_emplace(event.Code.Identity(), 0);
        if (added)
            known->second = index.at(event.Code);
        out.Codes.push_back(known->second);
        out.Onsets.push_back(onset);
    }
    return out;
}

namespace {

// Only a diagonal column holds an event of both observers, so the others have no difference to
// give. Event numbers count from 1, the onset vectors from 0.
void AddDifferences(std::vector<double>& differences, const TTimedAlignment& alignment,
                    const TObserverEvents& e1, const TObserverEvents& e2) {
    for (const TTimedColumn& c : alignment.Columns) {
        if (c.Move != MoveDiagonal)
            continue;
        const TTicks t1 = e1.Onsets[static_cast<std::size_t>(c.Event1 - 1)];
        const TTicks t2 = e2.Onsets[static_cast<std::size_t>(c.Event2 - 1)];
        differences.push_back(static_cast<double>(t1 > t2 ? t1 - t2 : t2 - t1) / TicksPerSecond);
    }
}

void CheckOptions(const TTimedRunOptions& options) {
    // The preset and the tie rule are enums, checked where they entered.
    if (!std::isfinite(options.Tolerance) || options.Tolerance < 0)
        throw RangeError();
}

} // namespace

TTicks ToleranceTicks(double seconds) {
    // The cap comes before the conversion, so a tolerance of 1e300 seconds converts as 9e12.
    return SecondsToTicks(std::min(seconds, 9e12));
}

std::vector<std::string> TimedCodeTable(const TTimedStudy& study) {
    std::unordered_set<const void*> seen; // kept texts, each one looked at once
    std::unordered_set<std::string_view> distinct;
    for (const TTimedSession& session : study.Sessions) {
        for (const auto& events : session.Events) {
            for (const TTimedEvent& event : events) {
                // Equal texts may have different identities, so the second set still compares the
                // text itself.
                if (seen.insert(event.Code.Identity()).second)
                    distinct.insert(event.Code);
            }
        }
    }
    // The nil code is not counted yet: 65535 codes give 65536 entries, indices 0 to 65535.
    if (distinct.size() > static_cast<std::size_t>(MaxTimedCodes))
        throw RangeError();
    std::vector<std::string> codes(distinct.begin(), distinct.end());
    // The hash set's order is unspecified, so the sort is what fixes the indices. Nil goes in
    // afterwards, to stay at index 0 wherever its text would sort.
    SortCodeList(codes);
    codes.insert(codes.begin(), "-");
    return codes;
}

TTimedRunResult RunTimedStudy(const TTimedStudy& study, const TTimedRunOptions& options,
                              TNotesSink& notes) {
    CheckOptions(options);
    TTimedRunResult result;
    result.Codes = TimedCodeTable(study);
    result.CodeCount = static_cast<int>(result.Codes.size()) - 1;
    const TTimedCodeIndex index = TimedCodeIndexOf(result.Codes);
    result.Abbreviations = {"-"};
    for (int i = 1; i <= result.CodeCount; ++i)
        result.Abbreviations.emplace_back(
            FirstCharacter(result.Codes[static_cast<std::size_t>(i)]));
    result.Weights = PresetWeights(result.CodeCount, options.Preset);
    result.Counts = TCodeMatrix(result.CodeCount);
    result.Tolerance = options.Tolerance;
    const TTicks tolerance = ToleranceTicks(options.Tolerance);

    TTimedAligner aligner;
    TSparseTallier tallier;
    std::vector<double> allDifferences;
    std::int64_t allEvents = 0;
    for (const TTimedSession& session : study.Sessions) {
        // A session whose events are refused throws here, after the Notes of the sessions before
        // it have been written.
        const TObserverEvents e1 = EventsOf(session.Events[0], index, session.Name, 1);
        const TObserverEvents e2 = EventsOf(session.Events[1], index, session.Name, 2);
        TTimedAlignment alignment = aligner.Align(e1.View(), e2.View(), result.Weights,
                                                  options.Analysis.TieRule, tolerance);
        TTimedSessionResult& s = result.Sessions.emplace_back();
        s.Name = session.Name;
        s.Events1 = static_cast<std::int64_t>(e1.Codes.size());
        s.Events2 = static_cast<std::int64_t>(e2.Codes.size());
        s.Lcs = alignment.Lcs;
        s.Gld = alignment.Gld;
        s.BandCells = alignment.BandCells;
        // A view into alignment, which must stay in place until the last use of columns; hence the
        // move into result.Alignments ends the loop body.
        const std::span<const TTimedColumn> columns(alignment.Columns);
        s.Counts = tallier.Tally(columns, result.CodeCount);
        // Sessions are pooled: the kappa is fitted to the summed counts, not averaged over the
        // sessions, so a session with more columns weighs more.
        AddColumnTallies(result.Counts, columns);
        std::vector<double> differences;
        AddDifferences(differences, alignment, e1, e2);
        // Copied before the move below empties the session's vector. The study's median is then
        // taken over all differences, not over the sessions' medians.
        allDifferences.insert(allDifferences.end(), differences.begin(), differences.end());
        allEvents += s.Events1 + s.Events2;
        s.Onsets = OnsetFiguresOf(std::move(differences), s.Events1 + s.Events2);

        if (options.Analysis.ShowAlign)
            PrintAlignmentDisplay("Alignment " + session.Name + ".1." + session.Name, columns,
                                  std::span<const std::string>(result.Abbreviations),
                                  options.Analysis.OutputWidth, notes);
        notes.AppendLine("LCS = " + std::to_string(alignment.Lcs));
        notes.AppendLine("GLD = " + std::to_string(alignment.Gld));
        if (options.KeepAlignments)
            result.Alignments.push_back(std::move(alignment));
    }
    result.Onsets = OnsetFiguresOf(std::move(allDifferences), allEvents);

    if (options.Analysis.ShowKappaTable)
        PrintAgreementMatrix(result.Counts, result.Abbreviations, notes);
    result.Kappa = FitKappa(result.Counts, result.CodeCount);
    // The summary takes its names without nil, so codes[0] here names index 1 of the matrix.
    const std::vector<std::string> codes(result.Codes.begin() + 1, result.Codes.end());
    const std::vector<std::string> abbreviations(result.Abbreviations.begin() + 1,
                                                 result.Abbreviations.end());
    result.Summary = SummariseAgreement(result.Counts, result.CodeCount, codes, abbreviations);
    if (result.Kappa.Defined())
        PrintKappaLine(result.Kappa, notes, options.Analysis.DecimalSeparator);
    return result;
}

// Each tolerance is a complete run, alignment included, since a different tolerance can pair
// different events. The display options are turned off on a copy, and the Notes go to a sink local
// to each run.
std::vector<TToleranceScanPoint>
ScanTolerances(const TTimedStudy& study, const TTimedRunOptions& options,
               const std::vector<double>& tolerances,
               const std::function<void(const TTimedRunResult&)>& eachRun) {
    std::vector<TToleranceScanPoint> points;
    TTimedRunOptions quiet = options;
    quiet.Analysis.ShowAlign = false;
    quiet.Analysis.ShowKappaTable = false;
    quiet.KeepAlignments = false;
    for (double tolerance : tolerances) {
        quiet.Tolerance = tolerance;
        TNotesCounter discarded;
        const TTimedRunResult run = RunTimedStudy(study, quiet, discarded);
        TToleranceScanPoint& point = points.emplace_back();
        point.Tolerance = tolerance;
        point.Kappa = run.Summary.Kappa;
        point.KappaText = run.Summary.KappaText;
        point.ProportionPaired = run.Onsets.ProportionPaired;
        // Both events of a pair are counted, so 14 paired events are 7 pairs.
        point.Pairs = run.Onsets.PairedEvents / 2;
        // The run is destroyed at the end of this iteration, so the callback must copy whatever it
        // wants to keep.
        if (eachRun)
            eachRun(run);
    }
    return points;
}

} // namespace varnik

#include "core/run/TimedRun.h"

#include "core/align/AlignFill.h"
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
namespace {

// Code text to code index; the texts are the result's own code table.
using TCodeIndex = std::unordered_map<std::string_view, TTimedCode>;

// One observer's events of one session as the alignment reads them.
struct TObserverEvents {
    std::vector<TTimedCode> Codes;
    std::vector<TTicks> Onsets;

    TTimedSequenceView View() const { return {Codes, Onsets}; }
};

TObserverEvents EventsOf(const std::vector<TTimedEvent>& events, const TCodeIndex& index,
                         const std::string& session, int observer) {
    TObserverEvents out;
    out.Codes.reserve(events.size());
    out.Onsets.reserve(events.size());
    for (const TTimedEvent& event : events) {
        const TTicks onset = SecondsToTicks(event.Onset);
        if (!out.Onsets.empty() && onset < out.Onsets.back())
            throw VarnikError("Session " + session + ": observer " + std::to_string(observer) +
                              "'s events are not in order of onset");
        out.Codes.push_back(index.at(event.Code));
        out.Onsets.push_back(onset);
    }
    return out;
}

// The alignment display of one session, as the segment alignment writes it, under the
// header of the session's name and segment 1.
void PrintDisplay(const std::string& name, const TTimedAlignment& alignment,
                  const std::vector<std::string>& abbreviations, int width, TNotesSink& notes) {
    std::string line1;
    std::string match;
    std::string line2;
    for (const TTimedColumn& c : alignment.Columns) {
        const std::string& a = abbreviations[c.First];
        const std::string& b = abbreviations[c.Second];
        if (c.Move == MoveDiagonal) {
            line1 += a;
            match += a == b ? '|' : ':';
            line2 += b;
        } else if (c.Move == MoveDeletion) {
            line1 += a;
            match += ' ';
            line2 += '-';
        } else {
            line1 += '-';
            match += ' ';
            line2 += b;
        }
    }
    notes.AppendLine("");
    notes.AppendLine("Alignment " + name + ".1." + name);
    // Chunks count columns; an abbreviation may be several bytes of one character.
    std::vector<std::size_t> starts1{0};
    std::vector<std::size_t> starts2{0};
    std::size_t at1 = 0;
    std::size_t at2 = 0;
    for (const TTimedColumn& c : alignment.Columns) {
        at1 += c.Move == MoveInsertion ? 1 : abbreviations[c.First].size();
        at2 += c.Move == MoveDeletion ? 1 : abbreviations[c.Second].size();
        starts1.push_back(at1);
        starts2.push_back(at2);
    }
    const std::size_t n = alignment.Columns.size();
    const std::size_t w = static_cast<std::size_t>(EffectiveOutputWidth(width));
    for (std::size_t start = 0; start < n; start += w) {
        const std::size_t end = std::min(n, start + w);
        notes.AppendLine(line1.substr(starts1[start], starts1[end] - starts1[start]));
        notes.AppendLine(match.substr(start, end - start));
        notes.AppendLine(line2.substr(starts2[start], starts2[end] - starts2[start]));
    }
    notes.MarkNotesChanged();
}

void AddColumns(TCodeMatrix& counts, const TTimedAlignment& alignment) {
    for (const TTimedColumn& c : alignment.Columns)
        ++counts[c.First][c.Second];
}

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

std::vector<std::string> TimedCodeTable(const TTimedStudy& study) {
    std::unordered_set<std::string_view> distinct(study.Codes.begin(), study.Codes.end());
    for (const TTimedSession& session : study.Sessions) {
        for (const auto& events : session.Events) {
            for (const TTimedEvent& event : events)
                distinct.insert(event.Code);
        }
    }
    if (distinct.size() > static_cast<std::size_t>(MaxTimedCodes))
        throw RangeError();
    std::vector<std::string> codes(distinct.begin(), distinct.end());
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
    TCodeIndex index;
    result.Abbreviations = {"-"};
    for (int i = 1; i <= result.CodeCount; ++i) {
        const std::string& code = result.Codes[static_cast<std::size_t>(i)];
        index.emplace(code, static_cast<TTimedCode>(i));
        result.Abbreviations.emplace_back(FirstCharacter(code));
    }
    result.Weights = PresetWeights(result.CodeCount, options.Preset);
    result.Counts = TCodeMatrix(result.CodeCount);
    result.Tolerance = options.Tolerance;
    const TTicks tolerance = SecondsToTicks(std::min(options.Tolerance, 9e12));

    TTimedAligner aligner;
    std::vector<double> allDifferences;
    std::int64_t allEvents = 0;
    for (const TTimedSession& session : study.Sessions) {
        const TObserverEvents e1 = EventsOf(session.Events[0], index, session.Name, 1);
        const TObserverEvents e2 = EventsOf(session.Events[1], index, session.Name, 2);
        TTimedAlignment alignment = aligner.Align(e1.View(), e2.View(), result.Weights,
                                                  options.Analysis.TieRule, tolerance);
        TTimedSessionResult& s = result.Sessions.emplace_back();
        s.Name = session.Name;
        s.Counts = TCodeMatrix(result.CodeCount);
        s.Events1 = static_cast<std::int64_t>(e1.Codes.size());
        s.Events2 = static_cast<std::int64_t>(e2.Codes.size());
        s.Lcs = alignment.Lcs;
        s.Gld = alignment.Gld;
        s.BandCells = alignment.BandCells;
        AddColumns(s.Counts, alignment);
        AddColumns(result.Counts, alignment);
        std::vector<double> differences;
        AddDifferences(differences, alignment, e1, e2);
        allDifferences.insert(allDifferences.end(), differences.begin(), differences.end());
        allEvents += s.Events1 + s.Events2;
        s.Onsets = OnsetFiguresOf(std::move(differences), s.Events1 + s.Events2);

        if (options.Analysis.ShowAlign)
            PrintDisplay(session.Name, alignment, result.Abbreviations,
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
    const std::vector<std::string> codes(result.Codes.begin() + 1, result.Codes.end());
    const std::vector<std::string> abbreviations(result.Abbreviations.begin() + 1,
                                                 result.Abbreviations.end());
    result.Summary = SummariseAgreement(result.Counts, result.CodeCount, codes, abbreviations);
    if (result.Kappa.Defined())
        PrintKappaLine(result.Kappa, notes, options.Analysis.DecimalSeparator);
    return result;
}

std::vector<TToleranceScanPoint> ScanTolerances(const TTimedStudy& study,
                                                const TTimedRunOptions& options,
                                                const std::vector<double>& tolerances) {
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
        point.Pairs = run.Onsets.PairedEvents / 2;
    }
    return points;
}

} // namespace varnik

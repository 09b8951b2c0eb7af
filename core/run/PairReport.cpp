/*
 * Runs one pair of event files from loading to a finished report, and offers the later steps
 * separately to callers that made the run themselves. RunPairReport opens the pair, runs it into
 * report.Run, copies the parameters out of the analysis state, and summarises once the kappa has
 * been fitted. The order matters: the summary reads the codes and abbreviations that the parameter
 * step stored, and the null reads the summary's kappa. Errors of the project's own types become
 * messages and a status in the report instead of leaving the function.
 */
#include "core/run/PairReport.h"

#include "core/agreement/KappaInterval.h"
#include "core/base/Errors.h"
#include "core/input/EventFile.h"
#include "core/run/PairAnalysis.h"
#include "core/run/PermutationNull.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"

#include <filesystem>
#include <memory>

namespace varnik {
namespace {

namespace fs = std::filesystem;

TFileFacts FileFacts(const std::string& path) {
    TFileFacts facts;
    facts.Path = path;
    facts.Name = fs::path(path).filename().string();
    return facts;
}

// A loader that also counts the bytes it read: a file's size asked of the file system would
// be nothing for standard input, or the size of another file of that name.
TLineLoader Counting(TLineLoader load, std::uintmax_t& bytes) {
    // bytes is captured by reference, so the variable must outlive the returned loader. It is
    // written only after load returns; a loader that throws leaves it as it was.
    return [load = std::move(load), &bytes] {
        TLineList lines = load();
        bytes = lines.TextBytes();
        return lines;
    };
}

// Sessions and segments are the same for both files because they are counted on the paired run;
// only the events differ. Segments of lengths 3 and 4, then 5 and 2, give 8 events for file 1 and
// 6 for file 2.
void CountEvents(const TRunResult& run, std::array<TFileFacts, 2>& files) {
    for (TFileFacts& file : files) {
        file.Sessions = run.Sessions();
        file.Segments = static_cast<std::int64_t>(run.Segments.size());
        file.Events = 0;
    }
    for (const TSegmentResult& segment : run.Segments) {
        files[0].Events += segment.Length1;
        files[1].Events += segment.Length2;
    }
}

void KeepParameters(const TAnalysisState& state, const TPairReportOptions& options,
                    TPairReport& report) {
    const int k = state.CodeCount;
    // Slot 0 holds "-", so a code's number is its index here, while its row in CodeTable is one
    // lower. With three codes the lists have four entries and the weights are 4 by 4.
    report.Codes = {"-"};
    report.Abbreviations = {"-"};
    for (int i = 1; i <= k; ++i) {
        const std::size_t row = static_cast<std::size_t>(i - 1);
        // A code number beyond the table's rows gets an empty name, which keeps the later indices
        // in step.
        report.Codes.push_back(row < state.CodeTable.size() ? state.CodeTable[row].Code : "");
        report.Abbreviations.push_back(state.Abbreviations[i]);
    }
    report.Weights.assign(static_cast<std::size_t>(k) + 1, {});
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            report.Weights[static_cast<std::size_t>(a)].push_back(state.DistanceWeights[a][b]);
    }
    report.Preset = options.Preset;
    report.TieRule = options.Analysis.TieRule;
    report.Width = EffectiveOutputWidth(options.Analysis.OutputWidth);
}

void Summarise(const TPairReportOptions& options, TAnalysisState* state, TPairReport& report) {
    const TRunResult& run = report.Run;
    // Drops slot 0 again. KeepParameters must have run first, since begin() + 1 needs a non-empty
    // list.
    const std::vector<std::string> codes(report.Codes.begin() + 1, report.Codes.end());
    const std::vector<std::string> abbreviations(report.Abbreviations.begin() + 1,
                                                 report.Abbreviations.end());
    report.Summary =
        SummariseAgreement(RunAgreementCounts(run), run.CodeCount, codes, abbreviations);
    CountEvents(run, report.Files);
    report.Unit = options.Unit;
    if (options.Bootstrap.Replicates > 0) {
        const TBootstrapUnits units =
            options.Unit == TBootstrapUnit::Session ? UnitsBySession(run) : UnitsBySegment(run);
        report.Interval = UnitKappaInterval(units, run.CodeCount, options.Bootstrap);
        // Replaces the general reason with one that names the segment unit as the way to an
        // interval.
        if (options.Unit == TBootstrapUnit::Session && report.Interval->Units < 2)
            report.Interval->Reason = FewerThanTwoSessions;
    }
    // Runs after the summary because the observed kappa is taken from it. PermutationNull loads
    // segments into the state's sequences, so the state must not be in use elsewhere meanwhile.
    if (options.Null.Replicates > 0 && state != nullptr)
        report.Null =
            PermutationNull(*state, options.Analysis.TieRule, report.Summary.Kappa, options.Null);
}

} // namespace

TFileFacts FileFactsOf(const std::string& path) {
    return FileFacts(path);
}

void KeepRunParameters(const TAnalysisState& state, const TPairReportOptions& options,
                       TPairReport& report) {
    KeepParameters(state, options, report);
}

void SummarisePairReport(const TPairReportOptions& options, TPairReport& report,
                         TAnalysisState* nullState) {
    Summarise(options, nullState, report);
}

// Copies just the fields PermutationNull takes as input; the rest stay as constructed. If the null
// comes to read another field of the run, it has to be copied here too.
std::unique_ptr<TAnalysisState> NullStateOf(const TAnalysisState& state) {
    auto copy = std::make_unique<TAnalysisState>();
    copy->Kept = state.Kept;
    copy->DistanceWeights = state.DistanceWeights;
    copy->CodeCount = state.CodeCount;
    return copy;
}

const char* BootstrapUnitName(TBootstrapUnit unit) {
    return unit == TBootstrapUnit::Session ? "session" : "segment";
}

std::vector<std::string> IntervalCaveats(const TKappaInterval& interval, TBootstrapUnit unit) {
    std::vector<std::string> caveats;
    if (unit == TBootstrapUnit::Segment)
        caveats.push_back("segments drawn as independent units: too narrow where observers do "
                          "better in some sessions than in others");
    if (interval.Method == TIntervalMethod::JackknifeT && interval.Units >= 2)
        caveats.push_back(FewUnitsCaveat(interval.Units, BootstrapUnitName(unit)));
    // With 2000 replicates of which 37 are undefined, the sentence speaks of 1963 replicates and
    // 37 left out.
    if (interval.Defined && interval.Undefined > 0)
        caveats.push_back("conditional on the " +
                          std::to_string(interval.Replicates - interval.Undefined) +
                          " replicates with a defined kappa; " +
                          std::to_string(interval.Undefined) + " left out");
    return caveats;
}

TPairReport RunPairReport(const std::string& path1, const std::string& path2,
                          const TPairReportOptions& options, TNotesSink& notes) {
    TPairReport report;
    // Set before anything is opened, so a report of a rejected or unreadable pair still names its
    // files.
    report.Files = {FileFacts(path1), FileFacts(path2)};
    TPairAnalysis pair;
    TAnalysisState& state = pair.State();
    try {
        const TLineLoader load1 =
            options.LoadFile1 ? options.LoadFile1 : [&path1] { return LoadEventLines(path1); };
        const TLineLoader load2 =
            options.LoadFile2 ? options.LoadFile2 : [&path2] { return LoadEventLines(path2); };
        const TStepOutcome opened = pair.OpenPair(Counting(load1, report.Files[0].Bytes),
                                                  Counting(load2, report.Files[1].Bytes));
        // Taken before the outcome is tested, so an accepted pair keeps its messages as well.
        report.Messages = opened.Messages;
        if (!opened)
            return report;
    } catch (const FileError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
        // This handler alone sets Unreadable; the other early returns keep the default, Rejected.
        report.Status = TPairStatus::Unreadable;
        return report;
    } catch (const VarnikError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
        return report;
    }
    report.Ran = true;
    report.Run.KeepColumns = options.Summarise && options.KeepColumns;
    try {
        pair.RunWithPreset(options.Preset, options.Analysis, notes,
                           options.Summarise ? &report.Run : nullptr);
        report.Status = TPairStatus::KappaWritten;
    } catch (const VarnikError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
    }
    // Reached after a stopped run too, so the parameters are kept either way. The summary depends
    // on the fitted kappa and not on Status.
    KeepParameters(state, options, report);
    if (report.HasReport())
        Summarise(options, &state, report);
    return report;
}

} // namespace varnik

#include "core/run/PairReport.h"

#include "core/base/Errors.h"
#include "core/input/EventFile.h"
#include "core/run/Road.h"

#include <filesystem>

namespace varnik {
namespace {

namespace fs = std::filesystem;

TFileFacts FileFacts(const std::string& path) {
    TFileFacts facts;
    facts.Path = path;
    facts.Name = fs::path(path).filename().string();
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(path, error);
    facts.Bytes = error ? 0 : bytes;
    return facts;
}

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
    report.Codes = {"-"};
    report.Abbreviations = {"-"};
    for (int i = 1; i <= k; ++i) {
        const std::size_t row = static_cast<std::size_t>(i - 1);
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

void Summarise(const TPairReportOptions& options, TPairReport& report) {
    const TRunResult& run = report.Run;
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
        report.Interval = BootstrapKappa(units, run.CodeCount, options.Bootstrap);
    }
}

} // namespace

TFileFacts FileFactsOf(const std::string& path) {
    return FileFacts(path);
}

void KeepRunParameters(const TAnalysisState& state, const TPairReportOptions& options,
                       TPairReport& report) {
    KeepParameters(state, options, report);
}

void SummarisePairReport(const TPairReportOptions& options, TPairReport& report) {
    Summarise(options, report);
}

const char* BootstrapUnitName(TBootstrapUnit unit) {
    return unit == TBootstrapUnit::Session ? "session" : "segment";
}

TPairReport RunPairReport(const std::string& path1, const std::string& path2,
                          const TPairReportOptions& options, TNotesSink& notes) {
    TPairReport report;
    report.Files = {FileFacts(path1), FileFacts(path2)};
    TAnalysisState state;
    try {
        const TLineLoader load1 =
            options.LoadFile1 ? options.LoadFile1 : [&path1] { return LoadEventLines(path1); };
        const TLineLoader load2 =
            options.LoadFile2 ? options.LoadFile2 : [&path2] { return LoadEventLines(path2); };
        const TStepOutcome opened = OpenFilePair(state, load1, load2);
        report.Messages = opened.Messages;
        if (!opened)
            return report;
    } catch (const FileError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
        report.Status = TPairStatus::Unreadable;
        return report;
    } catch (const VarnikError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
        return report;
    }
    report.Ran = true;
    report.Run.KeepColumns = options.Summarise && options.KeepColumns;
    try {
        RunAcceptedPair(state, options.Preset, options.Analysis, notes,
                        options.Summarise ? &report.Run : nullptr);
        report.Status = TPairStatus::KappaWritten;
    } catch (const VarnikError& error) {
        report.Messages = {WithFinalPeriod(error.what())};
    }
    KeepParameters(state, options, report);
    if (report.HasReport())
        Summarise(options, report);
    return report;
}

} // namespace varnik

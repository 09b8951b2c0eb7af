#include "ui/BatchStudy.h"

#include "batch/StudyRun.h"
#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "ui/StudyChoices.h"

#include <QFile>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace varnik::ui {
namespace {

// Thrown between pairs once the user has cancelled: the engine stops its threads and the run
// is left unfinished.
struct TBatchCancelled {};

std::string FirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    // A spreadsheet's UTF-8 mark before the first column's name.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3);
    return line;
}

// Runs the study's pairs as batch runs them; false when cancelled on the way.
bool RunPairs(batch::TStudyRun& run, const std::atomic<bool>& cancelled,
              const TBatchProgress& progress) {
    try {
        run.RunPairs([&](std::size_t done) {
            progress(done);
            if (cancelled)
                throw TBatchCancelled{};
        });
    } catch (const TBatchCancelled&) {
        return false;
    }
    if (cancelled)
        return false;
    run.Finish();
    return !cancelled;
}

// The options with the user's Cancel: a pair's bootstrap and null stop within a replicate.
batch::TStudyRunOptions Cancellable(batch::TStudyRunOptions options,
                                    const std::atomic<bool>& cancelled) {
    options.Pair.Bootstrap.Cancel = &cancelled;
    options.Pair.Null.Cancel = &cancelled;
    return options;
}

} // namespace

bool IsBatchManifest(const QString& path) {
    if (IsStudySource(path))
        return false;
    const std::string header = FirstLine(QFile::encodeName(path).toStdString());
    std::istringstream fields(header);
    std::string field;
    while (std::getline(fields, field, ',')) {
        if (!field.empty() && field.back() == '\r')
            field.pop_back();
        if (field == "id" || field == "\"id\"")
            return true;
    }
    return false;
}

TPairReportOptions StudyPairOptions(TWeightPreset preset, const TAnalysisOptions& analysis,
                                    const TReportSettings& settings) {
    TPairReportOptions pair;
    pair.Preset = preset;
    pair.Analysis = analysis;
    pair.Bootstrap.Level = settings.IntervalLevel;
    pair.Bootstrap.Replicates = settings.IntervalReplicates;
    pair.Unit = settings.IntervalUnit;
    // The null draws from the bootstrap's seed, as varnik-cli's does.
    pair.Null.Replicates = settings.BaselineReplicates;
    pair.Null.Seed = pair.Bootstrap.Seed;
    return pair;
}

batch::TStudyRunOptions BatchRunOptions(TWeightPreset preset, const TAnalysisOptions& analysis,
                                        const TReportSettings& settings) {
    batch::TStudyRunOptions options;
    options.Pair = StudyPairOptions(preset, analysis, settings);
    options.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return options;
}

bool RunWindowBatch(TWindowBatch& study, const std::atomic<bool>& cancelled,
                    const TBatchProgress& progress) {
    const batch::TStudyRunOptions options = Cancellable(study.Options, cancelled);
    std::ostringstream table; // the window shows the rows, not the table's text
    batch::TStudyRun run(options, study.Plan, table);
    if (!RunPairs(run, cancelled, progress))
        return false;
    study.Rows = run.Rows();
    study.Pooled = run.Pooled();
    return true;
}

bool WriteBatchReport(const TWindowBatch& study, const std::string& folder,
                      const std::atomic<bool>& cancelled, const TBatchProgress& progress) {
    batch::TStudyRunOptions options = Cancellable(study.Options, cancelled);
    options.ReportDir = folder;
    std::ostringstream refused;
    const auto lock = batch::TakeReportFolder(folder, refused);
    if (!lock || !batch::ReportTreeSpared(folder, {}, study.Manifest, study.Plan, refused)) {
        std::string reason = refused.str();
        if (!reason.empty() && reason.back() == '\n')
            reason.pop_back();
        throw FileError(reason);
    }
    std::ostringstream table;
    batch::TStudyRun run(options, study.Plan, table);
    if (!RunPairs(run, cancelled, progress))
        return false;
    WriteFileAtomically((std::filesystem::path(folder) / "index.html").string(), run.StudyPage());
    return true;
}

} // namespace varnik::ui

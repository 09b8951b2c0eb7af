#include "report/ReportFolder.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/AtomicFolder.h"
#include "core/io/InputsSpared.h"
#include "report/JsonParts.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <filesystem>

namespace varnik::report {
namespace {

// The files of a report folder, by name, in the order they are written.
template <typename TWrite> void WriteEach(const TReport& report, TWrite write) {
    const bool timed = report.IsTimed();
    for (const std::string& name : timed ? TimedReportFiles : PairReportFiles) {
        if (name == "codes.csv")
            write(name, CodesCsv(report));
        else if (name == "segments.csv")
            write(name, SegmentsCsv(report));
        else if (name == "sessions.csv")
            write(name, SessionsCsv(report));
        else if (name == "matrix.csv")
            write(name, MatrixCsv(report));
        else if (name == "scan.csv")
            write(name, ScanCsv(report));
        else if (name == "report.json")
            write(name, ReportJsonText(report));
        else
            write(name, ReportHtml(report));
    }
}

std::vector<std::string> SourcePaths(const TReport& report) {
    std::vector<std::string> paths;
    for (const TFileFacts& file : report.Files)
        paths.push_back(file.Path);
    return paths;
}

} // namespace

void WriteReportFolder(const TReport& report, const std::string& folder) {
    namespace fs = std::filesystem;
    CheckFilesSpareInputs(folder, report.IsTimed() ? TimedReportFiles : PairReportFiles,
                          SourcePaths(report),
                          report.IsTimed() ? "a source" : "an event file of the pair");
    MakeReportFolder(folder);
    const fs::path base(folder);
    WriteEach(report, [&base](const std::string& name, const std::string& content) {
        WriteFileAtomically((base / name).string(), content);
    });
}

void ReplaceReportFolder(const TReport& report, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEach(report, [&replacement](const std::string& name, const std::string& content) {
        replacement.WriteFile(name, content);
    });
    replacement.Commit();
}

void WriteReportFolder(const TPairReport& pair, const std::string& folder) {
    WriteReportFolder(ReportOf(pair), folder);
}

void ReplaceReportFolder(const TPairReport& pair, const std::string& folder) {
    ReplaceReportFolder(ReportOf(pair), folder);
}

void WriteReportFolder(const TTimedReport& timed, const std::string& folder) {
    WriteReportFolder(ReportOf(timed), folder);
}

void ReplaceReportFolder(const TTimedReport& timed, const std::string& folder) {
    ReplaceReportFolder(ReportOf(timed), folder);
}

} // namespace varnik::report

#include "report/ReportFolder.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/AtomicFolder.h"
#include "report/JsonParts.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <filesystem>

namespace varnik::report {
namespace {

// The files of a report folder, by name, in the order they are written.
template <typename TWrite> void WriteEach(const TReport& report, TWrite write) {
    write("codes.csv", CodesCsv(report));
    if (report.IsTimed())
        write("sessions.csv", SessionsCsv(report));
    else
        write("segments.csv", SegmentsCsv(report));
    write("matrix.csv", MatrixCsv(report));
    if (report.IsTimed())
        write("scan.csv", ScanCsv(report));
    write("report.json", ReportJsonText(report));
    write("report.html", ReportHtml(report));
}

} // namespace

void WriteReportFolder(const TReport& report, const std::string& folder) {
    namespace fs = std::filesystem;
    MakeReportFolder(folder);
    const fs::path base(folder);
    WriteEach(report, [&base](const char* name, const std::string& content) {
        WriteFileAtomically((base / name).string(), content);
    });
}

void ReplaceReportFolder(const TReport& report, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEach(report, [&replacement](const char* name, const std::string& content) {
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

/*
 * Renders a pair's report as five files and stores them, either one by one in a folder that may
 * already exist or as a whole new folder. Both entry points share WriteEach and differ only in the
 * callback that stores a file.
 */
#include "report/ReportFolder.h"

#include "report/JsonParts.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/AtomicFolder.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <filesystem>

namespace varnik::report {
namespace {

// The files of a report folder, by name, in the order they are written.
template <typename TWrite> void WriteEach(const TPairReport& pair, TWrite write) {
    write("codes.csv", CodesCsv(pair));
    write("segments.csv", SegmentsCsv(pair));
    write("matrix.csv", MatrixCsv(pair));
    write("report.json", ReportJsonText(pair));
    write("report.html", ReportHtml(pair));
}

} // namespace

void WriteReportFolder(const TPairReport& pair, const std::string& folder) {
    namespace fs = std::filesystem;
    MakeReportFolder(folder);
    const fs::path base(folder);
    // Files are rendered and replaced in turn, so a failure midway leaves the earlier ones already
    // new.
    WriteEach(pair, [&base](const char* name, const std::string& content) {
        WriteFileAtomically((base / name).string(), content);
    });
}

void ReplaceReportFolder(const TPairReport& pair, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEach(pair, [&replacement](const char* name, const std::string& content) {
        replacement.WriteFile(name, content);
    });
    // An exception above leaves before this call.
    replacement.Commit();
}

} // namespace varnik::report

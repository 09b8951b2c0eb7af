/*
 * Writes a report's files in one of two ways that share the file list and the code choosing each
 * file's content. WriteEach hands the caller a name and a function that produces the content; the
 * caller decides where it goes: to single files committed one by one, or to a new folder committed
 * once at the end. The overloads for a pair and a timed study make the report value and pass it
 * on.
 */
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
#include <functional>
#include <string_view>

namespace varnik::report {
namespace {

using TPieceWriter = std::function<void(std::string_view)>;

// One file of the report folder given to write: the page in pieces as it is made, each other
// file whole.
void PutReportFile(const TReport& report, const std::string& name, const TPieceWriter& write) {
    // A name that matches no branch gets the HTML page, so a name added to the file lists needs
    // its own branch here.
    if (name == "codes.csv")
        write(CodesCsv(report));
    else if (name == "segments.csv")
        write(SegmentsCsv(report));
    else if (name == "sessions.csv")
        write(SessionsCsv(report));
    else if (name == "matrix.csv")
        write(MatrixCsv(report));
    else if (name == "scan.csv")
        write(ScanCsv(report));
    else if (name == "report.json")
        WriteReportJson(report, write);
    else
        WriteReportHtml(report, write);
}

// The files of a report folder, by name, in the order they are written: write(name, put) is
// to call put with the writer of that file's pieces.
template <typename TWrite> void WriteEach(const TReport& report, TWrite write) {
    // The function handed over refers to report and name, so write must call it before returning
    // and not keep it.
    for (const std::string& name : report.IsTimed() ? TimedReportFiles : PairReportFiles)
        write(name,
              [&report, &name](const TPieceWriter& piece) { PutReportFile(report, name, piece); });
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
    // Comes before the folder is made, so a clash with an input leaves no new folder behind.
    CheckFilesSpareInputs(folder, report.IsTimed() ? TimedReportFiles : PairReportFiles,
                          SourcePaths(report),
                          report.IsTimed() ? "a source" : "an event file of the pair");
    MakeReportFolder(folder);
    const fs::path base(folder);
    // The files are committed separately: a failure at the third leaves the first two already new.
    WriteEach(report, [&base](const std::string& name, const auto& put) {
        TAtomicFile file((base / name).string());
        put([&file](std::string_view piece) { file.Write(piece); });
        // Reached after the last piece; an exception while the content is made skips it.
        file.Commit();
    });
}

void ReplaceReportFolder(const TReport& report, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEach(report, [&replacement](const std::string& name, const auto& put) {
        // WriteFile takes a whole file, so here even the page is gathered in memory first.
        std::string content;
        put([&content](std::string_view piece) { content += piece; });
        replacement.WriteFile(name, content);
    });
    // One commit after the last file, so a failure on the way does not reach it.
    replacement.Commit();
}

// The temporary report lives until the call ends, and the columns it points to belong to the
// caller's pair.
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

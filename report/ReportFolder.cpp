#include "report/ReportFolder.h"

#include "report/JsonParts.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/AtomicFolder.h"
#include "core/io/InputsSpared.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <filesystem>

namespace varnik::report {
namespace {

// The files of a report folder, by name, in the order they are written.
template <typename TWrite> void WriteEach(const TPairReport& pair, TWrite write) {
    const std::vector<std::string>& names = PairReportFiles;
    write(names[0], CodesCsv(pair));
    write(names[1], SegmentsCsv(pair));
    write(names[2], MatrixCsv(pair));
    write(names[3], ReportJsonText(pair));
    write(names[4], ReportHtml(pair));
}

} // namespace

void WriteReportFolder(const TPairReport& pair, const std::string& folder) {
    namespace fs = std::filesystem;
    CheckFilesSpareInputs(folder, PairReportFiles, {pair.Files[0].Path, pair.Files[1].Path},
                          "an event file of the pair");
    MakeReportFolder(folder);
    const fs::path base(folder);
    WriteEach(pair, [&base](const std::string& name, const std::string& content) {
        WriteFileAtomically((base / name).string(), content);
    });
}

void ReplaceReportFolder(const TPairReport& pair, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEach(pair, [&replacement](const std::string& name, const std::string& content) {
        replacement.WriteFile(name, content);
    });
    replacement.Commit();
}

} // namespace varnik::report

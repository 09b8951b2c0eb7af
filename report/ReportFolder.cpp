#include "report/ReportFolder.h"

#include "core/base/Errors.h"
#include "core/io/RtfWriter.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <filesystem>

namespace varnik::report {

void WriteReportFolder(const TPairReport& pair, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw FileError("Cannot create folder \"" + folder + "\". " +
                        (error ? error.message() : std::string("Not a directory")));
    const fs::path base(folder);
    WriteFileAtomically((base / "codes.csv").string(), CodesCsv(pair));
    WriteFileAtomically((base / "segments.csv").string(), SegmentsCsv(pair));
    WriteFileAtomically((base / "matrix.csv").string(), MatrixCsv(pair));
    WriteFileAtomically((base / "report.json").string(), ReportJsonText(pair));
    WriteFileAtomically((base / "report.html").string(), ReportHtml(pair));
}

} // namespace varnik::report

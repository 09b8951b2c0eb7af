// A study manifest, classic or timed, as batch reads it: either a plan that every pair of
// the study can run from, or the system's own error (StudyError, FileError), never another
// exception. The input is the manifest's text.

#include "core/base/Errors.h"
#include "core/io/CsvReader.h"
#include "core/study/StudyPlan.h"
#include "core/study/TimedManifest.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/TemporaryFolder.h"

#include <cmath>
#include <fstream>
#include <set>
#include <string>

namespace {

using namespace varnik;

void CheckTimedPair(const TTimedPairSources& timed) {
    FUZZ_REQUIRE(timed.Sources.size() == 1 || timed.Sources.size() == 2);
    for (const std::string& source : timed.Sources)
        FUZZ_REQUIRE(!source.empty());
    FUZZ_REQUIRE(!timed.Tolerance || (std::isfinite(*timed.Tolerance) && *timed.Tolerance >= 0));
}

void CheckPlan(const TStudyPlan& plan) {
    FUZZ_REQUIRE(!plan.Pairs.empty());
    std::set<std::string> ids;
    for (const TStudyPair& pair : plan.Pairs) {
        FUZZ_REQUIRE(pair.Values.size() == plan.Columns.size());
        FUZZ_REQUIRE(!pair.Id.empty() && pair.Id != "pooled");
        FUZZ_REQUIRE(ids.insert(pair.Id).second);
        FUZZ_REQUIRE(pair.FolderProblem == ReportFolderProblem(pair.Id));
        FUZZ_REQUIRE(pair.Timed.has_value() == plan.Timed);
        if (pair.Timed)
            CheckTimedPair(*pair.Timed);
        else
            FUZZ_REQUIRE(!pair.File1.empty() && !pair.File2.empty());
    }
}

// Every field read as seconds: a value only when finite and at least 0.
void CheckSeconds(std::string_view text) {
    try {
        for (TCsvRecord& record : ParseCsv(text)) {
            for (const std::string& field : record.Fields) {
                const std::optional<double> seconds = SecondsFromText(field);
                FUZZ_REQUIRE(!seconds || (std::isfinite(*seconds) && *seconds >= 0));
            }
        }
    } catch (const CsvError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::filesystem::path manifest = fuzz::EmptiedFolder("manifest-fuzz") / "study.csv";
    std::ofstream(manifest, std::ios::binary) << text;
    try {
        CheckPlan(ReadManifest(manifest.string()));
    } catch (const StudyError&) {
    } catch (const FileError&) {
    }
    CheckSeconds(text);
    return 0;
}

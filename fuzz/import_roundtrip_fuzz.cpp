// The import written and read back: a source of any format (told by its content, as the
// import tells it), read without errors, written as event files, must give pairs that open,
// check clean and hold every event of the session, with a manifest that batch reads as it
// is. The input: an optional line "%segment-by=HOW" (code:NAME, column or seconds:S), an
// optional selector line (SelectorLine.h), then the source.

#include "core/base/Errors.h"
#include "core/check/ProblemCheck.h"
#include "core/input/TokenReader.h"
#include "core/io/WholeFile.h"
#include "core/run/Road.h"
#include "core/study/StudyPlan.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SelectorLine.h"
#include "fuzz/TemporaryFolder.h"
#include "import/EventFileWriter.h"
#include "import/SessionSegments.h"
#include "import/SourceFormat.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace varnik;

std::optional<sources::TSegmentBy> TakeSegmentBy(std::string_view& input) {
    constexpr std::string_view Prefix = "%segment-by=";
    if (input.substr(0, Prefix.size()) != Prefix)
        return sources::TSegmentBy{};
    const std::size_t end = input.find('\n');
    const std::string_view how = input.substr(
        Prefix.size(), end == std::string_view::npos ? input.npos : end - Prefix.size());
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    std::string error;
    return sources::ParseSegmentBy(how, error);
}

// The events of one written file, counted by the token reader in its data part.
std::size_t EventsReadBack(TAnalysisState& state, int file) {
    ResetReader(state, file, true);
    std::size_t events = 0;
    while (!state.FileExhausted[file])
        events += !ReadToken(state, file).empty();
    return events;
}

void CheckPair(const fs::path& folder, const sources::TWrittenPair& pair,
               const TTimedSession& session) {
    const TLineList file1 = TLineList::FromText(ReadWholeFile((folder / pair.File1).string()));
    const TLineList file2 = TLineList::FromText(ReadWholeFile((folder / pair.File2).string()));
    FUZZ_REQUIRE(CheckEventFiles({{"1", file1}, {"2", file2}}).Errors == 0);
    const auto state = std::make_unique<TAnalysisState>();
    FUZZ_REQUIRE(OpenFilePair(*state, file1, file2).Accepted());
    FUZZ_REQUIRE(EventsReadBack(*state, 1) == session.Events[0].size());
    FUZZ_REQUIRE(EventsReadBack(*state, 2) == session.Events[1].size());
}

void CheckWritten(const fs::path& folder, const sources::TWriteResult& written,
                  const TTimedStudy& study) {
    const TStudyPlan plan = ReadManifest((folder / "manifest.csv").string());
    FUZZ_REQUIRE(plan.Pairs.size() == written.Pairs.size());
    FUZZ_REQUIRE(written.Pairs.size() == study.Sessions.size());
    for (std::size_t p = 0; p < written.Pairs.size(); ++p) {
        FUZZ_REQUIRE(plan.Pairs[p].Id == written.Pairs[p].Id);
        CheckPair(folder, written.Pairs[p], study.Sessions[p]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::AsText(data, size);
    const std::optional<sources::TSegmentBy> by = TakeSegmentBy(input);
    const sources::TImportSelectors selectors = fuzz::TakeSelectors(input);
    if (!by || !fuzz::SelectorsTaken(selectors))
        return 0;
    const sources::TSourceFormat* format = sources::DetectFormat("source", input);
    if (!format)
        return 0;
    sources::TSourceRead read = format->Read({{"source", std::string(input)}}, selectors);
    if (read.HasErrors())
        return 0;
    const TTimedStudy study{read.Codes, std::move(read.Sessions)};
    const fs::path folder = fuzz::EmptiedFolder("roundtrip-fuzz") / "study";
    try {
        const sources::TWriteResult written = sources::WriteEventFiles(study, *by, folder.string());
        if (!written.HasErrors())
            CheckWritten(folder, written, study);
    } catch (const FileError&) {
        // a session's name too long for a file name
    }
    return 0;
}

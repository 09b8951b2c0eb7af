// varnik-cli check against the run, through the command line as a user types them: check
// finds an error exactly when the run of the same pair is refused, and then the run's
// message ends with check's first error line. A pair that checks clean runs (exit 0), unless
// its kappa is 0/0, which the core run of the pair tells.
//
// The input is file 1, a line "#####", then file 2 (as for pair_fuzz).

#include "cli/CheckCommand.h"
#include "cli/CliApp.h"
#include "core/base/Errors.h"
#include "core/base/NotesSink.h"
#include "core/run/Road.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/TemporaryFolder.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace varnik;

enum class TCoreOutcome { Runs, Refused, NoKappa };

// What the core says of the pair with the command line's default options.
TCoreOutcome CoreOutcome(std::string_view first, std::string_view second) {
    const auto state = std::make_unique<TAnalysisState>();
    try {
        if (!OpenFilePair(*state, TLineList::FromText(std::string(first)),
                          TLineList::FromText(std::string(second)))
                 .Accepted())
            return TCoreOutcome::Refused;
        TNotesLines notes;
        RunAcceptedPair(*state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes);
    } catch (const FloatError&) {
        return TCoreOutcome::NoKappa;
    } catch (const VarnikError&) {
        return TCoreOutcome::Refused; // a 26th code, an empty code
    }
    return TCoreOutcome::Runs;
}

int Cli(const std::vector<std::string>& args, std::string& err) {
    std::ostringstream out, errors;
    const int status = cli::RunCli(args, out, errors);
    err = errors.str();
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> files = fuzz::SplitFiles(fuzz::AsText(data, size), 2);
    const std::filesystem::path folder = fuzz::EmptiedFolder("check-fuzz");
    const std::string file1 = (folder / "obs1.qvf").string();
    const std::string file2 = (folder / "obs2.qvf").string();
    std::ofstream(file1, std::ios::binary) << files.front();
    std::ofstream(file2, std::ios::binary) << files.back();

    std::string checkErr, runErr;
    const int check = Cli({"check", file1, file2}, checkErr);
    const int run = Cli({file1, file2}, runErr);
    FUZZ_REQUIRE(check == cli::ExitSuccess || check == cli::ExitRefused);
    FUZZ_REQUIRE(run == cli::ExitSuccess || run == cli::ExitRefused);
    const TCoreOutcome core = CoreOutcome(files.front(), files.back());
    FUZZ_REQUIRE((check == cli::ExitRefused) == (core == TCoreOutcome::Refused));
    FUZZ_REQUIRE((run == cli::ExitSuccess) == (core == TCoreOutcome::Runs));
    if (check == cli::ExitRefused) {
        const std::string first = cli::FirstProblemLine(file1, file2);
        FUZZ_REQUIRE(!first.empty());
        FUZZ_REQUIRE(runErr.find(first) != std::string::npos);
    }
    return 0;
}

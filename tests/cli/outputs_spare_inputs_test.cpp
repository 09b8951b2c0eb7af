// No command's output replaces a file it reads: import's folder, timed's report folder and a
// pair's report folder are each refused, before anything is written, when they would
// replace a source or an event file, however that input is named.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace varnik {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TTemporaryFolder;

const fs::path ImportCases = VARNIK_IMPORT_FIXTURE_DIR;
const fs::path PairCase = fs::path(VARNIK_CLI_FIXTURE_DIR) / "kappa-worked-example";

// text with DIR and IN replaced by the folder and the input.
std::string Filled(std::string text, const std::string& dir, const std::string& input) {
    for (const auto& [from, to] :
         {std::pair{std::string("DIR"), dir}, {std::string("IN"), input}}) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

TEST(OutputsSpareInputs, AnOutputThatWouldReplaceAnInputIsRefusedAndTheInputKept) {
    const fs::path tidy = ImportCases / "tidy-table" / "sessions.csv";
    const struct {
        const char* Input;             // the name the input has in the folder
        fs::path Fixture;              // its text
        std::vector<std::string> Args; // DIR stands for the folder, IN for the input
        std::string Err;
    } cases[] = {
        {"codes.csv",
         tidy,
         {"import", "IN", "--out", "DIR", "--segment-by", "column"},
         "Cannot create folder \"DIR\". It holds \"IN\", which the import reads.\n"},
        {"manifest.csv",
         tidy,
         {"import", "IN", "--out", "DIR", "--segment-by", "column"},
         "Cannot create folder \"DIR\". It holds \"IN\", which the import reads.\n"},
        {"sessions.csv",
         tidy,
         {"import", "IN", "--out", "DIR/.", "--segment-by", "column"},
         "Cannot create folder \"DIR/.\". It holds \"IN\", which the import reads.\n"},
        {"sessions.csv",
         tidy,
         {"timed", "IN", "--tolerance", "1", "--report-dir", "DIR"},
         "Cannot create file \"DIR/sessions.csv\". It is a source.\n"},
        {"codes.csv",
         PairCase / "file1.qvf",
         {"IN", (PairCase / "file2.qvf").string(), "--report-dir", "DIR"},
         "Cannot create file \"DIR/codes.csv\". It is an event file of the pair.\n"},
        {"report.html",
         PairCase / "file2.qvf",
         {(PairCase / "file1.qvf").string(), "IN", "--report-dir", "DIR"},
         "Cannot create file \"DIR/report.html\". It is an event file of the pair.\n"},
    };
    for (const auto& c : cases) {
        TTemporaryFolder folder;
        const fs::path input = folder.Path / c.Input;
        fs::copy_file(c.Fixture, input);
        const std::string before = ReadText(input);
        const std::string dir = folder.Path.string();
        std::vector<std::string> args;
        for (const std::string& arg : c.Args)
            args.push_back(Filled(arg, dir, input.string()));
        const std::string err = Filled(c.Err, dir, input.string());
        const auto run = RunCliCaptured(args);
        EXPECT_EQ(2, run.Status) << c.Args[0] << " " << c.Input;
        EXPECT_EQ(err, run.Err);
        EXPECT_EQ(before, ReadText(input)) << c.Input;
        EXPECT_EQ(std::vector<std::string>{c.Input}, folder.Names()) << "nothing written";
    }
}

} // namespace
} // namespace varnik

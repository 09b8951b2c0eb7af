// varnik-cli import over the hand-written sources of tests/fixtures/import: each case writes
// exactly its expected files, the written manifest runs through varnik-cli batch with no
// refused pair, and a refused source lists every problem and writes nothing.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace varnik {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;
using testing_support::TTemporaryFolder;

const fs::path Cases = VARNIK_IMPORT_FIXTURE_DIR;

// Each line of the case's args file becomes one argument whole, so an argument may hold spaces.
// The command goes first, which lets the timed tests swap it through args.front().
std::vector<std::string> ArgsOf(const fs::path& folder) {
    std::ifstream in(folder / "args");
    std::vector<std::string> args{"import"};
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order; sorted, two listings can be compared
    // with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at direct children only, so the cases below "bad" stay out of the list for Cases and are
// reached by a call of their own.
std::vector<fs::path> CaseFolders(const fs::path& root) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (fs::exists(entry.path() / "args"))
            folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The sources are named as the user names them: relative, from the case's own folder.
class TInCaseFolder {
public:
    // before_ is read in the initializer, ahead of the change, as the old folder could not be
    // learned afterwards. The working folder belongs to the whole process, so it also applies to
    // the command run inside the scope.
    explicit TInCaseFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    // Runs on early exits too, so an ASSERT that returns from the test does not leave later tests
    // in the case's folder.
    ~TInCaseFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

// Both paths must be absolute: the working folder changes first, and a relative folder or out
// would then be looked up inside the case's folder.
TCliResult ImportCase(const fs::path& folder, const fs::path& out) {
    TInCaseFolder inside(folder);
    std::vector<std::string> args = ArgsOf(folder);
    args.push_back("--out");
    args.push_back(out.string());
    return RunCliCaptured(args);
}

// A case's expected file; the timed manifest names the sources by their absolute paths, the
// case's folder @CASE@ in the expected one.
std::string ExpectedText(const fs::path& folder, const std::string& name) {
    std::string text = ReadText(folder / "expected" / name);
    const std::string caseFolder = fs::absolute(folder).lexically_normal().string();
    // Searches from the start again after each replacement, so a text may hold several markers; 6
    // is the length of "@CASE@". The loop ends as long as the inserted path holds no marker
    // itself.
    for (std::size_t at; (at = text.find("@CASE@")) != std::string::npos;)
        text.replace(at, 6, caseFolder);
    return text;
}

TEST(ImportCli, EachSourceWritesItsExpectedFilesAndBatchRunsEveryPair) {
    const std::vector<fs::path> cases = CaseFolders(Cases);
    // Without a fixed count, an empty or misplaced fixture folder would pass with nothing checked.
    // Adding a case means raising the number.
    ASSERT_EQ(8u, cases.size());
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        TTemporaryFolder out;
        const fs::path written = out.Path / "study";
        const TCliResult imported = ImportCase(folder, written);
        ASSERT_EQ(0, imported.Status) << imported.Err;
        // A run that succeeds may still warn, so its stderr is compared whole rather than expected
        // to be empty.
        EXPECT_EQ(ReadText(folder / "warnings.txt"), imported.Err);
        const fs::path expected = folder / "expected";
        // The name lists must match first: the loop below walks the expected names and would not
        // notice a surplus file.
        ASSERT_EQ(FileNames(expected), FileNames(written));
        for (const std::string& name : FileNames(expected))
            EXPECT_EQ(ExpectedText(folder, name), ReadText(written / name)) << name;

        // ImportCase has put the working folder back by now, so the manifest must lead to its pair
        // files without help from the case's folder.
        const TCliResult batch = RunCliCaptured(
            {"batch", "--jobs", "1", "--manifest", (written / "manifest.csv").string()});
        EXPECT_EQ(0, batch.Status) << batch.Out << batch.Err;
        // The commas make the search match a whole field of the batch table, not a word inside a
        // longer text.
        EXPECT_EQ(std::string::npos, batch.Out.find(",rejected,")) << batch.Out;
        EXPECT_EQ(std::string::npos, batch.Out.find(",unreadable,")) << batch.Out;
    }
}

std::string ReportWithoutFiles(const fs::path& folder) {
    // Parsing and dumping again evens out layout and key order, so the comparison is about
    // content; an indent of 1 puts values on separate lines, which keeps a failure's diff
    // readable.
    nlohmann::json report = nlohmann::json::parse(ReadText(folder / "report.json"));
    report.erase("files"); // the sources as each command was given them
    return report.dump(1);
}

// The import's timed manifest runs in batch as varnik-cli timed runs the sources themselves.
TEST(ImportCli, TheTimedManifestRunsAsTheTimedAnalysisOfTheSources) {
    for (const fs::path& folder : CaseFolders(Cases)) {
        SCOPED_TRACE(folder.filename().string());
        TTemporaryFolder out;
        const fs::path written = out.Path / "study";
        ASSERT_EQ(0, ImportCase(folder, written).Status);
        const TCliResult batch = RunCliCaptured({"batch", "--jobs", "1", "--manifest",
                                                 (written / "timed-manifest.csv").string(),
                                                 "--report-dir", (out.Path / "batch").string()});
        EXPECT_EQ(0, batch.Status) << batch.Out << batch.Err;
        std::vector<std::string> args = ArgsOf(folder);
        args.front() = "timed";
        // The option and its value are two neighbouring arguments and go together: {"import",
        // "s.csv", "--segment-by", "column"} becomes {"timed", "s.csv"}. A case without the option
        // is left as it is, since erasing at end() is not allowed.
        const auto segmentBy = std::find(args.begin(), args.end(), "--segment-by");
        if (segmentBy != args.end())
            args.erase(segmentBy, segmentBy + 2);
        // Timed and batch reports go to separate folders, so neither run can overwrite the report
        // the other is compared with.
        args.insert(args.end(), {"--report-dir", (out.Path / "timed").string()});
        {
            // The arguments name the sources relative to the case, so this run needs its folder;
            // the batch run above did not, as the timed manifest holds absolute paths.
            TInCaseFolder inside(folder);
            ASSERT_EQ(0, RunCliCaptured(args).Status);
        }
        // The study's one pair has its folder in batch's, named by its id.
        std::vector<fs::path> pairs;
        for (const auto& entry : fs::directory_iterator(out.Path / "batch")) {
            if (entry.is_directory())
                pairs.push_back(entry.path());
        }
        // Must be an ASSERT: pairs.front() below is undefined on an empty list.
        ASSERT_EQ(1u, pairs.size());
        EXPECT_EQ(ReportWithoutFiles(out.Path / "timed"), ReportWithoutFiles(pairs.front()));
    }
}

// The timed analysis reads every source the import reads, with the same selectors.
TEST(ImportCli, EachSourceRunsThroughTheTimedAnalysis) {
    for (const fs::path& folder : CaseFolders(Cases)) {
        SCOPED_TRACE(folder.filename().string());
        std::vector<std::string> args = ArgsOf(folder);
        args.front() = "timed";
        const auto segmentBy = std::find(args.begin(), args.end(), "--segment-by");
        if (segmentBy != args.end())
            args.erase(segmentBy, segmentBy + 2);
        TInCaseFolder inside(folder);
        const TCliResult timed = RunCliCaptured(args);
        EXPECT_EQ(0, timed.Status) << timed.Err;
        EXPECT_NE(std::string::npos, timed.Out.find("Kappa = ")) << timed.Out;
    }
}

TEST(ImportCli, WrittenPairsPassTheCheckWithoutAnError) {
    // Checks the expected fixture files, not fresh output; the byte comparison in the first test
    // ties the two together.
    for (const fs::path& folder : CaseFolders(Cases)) {
        const fs::path expected = folder / "expected";
        for (const std::string& name : FileNames(expected)) {
            // The length is tested first because size() - 6 on a shorter name would wrap round to
            // a huge position and make substr throw. "day_1.1.qvf" passes and gives the stem
            // "day_1", whose partner is "day_1.2.qvf"; "manifest.csv" is skipped.
            if (name.size() < 6 || name.substr(name.size() - 6) != ".1.qvf")
                continue;
            const std::string stem = name.substr(0, name.size() - 6);
            const TCliResult check = RunCliCaptured(
                {"check", (expected / name).string(), (expected / (stem + ".2.qvf")).string()});
            EXPECT_EQ(0, check.Status) << folder.filename() << "/" << name << "\n" << check.Out;
            EXPECT_NE(std::string::npos, check.Out.find("0 errors, 0 warnings")) << check.Out;
        }
    }
}

TEST(ImportCli, BadSourcesListEveryProblemAtOnceAndWriteNothing) {
    const std::vector<fs::path> cases = CaseFolders(Cases / "bad");
    ASSERT_EQ(17u, cases.size());
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        TTemporaryFolder out;
        const fs::path written = out.Path / "study";
        const TCliResult imported = ImportCase(folder, written);
        EXPECT_EQ(2, imported.Status);
        // The whole text is compared, so a missing problem, an extra one or a changed order fails
        // the case.
        EXPECT_EQ(ReadText(folder / "errors.txt"), imported.Err);
        EXPECT_EQ("", imported.Out);
        EXPECT_FALSE(fs::exists(written));
    }
}

TEST(ImportCli, UsageErrorsExitWithTwo) {
    const fs::path tidy = Cases / "tidy-table" / "sessions.csv";
    struct TCase {
        std::vector<std::string> Args;
        // A part of the expected stderr, not all of it; it also labels the row when a check fails.
        std::string Told;
    };
    const std::vector<TCase> cases{
        {{"import", tidy.string()}, "--out is required"},
        {{"import", "--out", "x"}, "SOURCE is required"},
        {{"import", tidy.string(), "--out", "x", "--segment-by", "minutes:3"},
         "--segment-by takes code:NAME, column or seconds:S"},
        {{"import", tidy.string(), "--out", "x", "--segment-by", "seconds:-4"},
         "--segment-by takes"},
        {{"import", tidy.string(), "--out", "x", "--state-events", "middle"}, "--state-events"},
        {{"import", tidy.string(), "--out", "x", "--observer", "Ana"},
         "name two observers with --observer, not 1"},
        {{"import", (Cases / "no-such-file.csv").string(), "--out", "x"},
         "no-such-file.csv: error: Cannot open file"},
    };
    for (const TCase& c : cases) {
        const TCliResult result = RunCliCaptured(c.Args);
        EXPECT_EQ(2, result.Status) << c.Told;
        EXPECT_NE(std::string::npos, result.Err.find(c.Told)) << result.Err;
        // "x" is relative to the folder the tests run in, which therefore must not already hold an
        // entry of that name.
        EXPECT_FALSE(fs::exists("x"));
    }
}

TEST(ImportCli, ObserversAndSegmentsChosenOnTheCommandLine) {
    TTemporaryFolder out;
    const fs::path tidy = Cases / "tidy-table" / "sessions.csv";
    // Ben first: the sides swap; windows of 5 seconds cut day 1 into shared segments.
    const TCliResult result =
        RunCliCaptured({"import", tidy.string(), "--observer", "Ben", "--observer", "Ana",
                        "--segment-by", "seconds:5", "--out", out.Path.string()});
    ASSERT_EQ(0, result.Status) << result.Err;
    // Ben was named first, so his codes are in the ".1" file. The session "day 1" keeps its space
    // in the text but has an underscore in the file name.
    const std::string first = ReadText(out.Path / "day_1.1.qvf");
    EXPECT_NE(std::string::npos, first.find("observer Ben")) << first;
    // Each line holds the codes that start in one window: 0.75 and 3 lie before 5, 7 before 10,
    // and 10.4, 11.9 and 13.2 before 15. Groom runs on to 6, past the cut at 5, yet stays whole in
    // the window where it starts.
    EXPECT_NE(std::string::npos, first.find("<day 1>\n"
                                            "Approach ( 0.75 ) Groom ; %( 3-6 )%\n"
                                            "Rest ; %( 7 )%\n"
                                            "Vocalise ( 10.4 ) Play ( 11.9 ) Rest ( 13.2-20 ) /\n"))
        << first;
    const TCliResult batch = RunCliCaptured(
        {"batch", "--jobs", "1", "--manifest", (out.Path / "manifest.csv").string()});
    EXPECT_EQ(0, batch.Status) << batch.Out << batch.Err;
}

// The folder's files, by name, with their texts.
std::map<std::string, std::string> FolderTexts(const fs::path& folder) {
    // Comparing two of these maps shows added, removed and changed files at once. Each entry is
    // read as a file, so the folder should hold no subfolders.
    std::map<std::string, std::string> texts;
    for (const std::string& name : FileNames(folder))
        texts[name] = ReadText(folder / name);
    return texts;
}

// An import is one unit: it replaces an earlier import whole (no pair of it stays), and an
// import that fails leaves the earlier one as it was, also when the failure is found only at
// its second pair; a folder that holds other files is not replaced.
TEST(ImportCli, AnImportReplacesAnEarlierOneWholeOrNotAtAll) {
    TTemporaryFolder work;
    const fs::path out = work.Path / "study";
    auto import = [&](const std::string& name, const std::string& table) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the table before the command reads it.
        std::ofstream(work.Path / name, std::ios::binary) << table;
        return RunCliCaptured({"import", (work.Path / name).string(), "--out", out.string()});
    };
    const std::string header = "session,observer,onset,code\n";
    // Gives one session two rows, the same code from Ana at 1 and Ben at 1.5, enough for a
    // complete pair.
    auto session = [](const std::string& name, const std::string& code) {
        return name + ",Ana,1," + code + "\n" + name + ",Ben,1.5," + code + "\n";
    };
    ASSERT_EQ(0, import("two.csv", header + session("one", "A") + session("two", "B")).Status);
    // Session "two" is gone from this table, so its files from the first import must be gone from
    // the folder too.
    const TCliResult fewer = import("one.csv", header + session("one", "C"));
    ASSERT_EQ(0, fewer.Status) << fewer.Err;
    EXPECT_EQ((std::vector<std::string>{"codes.csv", "manifest.csv", "one.1.qvf", "one.2.qvf",
                                        "timed-manifest.csv"}),
              FileNames(out));
    // The state that the failed import must leave untouched, and that the import through the link
    // must produce again.
    const auto before = FolderTexts(out);

    // 300 letters plus ".1.qvf" make the 306 bytes of the message, over the limit of 255. Session
    // "one" comes first and is valid, so the fault lies in the second pair; the message quotes
    // just the first 80 letters.
    const std::string longName(300, 'n');
    const TCliResult tooLong =
        import("long.csv", header + session("one", "D") + session(longName, "D"));
    EXPECT_EQ(2, tooLong.Status);
    EXPECT_EQ(
        "error: session '" + std::string(80, 'n') +
            "\u2026': its file name is 306 bytes long, more than the 255 a file name may have; "
            "shorten the session's name\nNothing imported: 1 error.\n",
        tooLong.Err);
    EXPECT_EQ(before, FolderTexts(out));
    EXPECT_EQ((std::vector<std::string>{"long.csv", "one.csv", "study", "two.csv"}),
              FileNames(work.Path))
        << "no temporary left";

    std::ofstream(out / "notes.txt") << "mine";
    // Removing the manifest is what makes the folder stop counting as an earlier import, although
    // its pair files are still there.
    fs::remove(out / "manifest.csv");
    // The same table was imported without trouble above, so the refusal can come only from the
    // state of the folder.
    const TCliResult other = import("one.csv", header + session("one", "C"));
    EXPECT_EQ(2, other.Status);
    EXPECT_EQ("Cannot create folder \"" + out.string() +
                  "\". It holds files but no earlier import (no manifest.csv), which writing the "
                  "import in its place would remove.\n",
              other.Err);
    EXPECT_EQ("mine", ReadText(out / "notes.txt"));

    // A link to a folder stays a link: the folder it leads to is replaced.
    fs::create_directory(work.Path / "real");
    // The link's target is relative and is resolved from the link's own folder, so it leads to the
    // "real" beside it.
    fs::create_directory_symlink("real", work.Path / "via");
    std::ofstream(work.Path / "one.csv", std::ios::binary) << header + session("one", "C");
    const TCliResult linked = RunCliCaptured(
        {"import", (work.Path / "one.csv").string(), "--out", (work.Path / "via").string()});
    EXPECT_EQ(0, linked.Status) << linked.Err;
    EXPECT_TRUE(fs::is_symlink(work.Path / "via"));
    EXPECT_EQ(before, FolderTexts(work.Path / "real"));
}

// Times are written with a point whatever the user's locale says.
TEST(ImportCli, DecimalCommaLocaleWritesTheSameFiles) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // Streams take the global C++ locale when they are created, so it is set before the import
    // runs; setlocale alone would reach just the C functions.
    std::locale::global(std::locale("de_DE.UTF-8"));
    const fs::path folder = Cases / "tidy-table";
    TTemporaryFolder out;
    const TCliResult imported = ImportCase(folder, out.Path / "study");
    // Both locales go back before the first ASSERT, which could return from the test and leave the
    // decimal comma to the tests after it.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(0, imported.Status) << imported.Err;
    for (const std::string& name : FileNames(folder / "expected"))
        EXPECT_EQ(ExpectedText(folder, name), ReadText(out.Path / "study" / name)) << name;
}

} // namespace
} // namespace varnik

// The Notes file: the Rich Text Format document, the write that never destroys an existing
// file, and varnik-cli --notes.

#include "cli/CliApp.h"
#include "core/base/Errors.h"
#include "core/io/RtfWriter.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/RtfReader.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using varnik::NotesToRtf;
using varnik::WriteFileAtomically;
using varnik::testing_support::ReadText;
using varnik::testing_support::RunCliCaptured;
using varnik::testing_support::TCliResult;

using TemporaryFolder = varnik::testing_support::TTemporaryFolder;

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the next line runs. Binary mode keeps every byte as given.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Splits at each newline and drops it. A final newline adds no empty line, while an empty line in
// the middle is kept: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const fs::path GoldenDir = VARNIK_GOLDEN_DIR;

// ---------------------------------------------------------------------------------------------
// The document

TEST(NotesToRtf, IsOneGroupWithAFixedPitchFontTable) {
    const std::string rtf = NotesToRtf({"a {", "b }"});
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // document starts with the RTF header.
    ASSERT_EQ(0u, rtf.rfind("{\\rtf1", 0));
    EXPECT_NE(std::string::npos, rtf.find("{\\fonttbl{\\f0\\fmodern"));
    EXPECT_NE(std::string::npos, rtf.find(" Courier New;}}"));
    EXPECT_NE(std::string::npos, rtf.find("\\f0\\fs20"));
    // The group opened first closes at the last brace: nothing stands outside the document.
    int depth = 0;
    std::size_t closed = std::string::npos;
    for (std::size_t i = 0; i < rtf.size() && closed == std::string::npos; ++i) {
        // A backslash takes the next character with it, so an escaped brace from the two lines
        // leaves the depth alone. For a control word this skips just its first letter, which is no
        // brace.
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth == 0)
            closed = i;
    }
    EXPECT_EQ(rtf.find_last_of('}'), closed);
    EXPECT_EQ("}\n", rtf.substr(closed));
}

// Name ends up in the test's name through the generator below, so it must be unique and hold
// nothing but letters, digits and underscores.
struct TEscapeCase {
    const char* Name;
    std::string Line;
    std::string Paragraph; // the line's text in the document, before its \par
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TEscapeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TEscapeCase& escape, std::ostream* out) {
    *out << escape.Name;
}

class NotesToRtfEscapes : public testing::TestWithParam<TEscapeCase> {};

TEST_P(NotesToRtfEscapes, WritesTheParagraph) {
    const std::string rtf = NotesToRtf({GetParam().Line});
    // The newline in front and the \par behind pin the whole paragraph, so stray text on either
    // side of it fails too.
    EXPECT_NE(std::string::npos, rtf.find("\n" + GetParam().Paragraph + "\\par\n")) << rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotesToRtfEscapes,
    testing::Values(
        TEscapeCase{"tabs", "a\tb\t\tc\t", "a\\tab b\\tab \\tab c\\tab "},
        TEscapeCase{"reserved_characters", "\\{}", "\\\\\\{\\}"},
        TEscapeCase{"text_that_looks_like_rtf", "\\par \\u233?", "\\\\par \\\\u233?"},
        TEscapeCase{"runs_of_spaces_as_written", "  a   b  ", "  a   b  "},
        TEscapeCase{"latin_letter", "\xC3\xA9", "\\u233?"},
        TEscapeCase{"units_above_7fff_are_negative", "\xE8\x80\x80\xEF\xBF\xBD",
                    "\\u-32768?\\u-3?"},
        TEscapeCase{"beyond_the_bmp_as_surrogate_pair", "\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
        TEscapeCase{"lone_byte_kept_as_its_own_character", "a\xE9z", "a\\u233?z"},
        TEscapeCase{"truncated_sequence", "\xE2\x82", "\\u226?\\u130?"},
        TEscapeCase{"overlong_sequence", "\xC0\xAF", "\\u192?\\u175?"},
        TEscapeCase{"encoded_surrogate", "\xED\xA0\x80", "\\u237?\\u160?\\u128?"},
        TEscapeCase{"beyond_unicode", "\xF4\x90\x80\x80", "\\u244?\\u144?\\u128?\\u128?"},
        TEscapeCase{"control_character", "\x01x", "\\'01x"}),
    [](const testing::TestParamInfo<TEscapeCase>& info) { return info.param.Name; });

// Every line and character, read back by a real RTF reader. unrtf folds runs of spaces, and
// after a \uN? escape it drops the rest of the word, so here a character beyond ASCII is
// followed by a space, a tab, a brace, a backslash, another such character or the line end
// (the escape table above pins the exact text for every other case).
TEST(NotesToRtf, EveryLineComesBackThroughAnRtfReader) {
    // A real Notes: D, L and P matrices, alignment displays, the agreement matrix with its
    // tabs and the kappa line.
    std::vector<std::string> lines =
        SplitLines(ReadText(GoldenDir / "11-rand-041-k5" / "expected.out"));
    // A fixture that came back empty or cut short would let the round trip pass with little
    // tested.
    ASSERT_GT(lines.size(), 300u);
    const std::vector<std::string> awkward = {
        "",
        "  leading spaces and a   run",
        "\tleading tab",
        "trailing tab\t",
        "two\t\ttabs and\t \tspace between",
        "braces {a} {{b}} }{",
        "}",
        "{",
        "\\",
        "back\\slash \\par \\u233? \\'41 \\tab",
        ";*<>%/,(\"' ~-_",
        "\xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
        "\xD0\x96\xD0\xB6 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80",
        "\xC3\xA9\tx {\xC3\xA9} \xC3\xA9\\",
        "",
    };
    lines.insert(lines.end(), awkward.begin(), awkward.end());
    // Copied before the last line is added, because that line alone reads back different from what
    // went in. Both lists must keep the same length and order for the comparison by index.
    std::vector<std::string> expected = lines;
    // A byte that is no UTF-8 comes back as the character of that value.
    lines.push_back("invalid \xE9 byte");
    expected.push_back("invalid \xC3\xA9 byte");

    TemporaryFolder folder("varnik-notes-");
    const fs::path file = folder.Path / "notes.rtf";
    WriteFileAtomically(file.string(), NotesToRtf(lines));
    const std::vector<std::string> read = varnik::test::ReadRtfLines(file.string());

    // This has to stop the test on a mismatch, since the loop indexes the lines read by the size
    // of the expected ones.
    ASSERT_EQ(expected.size(), read.size());
    // Just the expected side is folded here, as the reader has already folded its runs of spaces.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(varnik::test::FoldSpaces(expected[i]), read[i]) << "line " << i;
}

TEST(NotesToRtf, EmptyNotesGiveAnEmptyDocument) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path file = folder.Path / "empty.rtf";
    // No lines must still make a document the reader can open, and one without even a blank
    // paragraph.
    WriteFileAtomically(file.string(), NotesToRtf({}));
    EXPECT_TRUE(varnik::test::ReadRtfLines(file.string()).empty());
}

// ---------------------------------------------------------------------------------------------
// The atomic write

TEST(WriteFileAtomically, CreatesThenReplacesTheFileAndLeavesNothingElse) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path file = folder.Path / "notes.txt";
    WriteFileAtomically(file.string(), "first");
    EXPECT_EQ("first", ReadText(file));
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so the check
    // after the second write shows that replacing the content keeps the permissions of the
    // existing file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(file.string(), "second, longer");
    EXPECT_EQ("second, longer", ReadText(file));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(file).permissions());
    // Listing the whole folder would also show a temporary file left behind by either write.
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, folder.Names());
}

TEST(WriteFileAtomically, TakesANameAtTheLengthLimit) {
    TemporaryFolder folder("varnik-notes-");
    // 251 letters and the 4 of ".rtf" make 255, the longest name common Linux file systems take. A
    // temporary name built by adding to the full file name would be too long here.
    const fs::path file = folder.Path / (std::string(251, 'n') + ".rtf");
    WriteFileAtomically(file.string(), "text");
    EXPECT_EQ("text", ReadText(file));
}

TEST(WriteFileAtomically, FailureNamesTheFileAndTheReasonAndKeepsWhatWasThere) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path missing = folder.Path / "no such folder" / "notes.rtf";
    const fs::path directory = folder.Path / "a folder";
    fs::create_directories(directory);
    WriteText(directory / "inside.txt", "kept");
    const std::pair<fs::path, std::string> cases[] = {
        {missing, "No such file or directory"},
        {directory, "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        // Caught by hand because the expected message contains the path of the case. ADD_FAILURE
        // does not throw, so the remaining case still runs.
        try {
            WriteFileAtomically(path.string(), "new");
            ADD_FAILURE() << "no error for " << path;
        } catch (const varnik::FileError& error) {
            EXPECT_EQ("Cannot create file \"" + path.string() + "\". " + reason, error.what());
        }
    }
    // The missing parent folder was not created, and neither failure left a temporary file beside
    // the existing folder.
    EXPECT_EQ(std::vector<std::string>{"a folder"}, folder.Names());
    EXPECT_EQ("kept", ReadText(directory / "inside.txt"));
}

// ---------------------------------------------------------------------------------------------
// varnik-cli --notes

TEST(CliNotesFile, HoldsTheLinesTheRunWrote) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path notes = folder.Path / "notes.txt";
    const fs::path pair = GoldenDir / "11-rand-041-k5";
    const TCliResult run = RunCliCaptured({"--show-dlp", "--show-align", "--show-kappa-table",
                                           "--notes", notes.string(), (pair / "file1.qvf").string(),
                                           (pair / "file2.qvf").string()});
    ASSERT_EQ(0, run.Status) << run.Err;
    // The expected document is built from the captured output, so file and console must agree line
    // for line. The name ends in .txt, yet the content is still RTF.
    EXPECT_EQ(NotesToRtf(SplitLines(run.Out)), ReadText(notes));
}

TEST(CliNotesFile, IsWrittenAlsoWhenTheRunStops) {
    TemporaryFolder folder("varnik-notes-");
    // One code only, always agreed: kappa has no defined value and the run stops there.
    WriteText(folder.Path / "one.qvf", "Evt A ;\n<s> A A ; A /\n");
    const fs::path notes = folder.Path / "notes.rtf";
    // The same file serves as both observers, so the sequences are identical and the distance is
    // 0.
    const std::string one = (folder.Path / "one.qvf").string();
    const TCliResult run = RunCliCaptured({"--show-dlp", "--notes", notes.string(), one, one});
    ASSERT_EQ(varnik::cli::ExitRefused, run.Status);
    EXPECT_EQ("Invalid floating point operation.\n", run.Err);
    // Shows that the run had already written alignment results when it stopped, so the comparison
    // below is not between two empty documents.
    ASSERT_NE(std::string::npos, run.Out.find("GLD = 0"));
    EXPECT_EQ(NotesToRtf(SplitLines(run.Out)), ReadText(notes));
}

TEST(CliNotesFile, IsNotWrittenForRejectedFiles) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path notes = folder.Path / "notes.rtf";
    const fs::path pair = GoldenDir / "17-randstruct-01-add-session";
    const TCliResult run = RunCliCaptured(
        {"--notes", notes.string(), (pair / "file1.qvf").string(), (pair / "file2.qvf").string()});
    EXPECT_EQ(varnik::cli::ExitRefused, run.Status);
    // The status is the same as for a run that stops halfway and does write its Notes, so the
    // absence of the file is what tells the two apart.
    EXPECT_FALSE(fs::exists(notes));
}

TEST(CliNotesFile, ReportsANotesFileThatCannotBeWritten) {
    TemporaryFolder folder("varnik-notes-");
    const fs::path notes = folder.Path / "missing" / "notes.rtf";
    const fs::path pair = GoldenDir / "06-rand-021-k3";
    const TCliResult run =
        RunCliCaptured({"--tie-rule", "1", "--notes", notes.string(), (pair / "file1.qvf").string(),
                        (pair / "file2.qvf").string()});
    EXPECT_EQ(varnik::cli::ExitUsage, run.Status);
    // The failed write costs none of the results: standard output still holds the full expected
    // text, and the error goes to standard error, where a full stop and a newline follow the
    // exception's message.
    EXPECT_EQ(ReadText(pair / "expected.out"), run.Out);
    EXPECT_EQ("Cannot create file \"" + notes.string() + "\". No such file or directory.\n",
              run.Err);
}

} // namespace

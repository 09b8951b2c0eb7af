// The problem check: exact lines for each kind of problem on small fixture files (through
// varnik-cli check), the cap on repeated problems, columns on long lines, and, on seeded random
// pairs, agreement with opening and running the pair: no error exactly when the pair is
// accepted and runs to its kappa, and an error of the kind behind each message when it is
// refused or its run stops, the first error behind the first message.

#include "cli/CheckCommand.h"
#include "core/base/Errors.h"
#include "core/base/NotesSink.h"
#include "core/check/ProblemCheck.h"
#include "core/run/Road.h"
#include "tests/support/CliRun.h"
#include "tests/support/EventText.h"
#include "tests/support/FileText.h"
#include "tests/support/FixtureCases.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace varnik {
namespace {

using testing_support::CaseDirs;
using testing_support::CaseName;
using testing_support::LinesOf;
using testing_support::ReadText;
using testing_support::Repeat;
using testing_support::RunCliCaptured;
using testing_support::TCliResult;
using testing_support::TWorkingFolder;

// ---- Fixture cases: varnik-cli check [args] file1.qvf [file2.qvf] -------------------------

class CheckFixture : public testing::TestWithParam<std::string> {};

TEST_P(CheckFixture, PrintsExactlyTheExpectedProblems) {
    const fs::path dir = GetParam();
    std::vector<std::string> args = {"check"};
    if (fs::exists(dir / "args")) {
        std::istringstream words(ReadText(dir / "args"));
        for (std::string word; words >> word;)
            args.push_back(word);
    }
    args.push_back("file1.qvf");
    if (fs::exists(dir / "file2.qvf"))
        args.push_back("file2.qvf");
    TCliResult run;
    {
        // Files are named as a user names them in the case's folder.
        const TWorkingFolder inCase(dir);
        run = RunCliCaptured(args);
    }
    EXPECT_EQ(ReadText(dir / "expected.out"), run.Out);
    EXPECT_EQ("", run.Err);
    EXPECT_EQ(std::stoi(ReadText(dir / "expected.rc")), run.Status);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckFixture, testing::ValuesIn(CaseDirs(VARNIK_CHECK_FIXTURE_DIR)),
                         CaseName);

TEST(CheckCommand, UnreadableFileAndBadUsageGiveStatusTwo) {
    const std::string good = std::string(VARNIK_CHECK_FIXTURE_DIR) + "/json-format/file1.qvf";
    const std::vector<std::vector<std::string>> cases = {
        {"check"},
        {"check", good, good, good},
        {"check", "--format", "xml", good},
        {"check", "--bogus", good},
        {"check", good, "no-such-file.qvf"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[1] : "");
        const TCliResult run = RunCliCaptured(args);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("", run.Out);
        EXPECT_NE("", run.Err);
    }
}

// ---- The cap on repeated problems ---------------------------------------------------------

TEST(ProblemCheck, KeepsTheFirstOfEachKindAndCountsTheRest) {
    // One undefined code in each of 1,003 segments.
    TProblemReport report =
        CheckEventFiles({{"a.qvf", LinesOf({"Event A;", "A; " + Repeat("X;", 1002) + " X/"})}});
    EXPECT_EQ(1003, report.Errors);
    ASSERT_EQ(1000u, report.Problems.size());
    EXPECT_EQ(3001, report.Problems.back().Column) << "the 1,000th X";
    ASSERT_EQ(1u, report.Omitted.size());
    EXPECT_EQ(TProblemKind::UndefinedCode, report.Omitted[0].Kind);
    EXPECT_EQ(3, report.Omitted[0].Count);

    // Kinds are capped apart: three kept of each with a cap of three.
    report = CheckEventFiles(
        {{"a.qvf", LinesOf({"Event A;", "A ,B A ,B A ,B A ,B A ,B X; X; X; X; X/"})}}, 3);
    EXPECT_EQ(5, report.Errors);
    EXPECT_EQ(5, report.Warnings);
    EXPECT_EQ(6u, report.Problems.size());
    ASSERT_EQ(2u, report.Omitted.size());
    EXPECT_EQ(TProblemKind::CommaWordWithText, report.Omitted[0].Kind);
    EXPECT_EQ(2, report.Omitted[0].Count);
    EXPECT_EQ(TProblemKind::UndefinedCode, report.Omitted[1].Kind);
}

TEST(CheckCommand, PrintsWhatWasLeftOutPerKindAndTheSummary) {
    const testing_support::TTemporaryFolder temporary{"varnik-check-cap-"};
    const fs::path file = temporary.Path / "varnik-check-cap.qvf";
    {
        std::ofstream out(file, std::ios::binary);
        out << "Event A B;\nA; " << Repeat("X;", 1001) << " X/ A ,B A ,B A/\n";
    }
    const TCliResult run = RunCliCaptured({"check", file.string()});
    EXPECT_EQ(1, run.Status);
    fs::remove(file);
    const std::string& text = run.Out;
    EXPECT_EQ(1000 + 2 + 2, std::count(text.begin(), text.end(), '\n'));
    const std::string tail = "\xE2\x80\xA6 and 2 more undefined-code errors\n"
                             "1002 errors, 2 warnings\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
}

// What opening the pair and running it say, as in the window's message boxes (the range
// error included): opening's refusals, or the message the run stops with. A kappa of 0/0 is
// left out: it is the agreement of the data, not a fault of either file, and check has
// nothing to point at.
std::vector<std::string> RunMessages(const std::string& text1, const std::string& text2) {
    TAnalysisState state;
    try {
        const TStepOutcome opened =
            OpenFilePair(state, TLineList::FromText(text1), TLineList::FromText(text2));
        if (!opened)
            return opened.Messages;
        TNotesCounter notes;
        RunAcceptedPair(state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes);
    } catch (const FloatError&) {
        return {};
    } catch (const VarnikError& error) {
        return {error.what()};
    }
    return {};
}

// Places are counted in characters however far apart and in whatever order they are located:
// here the place of a session in the middle of a long line of two-byte characters, looked up
// after the problem at the line's end.
TEST(ProblemCheck, CountsColumnsOnALongLineInAnyOrder) {
    // Two characters of four bytes each: counting marks fall inside characters unless they
    // are moved on to a place no character runs across.
    const std::string code = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    constexpr int Sessions = 30000; // code + "/ ": four characters each
    std::string first;
    std::string second;
    for (int s = 0; s < 2 * Sessions + 1; ++s) {
        first += s == Sessions ? code + "; " + code + "/ " : code + "/ ";
        second += code + "/ ";
    }
    first += "X/";
    second += code + "/";
    const TProblemReport report =
        CheckEventFiles({{"1", LinesOf({"Event " + code + ";", first})},
                         {"2", LinesOf({"Event " + code + ";", second})}});
    ASSERT_EQ(2u, report.Problems.size());
    const int middle = 4 * Sessions + 1; // session Sessions + 1 starts there in both files
    EXPECT_EQ(TProblemKind::UndefinedCode, report.Problems[0].Kind);
    EXPECT_EQ(4 * (2 * Sessions + 1) + 4 + 1, report.Problems[0].Column);
    const TProblem& structure = report.Problems[1];
    EXPECT_EQ(TProblemKind::SegmentCountDiffers, structure.Kind);
    EXPECT_EQ(middle, structure.Column);
    EXPECT_NE(std::string::npos, structure.Message.find("starts at 2:" + std::to_string(middle)))
        << structure.Message;
}

// An empty declared code passes opening, but the run stops on its empty abbreviation: check
// calls it an error that says so.
TEST(ProblemCheck, AnEmptyDeclaredCodeIsAnErrorOfTheRun) {
    const std::vector<std::string> declarations = {"Event ( A B C ) ;", "Event A B ( C ;",
                                                   "Event () A B C;"};
    for (const std::string& declaration : declarations) {
        SCOPED_TRACE(declaration);
        const std::string text = declaration + "\nA B; C/\n";
        EXPECT_EQ(std::vector<std::string>{"Range check error"}, RunMessages(text, text));
        const TProblemReport report =
            CheckEventFiles({{"1", TLineList::FromText(text)}, {"2", TLineList::FromText(text)}});
        const TProblem* first = report.FirstError();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(TProblemKind::EmptyDeclaredCode, first->Kind);
        const std::string ending = "the run stops with Range check error.";
        ASSERT_GE(first->Message.size(), ending.size());
        EXPECT_EQ(ending, first->Message.substr(first->Message.size() - ending.size()));
    }
}

// ---- Agreement with opening the pair, on seeded random pairs -------------------------------

// The kinds of error behind a message, and the file they are in ("" for either).
struct TExpectedKinds {
    std::set<TProblemKind> Kinds;
    std::string File;
};

TExpectedKinds KindsBehind(const std::string& message) {
    using K = TProblemKind;
    const std::string file = message.empty() ? "" : std::string(1, message.back());
    if (message == "1st file is not an Event sequential data file")
        return {{K::NotEventFile}, "1"};
    if (message == "2nd file is not an Event sequential data file")
        return {{K::NotEventFile}, "2"};
    if (message == "Codes in 1st and 2nd files don't match.")
        return {{K::CodeListsDiffer}, ""};
    if (message == "Range check error")
        return {{K::TooManyCodes, K::EmptyDeclaredCode}, ""};
    if (message.rfind("Undefined code in file ", 0) == 0)
        return {{K::UndefinedCode, K::EmptySegment, K::EmptyEvent, K::MissingSessionEnd}, file};
    if (message.rfind("Session exceeds ", 0) == 0)
        return {{K::SegmentTooLong}, file};
    if (message == "Sessions or segments in 1st and 2nd files don't match.")
        return {{K::SegmentCountDiffers, K::SessionCountDiffers}, ""};
    ADD_FAILURE() << "unknown message " << message;
    return {};
}

bool IsBehind(const TProblem& problem, const TExpectedKinds& expected) {
    return problem.Severity == TSeverity::Error && expected.Kinds.count(problem.Kind) != 0 &&
           (expected.File.empty() || problem.File == expected.File);
}

// Pairs of event files as observers write them, correct or nearly so: the same sessions and
// segments in both files, laid out in many ways, then now and then a few slips of the keys.
class TPairGenerator {
public:
    explicit TPairGenerator(unsigned seed) : random_(seed) {}

    std::pair<std::string, std::string> Next() {
        std::vector<std::string> pool = {"A", "B", "Cc", "d", "Groom", "\xC3\xA9lan", "x1"};
        std::shuffle(pool.begin(), pool.end(), random_);
        std::vector<std::string> codes(pool.begin(), pool.begin() + Pick(1, 5));
        if (Chance(3)) // more than 25
            for (char c = 'e'; c <= 'z'; ++c)
                codes.push_back(std::string(1, c) + "q");
        std::vector<int> shape(static_cast<std::size_t>(Pick(1, 4)));
        for (int& segments : shape)
            segments = Pick(1, 3);
        std::string first = Declaration(codes) + Data(codes, shape);
        std::vector<std::string> codes2 = codes;
        std::shuffle(codes2.begin(), codes2.end(), random_);
        std::vector<int> shape2 = shape;
        if (Chance(8))
            shape2[static_cast<std::size_t>(Pick(0, static_cast<int>(shape2.size()) - 1))] += 1;
        if (Chance(5))
            shape2.push_back(1);
        std::string second = Declaration(codes2) + Data(codes2, shape2);
        Slip(first);
        Slip(second);
        return {first, second};
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    std::string Code(const std::vector<std::string>& codes) {
        return codes[static_cast<std::size_t>(Pick(0, static_cast<int>(codes.size()) - 1))];
    }
    std::string Space() {
        const int roll = Pick(1, 20);
        return roll == 1 ? "\n" : roll == 2 ? " %note% " : roll == 3 ? "\r\n  " : " ";
    }

    std::string Declaration(const std::vector<std::string>& codes) {
        std::string list;
        for (const std::string& code : codes)
            list += (list.empty() ? "" : Space()) + code;
        switch (Pick(0, 5)) {
        case 0:
            return "Event (" + list + ") ;\n";
        case 1:
            return "% observer %\nevent " + list + ";\n";
        case 2:
            return "Event " + list + "\n* rate = 1\n;\n";
        case 3:
            return "Evt (" + list + ")\n;";
        case 4: // declares the empty code twice, with "(" and ")" standing apart
            return "Event ( " + list + " ) ;\n";
        default:
            return "Event " + list + " ;";
        }
    }

    std::string Data(const std::vector<std::string>& codes, const std::vector<int>& shape) {
        std::string text = " ";
        for (std::size_t s = 0; s < shape.size(); ++s) {
            if (Chance(60))
                text += Chance(80) ? "<s" + std::to_string(s) + "> "
                                   : "<day " + std::to_string(s) + Space() + "morning> ";
            for (int g = 0; g < shape[s]; ++g) {
                const int events = Chance(3) ? Pick(99, 102) : Pick(1, 5);
                for (int e = 0; e < events; ++e) {
                    text += Code(codes);
                    const bool last = e + 1 == events;
                    if (!last) {
                        if (Chance(5))
                            text += " ,";
                        if (Chance(5))
                            text += " ( 12 s )";
                        text += Space();
                    }
                }
                const bool sessionEnds = g + 1 == shape[s];
                text += Chance(30) ? " " : "";
                text += sessionEnds ? "/" : ";";
                text += Space();
            }
        }
        return text;
    }

    // Deletes, inserts or doubles a character here and there, or cuts the file short.
    void Slip(std::string& text) {
        static const std::string keys = " ;/,<>()%*\nEeAB";
        const int slips = Chance(50) ? 0 : Pick(1, 3);
        for (int i = 0; i < slips && !text.empty(); ++i) {
            const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1));
            switch (Pick(0, 3)) {
            case 0:
                text.erase(at, 1);
                break;
            case 1:
                text.insert(at, 1, keys[static_cast<std::size_t>(Pick(0, 14))]);
                break;
            case 2:
                text.insert(at, 1, text[at]);
                break;
            default:
                if (Chance(20))
                    text.resize(at);
                break;
            }
        }
    }

    std::mt19937 random_;
};

TEST(ProblemCheck, FindsAnErrorExactlyWhenThePairIsRefusedOrItsRunStops) {
    TPairGenerator generator(20261216);
    int accepted = 0;
    std::map<std::string, int> refusals;
    for (int i = 0; i < 4000; ++i) {
        const auto [text1, text2] = generator.Next();
        const std::vector<std::string> messages = RunMessages(text1, text2);
        const TProblemReport report =
            CheckEventFiles({{"1", TLineList::FromText(text1)}, {"2", TLineList::FromText(text2)}});
        SCOPED_TRACE("pair " + std::to_string(i) + ":\n" + text1 + "\n#####\n" + text2);
        if (messages.empty()) {
            ++accepted;
            ASSERT_EQ(0, report.Errors) << report.Problems.front().Message;
            continue;
        }
        ++refusals[messages.front()];
        for (const std::string& message : messages) {
            const TExpectedKinds expected = KindsBehind(message);
            ASSERT_TRUE(std::any_of(report.Problems.begin(), report.Problems.end(),
                                    [&](const TProblem& p) { return IsBehind(p, expected); }))
                << message;
        }
        const TProblem* first = report.FirstError();
        ASSERT_NE(nullptr, first);
        ASSERT_TRUE(IsBehind(*first, KindsBehind(messages.front())))
            << messages.front() << " but first: " << first->Message;
    }
    // The generator must reach both sides and every refusal, for either file.
    EXPECT_GT(accepted, 300); // accepted and run to their kappa
    EXPECT_EQ(9u, refusals.size());
    for (const auto& [message, count] : refusals)
        EXPECT_GE(count, 5) << message;
}

TEST(ProblemCheck, EveryPlaceIsInsideItsFile) {
    TPairGenerator generator(7);
    for (int i = 0; i < 1000; ++i) {
        const auto [text1, text2] = generator.Next();
        const TLineList lines1 = TLineList::FromText(text1);
        const TLineList lines2 = TLineList::FromText(text2);
        const TProblemReport report = CheckEventFiles({{"1", lines1}, {"2", lines2}});
        for (const TProblem& problem : report.Problems) {
            const TLineList& lines = problem.File == "1" ? lines1 : lines2;
            SCOPED_TRACE(problem.Message);
            ASSERT_GE(problem.Line, 1);
            ASSERT_LE(static_cast<std::size_t>(problem.Line),
                      std::max<std::size_t>(lines.Count(), 1));
            ASSERT_GE(problem.Column, 1);
            if (lines.Count() > 0) {
                ASSERT_LE(static_cast<std::size_t>(problem.Column),
                          lines.Line(static_cast<std::size_t>(problem.Line - 1)).size() + 1);
            }
        }
    }
}

} // namespace
} // namespace varnik

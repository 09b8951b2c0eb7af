// SIGINT and SIGTERM at seeded random moments of an import and of a batch of two threads (and
// of one) with report folders, many times over: each output folder afterwards is either what
// it was before the run or the complete new one, and no temporary is left anywhere.

#include "cli/CliApp.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace varnik::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::TTemporaryFolder;

const fs::path Study = fs::path(VARNIK_BATCH_FIXTURE_DIR) / "study";
constexpr int RunsPerCase = 10;

// Every file under folder by its path relative to it, with its text; the batch's lock file,
// which every run leaves, aside.
std::map<std::string, std::string> Texts(const fs::path& folder) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != ".varnik.lock")
            texts[fs::relative(entry.path(), folder).string()] =
                testing_support::ReadText(entry.path());
    }
    return texts;
}

// The entries under folder whose names mark them as temporaries.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".varnik-", 0) == 0)
            left.push_back(entry.path().string());
    }
    return left;
}

// Runs varnik-cli with args in a child process; when signal is not 0 it is sent after delay.
// The child's wait status.
int RunInChild(const std::vector<std::string>& args, int signal = 0,
               std::chrono::microseconds delay = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        // As a program started from a shell: a test runner may have left the signals ignored.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::ostringstream out, err;
        ::_exit(RunCli(args, out, err));
    }
    if (signal != 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, signal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// The time one run takes, so that the signals fall before, during and after its writing.
std::chrono::microseconds RunTime(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    RunInChild(args);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// What one command is run for: the folder it writes, the run that wrote what was there
// before, and the run interrupted; each part of the folder (the folder itself, or each of
// its entries for a batch's report tree, whose pair folders are replaced one by one) must
// afterwards be one of the two.
struct TInterruptCase {
    const char* Name;
    std::vector<std::string> Earlier; // OUT stands for the folder
    std::vector<std::string> New;
    bool PartByPart;
};

std::vector<std::string> WithFolder(std::vector<std::string> args, const fs::path& folder) {
    for (std::string& arg : args) {
        if (arg == "OUT")
            arg = folder.string();
    }
    return args;
}

// The texts of one part of a folder: its entry name's files (all when name is empty).
std::map<std::string, std::string> Part(const std::map<std::string, std::string>& texts,
                                        const std::string& name) {
    std::map<std::string, std::string> part;
    for (const auto& [path, text] : texts) {
        if (name.empty() || path == name || path.rfind(name + "/", 0) == 0)
            part.emplace(path, text);
    }
    return part;
}

std::vector<std::string> PartNames(const std::map<std::string, std::string>& texts) {
    std::vector<std::string> names;
    for (const auto& entry : texts) {
        const std::string top = entry.first.substr(0, entry.first.find('/'));
        if (names.empty() || names.back() != top)
            names.push_back(top);
    }
    return names;
}

void WriteTidyTable(const fs::path& path, int sessions, const std::string& codes) {
    std::ofstream table(path, std::ios::binary);
    table << "session,observer,onset,code\n";
    for (int s = 0; s < sessions; ++s) {
        for (const char* observer : {"Ana", "Ben"}) {
            for (int e = 0; e < 12; ++e)
                table << "visit " << s << "," << observer << "," << e * 2 + (observer[0] == 'B')
                      << "," << codes[static_cast<std::size_t>(e * (s + 1)) % codes.size()] << "\n";
        }
    }
}

void WriteManifest(const fs::path& path, bool swapped) {
    const std::string first = (Study / "obs1/worked.qvf").string();
    const std::string second = (Study / "obs2/worked.qvf").string();
    std::ofstream manifest(path, std::ios::binary);
    manifest << "id,file1,file2\n";
    for (int i = 0; i < 8; ++i)
        manifest << "pair" << i << "," << (swapped ? second : first) << ","
                 << (swapped ? first : second) << "\n";
}

TEST(InterruptedRuns, EveryOutputIsTheEarlierOrTheCompleteNewOneAndNoTemporaryIsLeft) {
    TTemporaryFolder work("varnik-interrupted-");
    const fs::path& dir = work.Path;
    WriteTidyTable(dir / "earlier.csv", 15, "AB");
    WriteTidyTable(dir / "new.csv", 25, "ABCD");
    WriteManifest(dir / "earlier-study.csv", true);
    WriteManifest(dir / "new-study.csv", false);
    auto batch = [&dir](const char* manifest, const char* jobs) {
        return std::vector<std::string>{"batch",  "--manifest", (dir / manifest).string(),
                                        "--jobs", jobs,         "--report-dir",
                                        "OUT"};
    };
    const TInterruptCase cases[] = {
        {"import",
         {"import", (dir / "earlier.csv").string(), "--out", "OUT"},
         {"import", (dir / "new.csv").string(), "--out", "OUT"},
         false},
        {"batch", batch("earlier-study.csv", "2"), batch("new-study.csv", "2"), true},
        {"batch-one-thread", batch("earlier-study.csv", "1"), batch("new-study.csv", "1"), true},
    };
    std::mt19937 random(20270103);
    for (const TInterruptCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path earlier = dir / (std::string(c.Name) + "-earlier");
        const fs::path complete = dir / (std::string(c.Name) + "-new");
        ASSERT_EQ(0, RunInChild(WithFolder(c.Earlier, earlier)));
        ASSERT_EQ(0, RunInChild(WithFolder(c.New, complete)));
        const auto earlierTexts = Texts(earlier);
        const auto newTexts = Texts(complete);
        ASSERT_NE(earlierTexts, newTexts);
        const auto span = RunTime(WithFolder(c.New, dir / "timing")) * 3 / 2;
        int interrupted = 0;
        for (int run = 0; run < 2 * RunsPerCase; ++run) {
            const int signal = run % 2 == 0 ? SIGINT : SIGTERM;
            const auto delay = std::chrono::microseconds(
                std::uniform_int_distribution<long long>(0, span.count())(random));
            SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal) +
                         " after " + std::to_string(delay.count()) + " us");
            const fs::path runFolder = dir / "run";
            fs::remove_all(runFolder);
            fs::create_directories(runFolder);
            const fs::path out = runFolder / "out";
            fs::copy(earlier, out, fs::copy_options::recursive);
            const int status = RunInChild(WithFolder(c.New, out), signal, delay);
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(signal, WTERMSIG(status));
                ++interrupted;
            } else {
                EXPECT_EQ(0, WEXITSTATUS(status)) << "the run ended before the signal";
            }
            EXPECT_EQ(std::vector<std::string>{}, Temporaries(runFolder));
            const auto texts = Texts(out);
            const std::vector<std::string> parts =
                c.PartByPart ? PartNames(newTexts) : std::vector<std::string>{""};
            for (const std::string& name : parts) {
                const auto part = Part(texts, name);
                EXPECT_TRUE(part == Part(earlierTexts, name) || part == Part(newTexts, name))
                    << "'" << name << "' is neither the earlier nor the new one";
            }
            if (c.PartByPart) {
                EXPECT_TRUE(PartNames(newTexts) == PartNames(texts))
                    << "an entry is missing or new";
            }
        }
        EXPECT_GT(interrupted, 0) << "no signal came before the run's end";
    }
}

} // namespace
} // namespace varnik::cli

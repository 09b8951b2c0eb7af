// SIGINT and SIGTERM in the middle of a batch of two threads, at the moment both threads
// hold temporaries in the report folder: the program ends as the signal would end it, and
// no temporary of either thread is left behind.

#include "cli/BatchCommand.h"
#include "core/io/SystemFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

const fs::path Fixtures = VARNIK_BATCH_FIXTURE_DIR;

// What the child's watch needs: where to count the temporaries, which signal to send.
fs::path watchedFolder;
fs::path countFile;
int watchSignal = SIGINT;
std::mutex watchMutex;
std::map<std::thread::id, int> watchCalls;
std::set<std::thread::id> watchThreads;
bool signalled = false;

std::size_t TemporariesIn(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        count += entry->path().filename().string().rfind(".varnik-", 0) == 0 ? 1 : 0;
    return count;
}

// A thread's first temporary is a folder's name, taken before the folder is made; at its
// second the folder exists. From then on the thread waits here until a second thread is as
// far; then the signal comes, while both hold theirs.
void InterruptOnceTwoThreadsHoldTemporaries() {
    {
        const std::lock_guard<std::mutex> lock(watchMutex);
        if (++watchCalls[std::this_thread::get_id()] < 2)
            return;
        watchThreads.insert(std::this_thread::get_id());
        if (watchThreads.size() >= 2 && !signalled) {
            signalled = true;
            std::ofstream(countFile) << TemporariesIn(watchedFolder);
            ::kill(::getpid(), watchSignal);
        }
    }
    for (int i = 0; i < 2000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::_exit(7); // the second thread never came
}

TEST(BatchInterrupt, LeavesNoTemporaryOfAnyThread) {
    const fs::path dir =
        fs::temp_directory_path() / ("varnik-batch-interrupt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream manifest(dir / "study.csv", std::ios::binary);
        manifest << "id,file1,file2\n";
        for (int i = 0; i < 8; ++i)
            manifest << "pair" << i << "," << (Fixtures / "study/obs1/worked.qvf").string() << ","
                     << (Fixtures / "study/obs2/worked.qvf").string() << "\n";
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path reports = dir / ("reports-" + std::to_string(signal));
        fs::create_directories(reports);
        // An earlier run's pair folder, so that a swap of folders is under way too.
        fs::create_directories(reports / "pair1");
        std::ofstream(reports / "pair1" / "report.json") << "earlier";
        watchedFolder = reports;
        countFile = dir / "count";
        watchSignal = signal;
        fs::remove(countFile);
        const pid_t child = ::fork();
        if (child == 0) {
            // As a program started from a shell: a test runner in the background may have
            // left the signals ignored, and an ignored signal stays ignored.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            SetRemoveOnInterruptWatch(InterruptOnceTwoThreadsHoldTemporaries);
            std::ostringstream out, err;
            ::_exit(RunBatch({"--manifest", (dir / "study.csv").string(), "--jobs", "2",
                              "--report-dir", reports.string()},
                             out, err));
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(signal, WTERMSIG(status));
        std::ifstream counted(countFile);
        std::size_t held = 0;
        counted >> held;
        EXPECT_GE(held, 2u) << "the signal came while both threads held temporaries";
        EXPECT_EQ(0u, TemporariesIn(reports));
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace varnik::cli

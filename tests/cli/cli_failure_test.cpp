// varnik-cli when the world around it fails: standard output that cannot be written,
// memory that runs out, an event file read from standard input, a Notes file that is a FIFO.

#include "cli/CliApp.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>

namespace varnik::cli {
namespace {

namespace fs = std::filesystem;

const fs::path FixtureRoot = VARNIK_CLI_FIXTURE_DIR;

std::string Fixture(const char* file) {
    return (FixtureRoot / "kappa-worked-example" / file).string();
}

// A stream target that takes nothing, as a full disk does: what was not written stays
// waiting, and every attempt to write it fails again.
class TFullDisk : public std::streambuf {
protected:
    int sync() override {
        errno = ENOSPC;
        return -1;
    }
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = ENOSPC;
        return 0;
    }
};

TEST(CliFailures, StandardOutputThatCannotBeWrittenFailsTheRun) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{Fixture("file1.qvf"), Fixture("file2.qvf")},
          std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args[0]);
        TFullDisk disk;
        std::ostream out(&disk);
        std::ostringstream err;
        EXPECT_EQ(ExitUsage, RunCli(args, out, err));
        EXPECT_EQ("Cannot write standard output: No space left on device\n", err.str());
    }
}

// One of the two files from standard input ("-"); not both.
TEST(CliFailures, ADashIsStandardInputForOneFile) {
    std::ifstream first(Fixture("file1.qvf"), std::ios::binary);
    std::ostringstream out, err;
    const int status = RunCli({"-", Fixture("file2.qvf")}, first, out, err);
    EXPECT_EQ(ExitSuccess, status) << err.str();
    EXPECT_NE(std::string::npos, out.str().find("\nKappa = 0.55\n")) << out.str();

    std::ostringstream out2, err2;
    EXPECT_EQ(ExitUsage, RunCli({"-", "-"}, out2, err2));
    EXPECT_EQ(0u, err2.str().rfind("varnik-cli: only one of the two files", 0)) << err2.str();
}

class TCliFolderTest : public ::testing::Test {
protected:
    testing_support::TTemporaryFolder Temporary{"varnik-cli-failure-"};
    const fs::path Folder = Temporary.Path;
};

// A file whose size no memory can hold: a terabyte with no data on the disk.
TEST_F(TCliFolderTest, RunningOutOfMemoryIsReportedNotAborted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reports the allocation itself";
#else
    std::ifstream policy("/proc/sys/vm/overcommit_memory");
    int overcommit = 0;
    if (policy >> overcommit && overcommit == 1)
        GTEST_SKIP() << "memory is promised without limit here";
    const fs::path huge = Folder / "huge.qvf";
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uintmax_t{1} << 40);
    std::ostringstream out, err;
    EXPECT_EQ(ExitUsage, RunCli({Fixture("file1.qvf"), huge.string()}, out, err));
    EXPECT_EQ("Not enough memory.\n", err.str());
#endif
}

// The Notes file is written as the run goes; a FIFO in its place is refused, after the run.
TEST_F(TCliFolderTest, ANotesFileThatIsAFifoIsRefusedAfterTheRun) {
    const fs::path fifo = Folder / "notes.rtf";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::ostringstream out, err;
    EXPECT_EQ(
        ExitUsage,
        RunCli({"--notes", fifo.string(), Fixture("file1.qvf"), Fixture("file2.qvf")}, out, err));
    EXPECT_NE(std::string::npos, out.str().find("\nKappa = 0.55\n"));
    EXPECT_EQ("Cannot create file \"" + fifo.string() + "\". Not a regular file.\n", err.str());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Every table the commands read is read only when it is a regular file: a FIFO is refused at
// once, not waited on, a device is not read for ever, a folder is named as one. A read that
// waits is released after a few seconds by a writer that writes nothing, and fails the case.
TEST_F(TCliFolderTest, EverySourceAndManifestMustBeARegularFile) {
    const fs::path fifo = Folder / "table.csv";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const struct {
        std::vector<std::string> Args; // IN stands for the input
        std::string Ending;            // after the message
    } commands[] = {
        {{"import", "IN", "--out", (Folder / "out").string()}, "\nNothing imported: 1 error.\n"},
        {{"timed", "IN", "--tolerance", "1"}, "\nNothing aligned: 1 error.\n"},
        {{"batch", "--manifest", "IN"}, ".\n"},
    };
    const struct {
        std::string Path;
        const char* Reason;
    } inputs[] = {
        {fifo.string(), "Not a regular file"},
        {"/dev/null", "Not a regular file"},
        {Folder.string(), "Is a directory"},
    };
    for (const auto& command : commands) {
        for (const auto& input : inputs) {
            std::vector<std::string> args = command.Args;
            std::replace(args.begin(), args.end(), std::string("IN"), input.Path);
            auto run = std::async(std::launch::async, [args] {
                std::ostringstream out, err;
                const int status = RunCli(args, out, err);
                return std::pair{status, err.str()};
            });
            if (run.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                ADD_FAILURE() << args[0] << " waited for the FIFO's writer";
                if (writer >= 0)
                    ::close(writer);
            }
            const auto [status, err] = run.get();
            const std::string message = "Cannot open file \"" + input.Path + "\". " + input.Reason;
            EXPECT_EQ(ExitUsage, status) << args[0] << " " << input.Path;
            EXPECT_EQ((args[0] == "batch" ? "" : input.Path + ": error: ") + message +
                          command.Ending,
                      err)
                << args[0];
        }
    }
}

} // namespace
} // namespace varnik::cli

// varnik-cli when the world around it fails: standard output that cannot be written,
// memory that runs out, an event file read from standard input, a Notes file that is a FIFO.

#include "cli/CliApp.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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

} // namespace
} // namespace varnik::cli

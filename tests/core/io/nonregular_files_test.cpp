// Paths that are not plain files, on the way in and on the way out: a FIFO, a socket, a
// folder and symbolic links as event files and as the Notes file's target; a read-only
// target; a save interrupted by SIGINT or SIGTERM. Everything lives in the test's own
// temporary folder.

#include "core/base/Errors.h"
#include "core/input/EventFile.h"
#include "core/io/AtomicFolder.h"
#include "core/io/RtfWriter.h"
#include "core/io/WholeFile.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <thread>

namespace varnik {
namespace {

namespace fs = std::filesystem;

class TNonRegularFilesTest : public ::testing::Test {
protected:
    testing_support::TTemporaryFolder Temporary{"varnik-nonregular-"};
    const fs::path Folder = Temporary.Path;

    fs::path Path(const char* name) const { return Folder / name; }

    fs::path MakeFifo(const char* name) const {
        const fs::path path = Path(name);
        EXPECT_EQ(0, ::mkfifo(path.c_str(), 0600)) << std::strerror(errno);
        return path;
    }

    fs::path MakeSocket(const char* name) const {
        const fs::path path = Path(name);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(0, ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address))
            << std::strerror(errno);
        ::close(fd);
        return path;
    }

    void WriteText(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Files whose name marks them as a save's temporary file.
    std::vector<std::string> TemporaryFilesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".varnik-", 0) == 0)
                names.push_back(name);
        }
        return names;
    }
};

// Loads path, but gives up after a few seconds: a load that waits for a FIFO's writer is
// then released with an empty write, and counts as a failure.
std::string LoadFailure(const fs::path& path) {
    auto load = std::async(std::launch::async, [path]() -> std::string {
        try {
            LoadEventLines(path.string());
            return "loaded";
        } catch (const FileError& error) {
            return error.what();
        }
    });
    if (load.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        return "blocked: " + load.get();
    }
    return load.get();
}

TEST_F(TNonRegularFilesTest, AnEventFileMustBeARegularFile) {
    WriteText(Path("real.qvf"), "Event A;\nA/\n");
    fs::create_symlink("real.qvf", Path("link.qvf"));
    const fs::path fifo = MakeFifo("fifo.qvf");
    const fs::path socket = MakeSocket("socket.qvf");
    fs::create_symlink("fifo.qvf", Path("link-to-fifo.qvf"));
    const struct {
        fs::path path;
        std::string reason; // "" for a file that loads
    } rows[] = {
        {Path("link.qvf"), ""},         {fifo, "Not a regular file"},
        {socket, "Not a regular file"}, {Path("link-to-fifo.qvf"), "Not a regular file"},
        {Folder, "Is a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.string());
        if (row.reason.empty()) {
            EXPECT_EQ((std::vector<std::string>{"Event A;", "A/"}),
                      LoadEventLines(row.path.string()).ToVector());
            continue;
        }
        EXPECT_EQ("Cannot open file \"" + row.path.string() + "\". " + row.reason,
                  LoadFailure(row.path));
    }
}

// A table is read whole as text by the same reader: a file of several chunks byte for byte,
// a file that says it is empty while it is not (as /proc's do) to its end, and what is not
// a regular file refused.
TEST_F(TNonRegularFilesTest, ATableIsReadWholeOnlyFromARegularFile) {
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += std::to_string(i) + ",\r\n";
    WriteText(Path("table.csv"), text);
    EXPECT_EQ(text, ReadWholeFile(Path("table.csv").string()));
    EXPECT_NE(std::string::npos, ReadWholeFile("/proc/self/status").find("Name:"));
    MakeFifo("fifo.csv");
    for (const auto& [path, reason] : {std::pair{Path("fifo.csv").string(), "Not a regular file"},
                                       std::pair{std::string("/dev/zero"), "Not a regular file"},
                                       std::pair{Folder.string(), "Is a directory"}}) {
        try {
            ReadWholeFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const FileError& error) {
            EXPECT_EQ("Cannot open file \"" + path + "\". " + reason, std::string(error.what()));
        }
    }
}

TEST_F(TNonRegularFilesTest, StandardInputIsReadToItsEnd) {
    std::istringstream in("Event A;\r\nA/");
    EXPECT_EQ((std::vector<std::string>{"Event A;", "A/"}), ReadEventLines(in, "-").ToVector());
}

// A link is followed and its final target replaced, as an editor saves; a FIFO, a socket
// or a link to one is refused before anything is written; nothing temporary is left.
TEST_F(TNonRegularFilesTest, SaveTargets) {
    WriteText(Path("notes.rtf"), "old");
    fs::create_symlink("notes.rtf", Path("link.rtf"));
    fs::create_symlink("link.rtf", Path("link-to-link.rtf"));
    fs::create_directories(Path("sub"));
    fs::create_symlink("../notes.rtf", Path("sub/up.rtf"));
    fs::create_symlink(Path("absent.rtf"), Path("dangling.rtf"));
    MakeFifo("fifo.rtf");
    MakeSocket("socket.rtf");
    fs::create_symlink("fifo.rtf", Path("link-to-fifo.rtf"));
    const struct {
        const char* name;
        const char* replaced; // the file that gets the text; nullptr: refused
    } rows[] = {
        {"link.rtf", "notes.rtf"},     {"link-to-link.rtf", "notes.rtf"},
        {"sub/up.rtf", "notes.rtf"},   {"dangling.rtf", "absent.rtf"},
        {"fifo.rtf", nullptr},         {"socket.rtf", nullptr},
        {"link-to-fifo.rtf", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = Path(row.name);
        const fs::file_type typeBefore = fs::symlink_status(path).type();
        if (row.replaced != nullptr) {
            WriteFileAtomically(path.string(), row.name);
            EXPECT_EQ(row.name, testing_support::ReadText(Path(row.replaced)));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path(row.replaced))));
        } else {
            try {
                WriteFileAtomically(path.string(), row.name);
                ADD_FAILURE() << "written";
            } catch (const FileError& error) {
                EXPECT_EQ("Cannot create file \"" + path.string() + "\". Not a regular file",
                          std::string(error.what()));
            }
        }
        EXPECT_EQ(typeBefore, fs::symlink_status(path).type()) << "the path keeps its kind";
        EXPECT_TRUE(TemporaryFilesLeft().empty());
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo.rtf")));
}

// Runs body in a child process; the child's end as a wait status.
int InChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A file we may not write is refused, though the folder would let a rename replace it. A
// test running as root, who may write any file, plays an ordinary user in a child process.
TEST_F(TNonRegularFilesTest, AReadOnlyTargetIsRefusedAndKept) {
    const fs::path target = Path("read-only.rtf");
    WriteText(target, "kept");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    const auto attempt = [&]() -> int {
        try {
            WriteFileAtomically(target.string(), "new");
            return 1;
        } catch (const FileError& error) {
            const std::string expected =
                "Cannot create file \"" + target.string() + "\". Permission denied";
            if (error.what() != expected)
                return 2;
        }
        return testing_support::ReadText(target) == "kept" && TemporaryFilesLeft().empty() ? 0 : 3;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(0, attempt());
        return;
    }
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(0, ::chown(Folder.c_str(), Nobody, Nobody));
    ASSERT_EQ(0, ::chown(target.c_str(), Nobody, Nobody));
    const int status = InChild([&] {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(10);
        ::_exit(attempt());
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1 written, 2 other message, 3 target changed";
}

// SIGINT or SIGTERM during a save removes the temporary file and ends the program as the
// signal would have; the target keeps its old text.
TEST_F(TNonRegularFilesTest, AnInterruptedSaveLeavesNothingBehind) {
    const fs::path target = Path("notes.rtf");
    WriteText(target, "old");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const int status = InChild([&] {
            TAtomicFile file(target.string());
            file.Write("half of the new text");
            ::raise(signal);
            // The handler only records the signal; the removal then ends the program.
            std::this_thread::sleep_for(std::chrono::seconds(10));
            ::_exit(5);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(signal, WTERMSIG(status));
        EXPECT_EQ("old", testing_support::ReadText(target));
        EXPECT_TRUE(TemporaryFilesLeft().empty());
    }
}

// Every entry of a folder, sorted.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The same for a folder written whole, also while a second thread holds a temporary file of
// its own: every temporary of every thread goes, the old folder stays as it was.
TEST_F(TNonRegularFilesTest, AnInterruptedFolderWriteLeavesNothingBehind) {
    const fs::path target = Path("report");
    fs::create_directories(target);
    WriteText(target / "report.json", "old");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const int status = InChild([&] {
            TAtomicFolder folder(target.string());
            folder.WriteFile("report.json", "new");
            folder.WriteFile("codes.csv", "new");
            std::promise<void> holding;
            std::thread other([&] {
                TAtomicFile file(Path("notes.rtf").string());
                file.Write("half");
                holding.set_value();
                std::this_thread::sleep_for(std::chrono::seconds(30));
            });
            holding.get_future().wait();
            ::raise(signal);
            // The handler only records the signal; the removal then ends the program.
            std::this_thread::sleep_for(std::chrono::seconds(10));
            ::_exit(5);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(signal, WTERMSIG(status));
        EXPECT_EQ("old", testing_support::ReadText(target / "report.json"));
        EXPECT_EQ(std::vector<fs::path>{target / "report.json"}, Entries(target));
        EXPECT_TRUE(TemporaryFilesLeft().empty());
    }
}

// A folder written whole replaces the old one: no file of the old stays, and the old files
// are never written into (a hard link to one keeps its text); a folder that holds something
// other than regular files is refused before anything changes.
TEST_F(TNonRegularFilesTest, AFolderIsReplacedWholeOrNotAtAll) {
    const fs::path target = Path("report");
    fs::create_directories(target);
    WriteText(target / "report.json", "old");
    WriteText(target / "stale.txt", "old");
    fs::create_hard_link(target / "report.json", Path("link.json"));
    {
        TAtomicFolder folder(target.string());
        folder.WriteFile("report.json", "new");
        folder.Commit();
    }
    EXPECT_EQ(std::vector<fs::path>{target / "report.json"}, Entries(target));
    EXPECT_EQ("new", testing_support::ReadText(target / "report.json"));
    EXPECT_EQ("old", testing_support::ReadText(Path("link.json")));
    ASSERT_EQ(0, ::mkfifo((target / "fifo").c_str(), 0600));
    try {
        TAtomicFolder folder(target.string());
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ("Cannot create file \"" + (target / "fifo").string() + "\". Not a regular file",
                  std::string(error.what()));
    }
    EXPECT_EQ("new", testing_support::ReadText(target / "report.json"));
    EXPECT_TRUE(TemporaryFilesLeft().empty());
}

TEST_F(TNonRegularFilesTest, ATemporaryFileIsMarkedAsOursAndGoesWhenNotCommitted) {
    const fs::path target = Path("notes.rtf");
    {
        TAtomicFile file(target.string());
        file.Write("text");
        const std::vector<std::string> names = TemporaryFilesLeft();
        ASSERT_EQ(1u, names.size());
        EXPECT_EQ(".tmp", names[0].substr(names[0].size() - 4));
    }
    EXPECT_TRUE(TemporaryFilesLeft().empty());
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
} // namespace varnik

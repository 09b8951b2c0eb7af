// varnik's command line: the files to open at start, --help, --version and bad usage.

#include "cli/CliApp.h"
#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace varnik::ui;

namespace {

using TRequest = TCommandLine::TRequest;

// The parser expects the program name as the first argument, as in argv. Without it the first file
// or option would be taken for the name.
TCommandLine Parse(const QStringList& arguments) {
    return ParseCommandLine(QStringList{QStringLiteral("varnik")} + arguments);
}

TEST(CommandLine, NoneOneOrTwoFilesOpenTheWindowWithThem) {
    const QStringList cases[] = {
        {},
        {"first.qvf"},
        {"first.qvf", "second.qvf"},
        {"dir with spaces/first.qvf", "-dash.qvf"},
    };
    for (const QStringList& files : cases) {
        SCOPED_TRACE(files.join(' ').toStdString());
        QStringList arguments = files;
        // For the last case this gives "dir with spaces/first.qvf", "--", "-dash.qvf". The "--"
        // ends the options and is itself not among the files returned.
        if (files.size() == 2 && files[1].startsWith('-'))
            arguments.insert(1, QStringLiteral("--")); // names beginning with "-" follow "--"
        const TCommandLine line = Parse(arguments);
        EXPECT_EQ(line.Request, TRequest::OpenWindow);
        EXPECT_EQ(line.Files, files);
        EXPECT_TRUE(line.Text.isEmpty());
    }
}

TEST(CommandLine, BadUsageNamesTheFaultAndPointsAtHelp) {
    const struct {
        QStringList arguments;
        const char* text;
    } cases[] = {
        {{"a.qvf", "b.qvf", "c.qvf"},
         "varnik: give at most two event files.\nTry 'varnik --help'.\n"},
        {{"--preset", "a.qvf"}, "varnik: Unknown option 'preset'.\nTry 'varnik --help'.\n"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.arguments.join(' ').toStdString());
        const TCommandLine line = Parse(bad.arguments);
        EXPECT_EQ(line.Request, TRequest::BadUsage);
        EXPECT_EQ(line.Text, QLatin1String(bad.text));
        // Even names that were read correctly are dropped on bad usage, so a caller cannot open
        // some of them by mistake.
        EXPECT_TRUE(line.Files.isEmpty());
    }
}

TEST(CommandLine, HelpNamesTheFilesAndOptions) {
    for (const char* help : {"--help", "-h"}) {
        // A file name is given as well, to show that the request for help wins over opening the
        // window.
        const TCommandLine line = Parse({QLatin1String(help), QStringLiteral("a.qvf")});
        EXPECT_EQ(line.Request, TRequest::Help);
        for (const char* part : {"[FILE1 [FILE2]]", "--help", "--version", "Exit status"})
            EXPECT_TRUE(line.Text.contains(QLatin1String(part))) << part;
    }
}

// The window and varnik-cli report one version.
TEST(CommandLine, VersionIsVarnikCliVersion) {
    const TCommandLine line = Parse({QStringLiteral("--version")});
    EXPECT_EQ(line.Request, TRequest::Version);
    std::ostringstream out;
    std::ostringstream err;
    // The real command line program runs in this process and writes to the streams, so the
    // expected version is not written down here a second time.
    ASSERT_EQ(varnik::cli::RunCli({"--version"}, out, err, "."), 0);
    const std::string cli = out.str();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    ASSERT_EQ(cli.rfind("varnik-cli ", 0), 0u);
    // Only the program name is exchanged. The rest, including the line ending, must agree
    // character for character.
    EXPECT_EQ(line.Text.toStdString(), "varnik " + cli.substr(std::string("varnik-cli ").size()));
}

} // namespace

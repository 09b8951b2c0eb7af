// varnik's command line: the files to open at start, --help, --version and bad usage.

#include "cli/CliApp.h"
#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sstream>

using namespace varnik::ui;

namespace {

using TRequest = TCommandLine::TRequest;

// The first entry is the program's name, as in argv, so tests pass only what a user types after
// it.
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
        // The copy takes the extra "--", while files stays as the expected result. The last case
        // is parsed as "dir with spaces/first.qvf", "--", "-dash.qvf" and must give back two names
        // without the separator.
        QStringList arguments = files;
        // The size is tested first because the shorter lists have no files[1].
        if (files.size() == 2 && files[1].startsWith('-'))
            arguments.insert(1, QStringLiteral("--")); // names beginning with "-" follow "--"
        const TCommandLine line = Parse(arguments);
        EXPECT_EQ(line.Request, TRequest::OpenWindow);
        EXPECT_EQ(line.Files, files);
        EXPECT_TRUE(line.Text.isEmpty());
    }
}

// The whole text is compared, line ends included. Files stays empty even where valid names were
// given, so a faulty command line opens nothing.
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
        EXPECT_TRUE(line.Files.isEmpty());
    }
}

TEST(CommandLine, HelpNamesTheFilesAndOptions) {
    for (const char* help : {"--help", "-h"}) {
        // A file name follows the option to show that help wins over opening it.
        const TCommandLine line = Parse({QLatin1String(help), QStringLiteral("a.qvf")});
        EXPECT_EQ(line.Request, TRequest::Help);
        for (const char* part : {"[FILE1 [FILE2]]", "--help", "--version", "Exit status"})
            EXPECT_TRUE(line.Text.contains(QLatin1String(part))) << part;
    }
}

// On a terminal without a display, as after an ssh login: the help and the version are
// printed before the program looks for a window system.
TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    const struct {
        const char* Option;
        const char* Expected;
    } cases[] = {
        {"--help", "Usage: varnik [options] [FILE1 [FILE2]]\n"},
        {"--version", "varnik "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since it could select a Qt platform that needs no display and
        // so hide a dependence on one. The rest of the environment is passed on.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VARNIK_WINDOW_PROGRAM), {QLatin1String(c.Option)});
        // A program that cannot start, or still runs after 30 seconds, ends the whole test here,
        // and any remaining case is not tried.
        ASSERT_TRUE(program.waitForFinished(30000));
        // The exit code means something only after a normal exit, so a crash is checked for
        // separately.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QLatin1String(c.Expected))) << out.toStdString();
    }
}

// What the help says the files given are: event files, a study's sources, a batch manifest.
TEST(CommandLine, HelpTellsWhatEachKindOfFileOpensAs) {
    const QString help = Parse({QStringLiteral("--help")}).Text;
    // Phrases are searched for as they stand, so wrapping the help text in the middle of "File,
    // Open study" would fail this test.
    for (const char* part : {"open dialogs", "BORIS", "ELAN", "tidy tables", "File, Open study",
                             "batch manifest", "every pair runs"})
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
}

// The window and varnik-cli report one version.
TEST(CommandLine, VersionIsVarnikCliVersion) {
    const TCommandLine line = Parse({QStringLiteral("--version")});
    EXPECT_EQ(line.Request, TRequest::Version);
    std::ostringstream out;
    std::ostringstream err;
    // The command line tool runs inside this process and writes into string streams, so no second
    // program is needed.
    ASSERT_EQ(varnik::cli::RunCli({"--version"}, out, err, "."), 0);
    const std::string cli = out.str();
    // rfind from position 0 can match only at the start, so this is a prefix test. It must hold
    // before the 11 characters of the prefix are cut off below and "varnik " is put in their
    // place. The rest, including any line end, must then match exactly.
    ASSERT_EQ(cli.rfind("varnik-cli ", 0), 0u);
    EXPECT_EQ(line.Text.toStdString(), "varnik " + cli.substr(std::string("varnik-cli ").size()));
}

} // namespace

// File, Open study… of three or more event files: a team study run in the window's worker as
// varnik-cli FILE1 FILE2 FILE3 ... runs it, its lines on the Notes page, its pairs beside the
// pages and its report folder the one varnik-cli FILE1 FILE2 FILE3 ... --report-dir writes.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

class TTeamTest : public TWindowTest {
protected:
    // File, Open study… of files chosen together, waiting for the run.
    void OpenTeam(const QStringList& files) {
        dialogs.FileAnswers = {files.join(QLatin1Char('\n'))};
        QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
        Command("OpenStudy").trigger();
        if (Window().RunningStudy()) {
            ASSERT_TRUE(done.wait(120000));
        }
        EXPECT_FALSE(Window().RunningStudy());
    }
};

QStringList TeamFiles(const char* team, std::initializer_list<const char*> names) {
    QStringList files;
    for (const char* name : names)
        files.append(QStringLiteral(VARNIK_TEAM_FIXTURE_DIR "/%1/%2.qvf")
                         .arg(QLatin1String(team), QLatin1String(name)));
    return files;
}

TEST_F(TTeamTest, TheTeamsLinesAndReportAreVarnikCliTeamsForTheSameFiles) {
    const QStringList teams[] = {TeamFiles("three", {"ann", "ben", "cal"}),
                                 TeamFiles("four", {"ann", "ben", "cal", "dee"})};
    int n = 0;
    for (const QStringList& files : teams) {
        SCOPED_TRACE(files.size());
        OpenTeam(files);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());

        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        ++n;
        SaveReport(windowFolder);
        EXPECT_TRUE(dialogs.Errors.empty());
        std::vector<std::string> args{"--report-dir", Local(cliFolder)};
        for (const QString& file : files)
            args.push_back(Local(file));
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(varnik::cli::RunCli(args, out, err, Window().OptionsForRun().DecimalSeparator), 0)
            << err.str();

        // The Notes take the lines varnik-cli writes.
        std::vector<std::string> cliLines;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            cliLines.push_back(line);
        const std::vector<std::string> notes = Window().NotesLines();
        ASSERT_GE(notes.size(), cliLines.size());
        EXPECT_EQ(
            std::vector<std::string>(notes.end() - static_cast<long>(cliLines.size()), notes.end()),
            cliLines);

        ExpectSameFiles(FolderFiles(windowFolder), FolderFiles(cliFolder));

        // A row per pair of observers under the team kappa.
        const auto k = static_cast<int>(files.size());
        EXPECT_EQ(Window().findChild<QTableWidget*>(QStringLiteral("StudyTable"))->rowCount(),
                  k * (k - 1) / 2);
        const QString summary = Window().findChild<QLabel*>(QStringLiteral("StudySummary"))->text();
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Team kappa = ")) &&
                    summary.contains(QStringLiteral("over %1 observers").arg(k)))
            << summary.toStdString();
    }
}

TEST_F(TTeamTest, AFileGivenTwiceIsRefusedAndNothingRuns) {
    QStringList files = TeamFiles("three", {"ann", "ben", "ann"});
    OpenTeam(files);
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_TRUE(dialogs.Errors[0].Text.contains(QStringLiteral("given twice")))
        << dialogs.Errors[0].Text.toStdString();
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
}

} // namespace

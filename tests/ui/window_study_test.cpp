// File, Open study…: one source of timed events opened in the window, its kappa line on the
// Notes page, and its report folder the one varnik-cli timed --report-dir writes for it.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"

#include <QFile>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

using TStudyTest = TWindowTest;

TEST_F(TStudyTest, ReportEqualsVarnikCliTimedReportDirForEachKindOfSource) {
    const QString sources[] = {
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-observers/project.boris"),
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/tidy-table/sessions.csv"),
        QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/worked-example.csv"),
    };
    int n = 0;
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        dialogs.FileAnswers = {source};
        Command("OpenStudy").trigger();
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        EXPECT_TRUE(Window().NotesLines().back().rfind("Kappa = ", 0) == 0)
            << Window().NotesLines().back();
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());

        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        ++n;
        SaveReport(windowFolder);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(varnik::cli::RunCli({"timed", "--report-dir", Local(cliFolder), Local(source)},
                                      out, err, Window().OptionsForRun().DecimalSeparator),
                  0)
            << err.str();
        const std::map<QString, QByteArray> fromWindow = FolderFiles(windowFolder);
        const std::map<QString, QByteArray> fromCli = FolderFiles(cliFolder);
        ASSERT_FALSE(fromCli.empty());
        ASSERT_EQ(fromWindow.size(), fromCli.size());
        for (const auto& [name, bytes] : fromCli) {
            ASSERT_TRUE(fromWindow.count(name)) << name.toStdString();
            EXPECT_TRUE(fromWindow.at(name) == bytes) << name.toStdString() << " differs";
        }
    }
}

TEST_F(TStudyTest, ASourceWithErrorsIsRefusedAndAPairRunReplacesTheStudysReport) {
    dialogs.FileAnswers = {
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf")};
    Command("OpenStudy").trigger();
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.Errors[0].Text.contains(QStringLiteral("--tier")));
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());

    dialogs.Errors.clear();
    dialogs.FileAnswers = {QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/worked-example.csv")};
    Command("OpenStudy").trigger();
    ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());
    // Opening a pair takes the study's report away.
    OpenPair(PairXY1, PairXY2);
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
}

} // namespace

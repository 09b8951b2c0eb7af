// File, Open study… of a batch manifest: its pairs run in the window's worker by the engine
// varnik-cli batch runs, its pairs and pooled figures beside the pages, and its report folder
// the one varnik-cli batch --report-dir writes for the same manifest.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Every file under folder by its path inside it, with its bytes: a batch's report is a folder
// per pair beside the study page.
std::map<QString, QByteArray> TreeFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

class TBatchTest : public TWindowTest {
protected:
    // File, Open study… of manifest, waiting for the run; no chooser is shown.
    void OpenBatch(const QString& manifest) {
        dialogs.FileAnswers = {manifest};
        QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
        Command("OpenStudy").trigger();
        if (Window().RunningStudy()) {
            ASSERT_TRUE(done.wait(120000));
        }
        EXPECT_FALSE(Window().RunningStudy());
    }

    // varnik-cli batch --manifest manifest --report-dir into cliFolder, its table as JSON;
    // returns the table's rows.
    QJsonArray RunCliBatch(const QString& manifest, const QString& cliFolder) {
        const QString table = FilePath("table.json");
        const std::vector<std::string> args{"batch",        "--manifest",     Local(manifest),
                                            "--report-dir", Local(cliFolder), "--out",
                                            Local(table)};
        std::ostringstream out;
        std::ostringstream err;
        varnik::cli::RunCli(args, out, err, Window().OptionsForRun().DecimalSeparator);
        QFile file(table);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << err.str();
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    QTableWidget& StudyTable() {
        return *Window().findChild<QTableWidget*>(QStringLiteral("StudyTable"));
    }
    QString StudySummary() {
        return Window().findChild<QLabel*>(QStringLiteral("StudySummary"))->text();
    }
};

TEST_F(TBatchTest, TheBatchStudysReportEqualsVarnikCliBatchReportDirOfTheSameManifest) {
    const struct {
        const char* Name;
        QString Manifest;
    } cases[] = {
        {"event-file pairs, one of them missing a file",
         QStringLiteral(VARNIK_BATCH_FIXTURE_DIR "/study/manifest.csv")},
        {"timed pairs of every source kind, one unreadable",
         QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/batch/manifest.csv")},
        // A team row runs as varnik-cli batch runs it, in the window too.
        {"a team of three event files beside two pairs",
         WriteFile(QStringLiteral("team-manifest.csv"),
                   "id,file1,file2,file3\n"
                   "three," VARNIK_TEAM_FIXTURE_DIR "/three/ann.qvf," VARNIK_TEAM_FIXTURE_DIR
                   "/three/ben.qvf," VARNIK_TEAM_FIXTURE_DIR "/three/cal.qvf\n"
                   "two," VARNIK_TEAM_FIXTURE_DIR "/three/ann.qvf," VARNIK_TEAM_FIXTURE_DIR
                   "/three/ben.qvf,\n"
                   "other," VARNIK_TEAM_FIXTURE_DIR "/three/ben.qvf," VARNIK_TEAM_FIXTURE_DIR
                   "/three/cal.qvf,\n")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogs.Errors.clear();
        OpenBatch(c.Manifest);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());

        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        ++n;
        SaveReport(windowFolder);
        EXPECT_TRUE(dialogs.Errors.empty());
        EXPECT_EQ(Window().StatusHint(),
                  QStringLiteral("Agreement report written to %1")
                      .arg(QDir(windowFolder).absoluteFilePath(QStringLiteral("index.html"))));
        const QJsonArray rows = RunCliBatch(c.Manifest, cliFolder);
        ExpectSameFiles(TreeFiles(windowFolder), TreeFiles(cliFolder));

        // The figures beside the pages: a row per pair with its status and kappa, and the
        // pooled row's kappa above them.
        ASSERT_GE(rows.size(), 2);
        ASSERT_EQ(StudyTable().rowCount(), rows.size() - 1);
        StudyTable().sortItems(0);
        std::map<QString, QString> statusById;
        for (int row = 0; row < StudyTable().rowCount(); ++row)
            statusById[StudyTable().item(row, 0)->text()] = StudyTable().item(row, 1)->text();
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            const QJsonObject pair = rows[i].toObject();
            EXPECT_EQ(statusById[pair[QStringLiteral("id")].toString()],
                      pair[QStringLiteral("status")].toString());
        }
        const QString pooledKappa = rows.last().toObject()[QStringLiteral("kappa_text")].toString();
        EXPECT_TRUE(
            StudySummary().startsWith(QStringLiteral("Pooled kappa = %1 over ").arg(pooledKappa)))
            << StudySummary().toStdString();
        // The team row is not pooled, and the summary counts the pairs it pools.
        EXPECT_EQ(n == 3, StudySummary().contains(QStringLiteral("over 2 pairs of 3 rows")))
            << StudySummary().toStdString();
        EXPECT_TRUE(StudySummary().contains(QStringLiteral("interval")))
            << StudySummary().toStdString();
    }
}

TEST_F(TBatchTest, AMalformedManifestIsRefusedWithItsReasonAndNothingRuns) {
    const QString manifest = WriteFile(QStringLiteral("manifest.csv"), "id,file1\nfirst,a.qvf\n");
    OpenBatch(manifest);
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_TRUE(dialogs.Errors[0].Text.contains(QStringLiteral("file2")))
        << dialogs.Errors[0].Text.toStdString();
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
}

// Pairs enough, each drawing replicates enough, that the run is still going when Cancel is
// pressed.
TEST_F(TBatchTest, CancelOfABatchRunStopsItAndLeavesTheWindowUsable) {
    PutStored(QStringLiteral("IntervalReplicates"), QString::number(MaxReportReplicates));
    PutStored(QStringLiteral("BaselineReplicates"), QString::number(MaxReportReplicates));
    WriteFile(QStringLiteral("a.qvf"), PairXY1);
    WriteFile(QStringLiteral("b.qvf"), PairXY2);
    std::ostringstream text;
    text << "id,file1,file2\n";
    for (int i = 0; i < 200; ++i)
        text << 'p' << i << ",a.qvf,b.qvf\n";
    dialogs.FileAnswers = {WriteFile(QStringLiteral("many.csv"), text.str())};
    QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
    Command("OpenStudy").trigger();
    ASSERT_TRUE(Window().RunningStudy());
    auto* cancel = Window().findChild<QToolButton*>(QStringLiteral("CancelReport"));
    EXPECT_TRUE(cancel->isVisible());
    cancel->click();
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_FALSE(Window().RunningStudy());
    EXPECT_EQ(Window().StatusHint(), QStringLiteral("Study cancelled: nothing was run."));
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    EXPECT_TRUE(dialogs.Errors.empty());
    OpenPair(PairXY1, PairXY2);
    EXPECT_TRUE(PairAvailable());
}

} // namespace

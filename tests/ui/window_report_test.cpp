// File, Save agreement report…: the report folder of the window's last run, written by a worker
// thread, equals the one varnik-cli --report-dir writes for the same files and options; and
// the report's settings in the Run options and the store.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/ReportSaving.h"
#include "ui/RunOpts.h"

#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QUrl>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const QString GoldenPair = QStringLiteral(VARNIK_GOLDEN_DIR "/06-rand-021-k3/");

// The files of a folder by name, with their bytes.
std::map<QString, QByteArray> FolderFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = file.readAll();
    }
    return files;
}

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The report's settings as the Run options dialog takes them.
struct TShownReport {
    double LevelPercent;
    int Unit; // item of IntervalUnit: 0 segment, 1 session
    int Replicates;
    int Baseline;
};

class TReportTest : public TWindowTest {
protected:
    // File, Save agreement report… into folder, waiting for the worker to end.
    void SaveReport(const QString& folder) {
        dialogs.FileAnswers = {folder};
        QSignalSpy done(&Window(), &TVarnikF::agreementReportDone);
        Command("SaveAgreementReport").trigger();
        ASSERT_TRUE(Window().SavingReport() || done.count() == 1);
        ASSERT_TRUE(done.count() == 1 || done.wait(120000));
        EXPECT_FALSE(Window().SavingReport());
    }

    // Run, Run Options with the report's fields set and OK pressed.
    void SetReportSettings(const TShownReport& shown) {
        const auto played = dialogs.PlayDialog;
        dialogs.PlayDialog = [&shown](QDialog& dialog) {
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("IntervalLevel"))
                ->setValue(shown.LevelPercent);
            dialog.findChild<QComboBox*>(QStringLiteral("IntervalUnit"))
                ->setCurrentIndex(shown.Unit);
            dialog.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"))
                ->setValue(shown.Replicates);
            dialog.findChild<QSpinBox*>(QStringLiteral("BaselineReplicates"))
                ->setValue(shown.Baseline);
            ClickOk(dialog);
        };
        Command("RunOptions").trigger();
        dialogs.PlayDialog = played;
    }

    void OpenGoldenPair() {
        dialogs.FileAnswers = {GoldenPair + QStringLiteral("file1.qvf"),
                               GoldenPair + QStringLiteral("file2.qvf")};
        Command("OpenQVFone").trigger();
        ASSERT_TRUE(PairAvailable());
    }

    // varnik-cli --report-dir for the golden pair with args before the files.
    void RunCli(std::vector<std::string> args, const QString& folder) {
        args.push_back("--report-dir");
        args.push_back(Local(folder));
        args.push_back(Local(GoldenPair + QStringLiteral("file1.qvf")));
        args.push_back(Local(GoldenPair + QStringLiteral("file2.qvf")));
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(varnik::cli::RunCli(args, out, err, Window().OptionsForRun().DecimalSeparator), 0)
            << err.str();
    }
};

struct TReportCase {
    const char* Preset; // its command on the Weights menu
    int PresetNumber;
    int TieRule;
    TShownReport Shown;
    std::vector<std::string> CliOptions; // the interval's, as varnik-cli takes them
};

TEST_F(TReportTest, FolderEqualsVarnikCliReportDirForTheSameFilesAndOptions) {
    const TReportCase cases[] = {
        {"I1",
         0,
         0,
         {95.0, 0, 2000, 200},
         {"--bootstrap", "2000", "--bootstrap-unit", "segment", "--null", "200"}},
        {"Distance112",
         2,
         3,
         {90.0, 1, 300, 0},
         {"--confidence", "0.9", "--bootstrap", "300", "--bootstrap-unit", "session", "--null",
          "0"}},
        {"Distance113", 3, 1, {99.0, 0, 0, 50}, {"--bootstrap", "0", "--null", "50"}},
    };
    OpenGoldenPair();
    int n = 0;
    for (const TReportCase& c : cases) {
        SCOPED_TRACE(c.Preset);
        Command(c.Preset).trigger();
        TOptionSettings options;
        options.TieRule = c.TieRule;
        options.ShowKappaTable = true;
        SetOptions(options);
        SetReportSettings(c.Shown);
        AlignEvents();
        ASSERT_TRUE(dialogs.Errors.empty());
        const QString notes = Notes().toPlainText();
        const bool notesChanged = Window().NotesChanged();

        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        ++n;
        SaveReport(windowFolder);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();

        std::vector<std::string> args = {"--preset", std::to_string(c.PresetNumber), "--tie-rule",
                                         std::to_string(c.TieRule), "--show-kappa-table"};
        args.insert(args.end(), c.CliOptions.begin(), c.CliOptions.end());
        RunCli(args, cliFolder);

        const std::map<QString, QByteArray> fromWindow = FolderFiles(windowFolder);
        const std::map<QString, QByteArray> fromCli = FolderFiles(cliFolder);
        ASSERT_EQ(fromWindow.size(), 5u);
        ASSERT_EQ(fromWindow.size(), fromCli.size());
        for (const auto& [name, bytes] : fromCli) {
            ASSERT_TRUE(fromWindow.count(name)) << name.toStdString();
            EXPECT_TRUE(fromWindow.at(name) == bytes)
                << name.toStdString() << " differs:\n"
                << fromWindow.at(name).left(3000).toStdString() << "\n---\n"
                << bytes.left(3000).toStdString();
        }
        // Then it shows in the browser; the Notes are as the run left them.
        ASSERT_FALSE(dialogs.Browsed.empty());
        EXPECT_EQ(dialogs.Browsed.back(),
                  QUrl::fromLocalFile(QDir(windowFolder).filePath(QStringLiteral("report.html"))));
        EXPECT_EQ(Notes().toPlainText(), notes);
        EXPECT_EQ(Window().NotesChanged(), notesChanged);
    }
}

TEST_F(TReportTest, ReportKeepsTheRunsAbbreviationsAndWeightsNotLaterEdits) {
    OpenPair(PairXY1, PairXY2);
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("@"));
    ClickTab(TVarnikF::PageWeights);
    EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("7")); // W[1][2]
    AlignEvents();
    ASSERT_TRUE(dialogs.Errors.empty());
    // Edits after the run belong to the next one.
    ClickTab(TVarnikF::PageDefine);
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("#"));
    Command("Distance113").trigger();

    SaveReport(FilePath("report"));
    ASSERT_TRUE(dialogs.Errors.empty());
    QFile json(QDir(FilePath("report")).filePath(QStringLiteral("report.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const nlohmann::json report = nlohmann::json::parse(json.readAll().toStdString());
    EXPECT_EQ(report["matrix"]["abbreviations"], nlohmann::json({"-", "@", "Y"}));
    EXPECT_EQ(report["parameters"]["weights"][1][2], 7);
    EXPECT_EQ(report["parameters"]["preset"], 0);
    const varnik::TAnalysisState& state = Window().AnalysisState();
    EXPECT_EQ(state.DistanceWeights[1][2], 3) << "preset 3 applied after the run";
}

TEST_F(TReportTest, FolderThatCannotBeWrittenGoesToTheDefaultErrorHandler) {
    OpenPair(PairXY1, PairXY2);
    AlignEvents();
    const QString blocked = WriteFile(QStringLiteral("plain-file"), "not a folder\n");
    SaveReport(blocked + QStringLiteral("/report"));
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_TRUE(dialogs.Errors[0].Text.startsWith(QStringLiteral("Cannot create")))
        << dialogs.Errors[0].Text.toStdString();
    EXPECT_TRUE(dialogs.Errors[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_TRUE(dialogs.Browsed.empty());
    EXPECT_TRUE(Command("SaveAgreementReport").isEnabled()) << "the user may try another folder";
}

// The report never replaces a file it is made from: an event file that stands in the chosen
// folder under the name of a report file is refused, kept as it was, and nothing is written.
TEST_F(TReportTest, AFolderWhereAnEventFileHasAReportFilesNameIsRefused) {
    QDir().mkpath(FilePath("study"));
    dialogs.FileAnswers = {WriteFile(QStringLiteral("study/codes.csv"), PairXY1),
                           WriteFile(QStringLiteral("second.qvf"), PairXY2)};
    Command("OpenQVFone").trigger();
    ASSERT_TRUE(PairAvailable());
    AlignEvents();
    SaveReport(FilePath("study"));
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Cannot create file \"") + FilePath("study") +
                                          QStringLiteral("/codes.csv\". It is an event file of "
                                                         "the pair."));
    EXPECT_EQ(QDir(FilePath("study")).entryList(QDir::Files), QStringList{"codes.csv"});
    QFile kept(FilePath("study/codes.csv"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), PairXY1);
}

TEST_F(TReportTest, CancelledFolderDialogWritesNothing) {
    OpenPair(PairXY1, PairXY2);
    AlignEvents();
    dialogs.FileAnswers = {QString()};
    Command("SaveAgreementReport").trigger();
    EXPECT_FALSE(Window().SavingReport());
    EXPECT_TRUE(dialogs.Browsed.empty());
    ASSERT_EQ(dialogs.FileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.FileDialogs.back().Mode, TFileDialogSetup::TMode::Folder);
}

TEST(WriteAgreementReport, CancelledBeforeItBeginsWritesNoFolder) {
    varnik::TAnalysisState state;
    ASSERT_TRUE(varnik::OpenFilePair(state, varnik::TLineList::FromText(PairXY1),
                                     varnik::TLineList::FromText(PairXY2)));
    QTemporaryDir folder;
    const std::string target = Local(folder.filePath(QStringLiteral("report")));
    for (const bool cancelled : {true, false}) {
        varnik::TPairReport report;
        report.Ran = true;
        varnik::TNotesLines notes;
        varnik::RunAcceptedPair(state, varnik::TWeightPreset::InsertDelete2Substitute1, {}, notes,
                                &report.Run);
        varnik::KeepRunParameters(state, {}, report);
        const std::atomic<bool> flag = cancelled;
        EXPECT_EQ(WriteAgreementReport(report, {}, target, flag, varnik::NullStateOf(state).get()),
                  !cancelled);
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("report"))).exists(), !cancelled);
    }
}

// The report's settings: the report's defaults, the dialog, the store.

TEST(RunOptsReport, ShowsTheReportsDefaultsAndOkStoresWhatItShows) {
    const varnik::TPairReportOptions report;
    TRunOpts dialog(nullptr, {});
    const TReportSettings shown = dialog.reportSettings();
    EXPECT_EQ(shown.IntervalLevel, report.Bootstrap.Level);
    EXPECT_EQ(shown.IntervalUnit, report.Unit);
    EXPECT_EQ(shown.IntervalReplicates, report.Bootstrap.Replicates);
    EXPECT_EQ(shown.BaselineReplicates, report.Null.Replicates);

    const TReportSettings given{0.9, varnik::TBootstrapUnit::Session, 500, 0};
    TRunOpts edited(nullptr, {}, given);
    EXPECT_EQ(edited.reportSettings(), given);
    edited.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"))->setValue(77);
    ClickOk(edited);
    EXPECT_EQ(edited.result(), QDialog::Accepted);
    EXPECT_EQ(edited.reportSettings().IntervalReplicates, 77);
    // Outside the keyboard order of OK and the tie rules.
    for (const char* name :
         {"IntervalLevel", "IntervalUnit", "IntervalReplicates", "BaselineReplicates"})
        EXPECT_FALSE(edited.findChild<QWidget*>(QLatin1String(name))->focusPolicy() & Qt::TabFocus)
            << name;
}

using ReportSettingsStore = StoreTest;

TEST_F(ReportSettingsStore, ValuesComeBackAsWrittenAndBadOnesGiveTheDefaults) {
    EXPECT_EQ(ReadReportSettings(), TReportSettings{});
    const TReportSettings written{0.99, varnik::TBootstrapUnit::Session, 1000000, 0};
    ASSERT_TRUE(WriteReportSettings(written));
    EXPECT_EQ(ReadReportSettings(), written);
    EXPECT_EQ(Stored(QStringLiteral("IntervalLevel")).toString(), QStringLiteral("0.99"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalUnit")).toString(), QStringLiteral("session"));

    const struct {
        const char* Name;
        const char* Text;
    } bad[] = {{"IntervalLevel", "1"},
               {"IntervalLevel", "0"},
               {"IntervalLevel", "0,9"},
               {"IntervalLevel", "ninety"},
               {"IntervalUnit", "Session"},
               {"IntervalReplicates", "-1"},
               {"IntervalReplicates", "1000001"},
               {"BaselineReplicates", "2x"}};
    for (const auto& value : bad) {
        PutStored(QLatin1String(value.Name), QLatin1String(value.Text));
        const TReportSettings read = ReadReportSettings();
        const TReportSettings defaults;
        const std::string name = value.Name;
        if (name == "IntervalLevel")
            EXPECT_EQ(read.IntervalLevel, defaults.IntervalLevel) << value.Text;
        else if (name == "IntervalUnit")
            EXPECT_EQ(read.IntervalUnit, defaults.IntervalUnit) << value.Text;
        else if (name == "IntervalReplicates")
            EXPECT_EQ(read.IntervalReplicates, defaults.IntervalReplicates) << value.Text;
        else
            EXPECT_EQ(read.BaselineReplicates, defaults.BaselineReplicates) << value.Text;
    }
}

TEST_F(TReportTest, WindowReadsTheReportSettingsAtStartAndWritesThemAtTheClose) {
    PutStored(QStringLiteral("IntervalReplicates"), QStringLiteral("400"));
    EXPECT_EQ(Window().ReportSettings().IntervalReplicates, 400);
    SetReportSettings({80.0, 1, 123, 45});
    EXPECT_EQ(Window().ReportOptions().Bootstrap.Replicates, 123);
    EXPECT_EQ(Window().ReportOptions().Null.Replicates, 45);
    EXPECT_EQ(Window().ReportOptions().Unit, varnik::TBootstrapUnit::Session);
    Window().close();
    EXPECT_EQ(Stored(QStringLiteral("IntervalLevel")).toString(), QStringLiteral("0.8"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalUnit")).toString(), QStringLiteral("session"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalReplicates")).toString(), QStringLiteral("123"));
    EXPECT_EQ(Stored(QStringLiteral("BaselineReplicates")).toString(), QStringLiteral("45"));
    // The six designed values are still written.
    EXPECT_EQ(Stored(QStringLiteral("TieRule")).toString(), QStringLiteral("0"));
}

} // namespace

// File, Save agreement report…: the report folder of the window's last run, written by a worker
// thread, equals the one varnik-cli --report-dir writes for the same files and options; and
// the report's settings in the Run options and the store.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/ReportSaving.h"
#include "ui/RunOpts.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends with a slash, so that file names can be appended directly.
const QString GoldenPair = QStringLiteral(VARNIK_GOLDEN_DIR "/06-rand-021-k3/");

// varnik-cli takes its paths as byte strings. encodeName gives the bytes in the encoding the
// system uses for file names, so both sides reach the same file.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The report's settings as the Run options dialog takes them.
struct TShownReport {
    // In per cent as the field shows it: 95.0 here is 0.95 in TReportSettings and for
    // --confidence.
    double LevelPercent;
    const char* Unit; // item of IntervalUnit: "session" or "segment"
    int Replicates;
    // Corresponds to --null of varnik-cli, as Replicates does to --bootstrap.
    int Baseline;
};

// Brings the window and varnik-cli to the same pair and settings, so that a test can compare what
// each of them writes.
class TReportTest : public TWindowTest {
protected:
    // Run, Run Options with the report's fields set and OK pressed.
    void SetReportSettings(const TShownReport& shown) {
        // The test's own hook is put back at the end. It must be, since the one set here holds a
        // reference to shown, which is not valid after the caller's statement.
        const auto played = dialogs.PlayDialog;
        dialogs.PlayDialog = [&shown](QDialog& dialog) {
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("IntervalLevel"))
                ->setValue(shown.LevelPercent);
            // The text must be exactly that of an item: a list that can't be edited keeps its old
            // choice, without an error, when nothing matches.
            dialog.findChild<QComboBox*>(QStringLiteral("IntervalUnit"))
                ->setCurrentText(QLatin1String(shown.Unit));
            dialog.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"))
                ->setValue(shown.Replicates);
            dialog.findChild<QSpinBox*>(QStringLiteral("BaselineReplicates"))
                ->setValue(shown.Baseline);
            ClickOk(dialog);
        };
        Command("RunOptions").trigger();
        dialogs.PlayDialog = played;
    }

    // Both answers are given beforehand, as accepting the first file brings up the dialog for the
    // second. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void OpenGoldenPair() {
        dialogs.FileAnswers = {GoldenPair + QStringLiteral("file1.qvf"),
                               GoldenPair + QStringLiteral("file2.qvf")};
        Command("OpenQVFone").trigger();
        ASSERT_TRUE(PairAvailable());
    }

    // varnik-cli --report-dir for the golden pair with args before the files.
    void RunCli(std::vector<std::string> args, const QString& folder) {
        // Options have to stand before the two files, so the folder is added to args first. args
        // is taken by value, and the caller's list stays as it was.
        args.push_back("--report-dir");
        args.push_back(Local(folder));
        args.push_back(Local(GoldenPair + QStringLiteral("file1.qvf")));
        args.push_back(Local(GoldenPair + QStringLiteral("file2.qvf")));
        std::ostringstream out;
        std::ostringstream err;
        // The window's decimal separator is handed on, as numbers written with another one would
        // make the two folders differ.
        ASSERT_EQ(varnik::cli::RunCli(args, out, err, Window().OptionsForRun().DecimalSeparator), 0)
            << err.str();
    }
};

// One set of options, written once for the window and once for the command line. The two halves
// must say the same: 90.0 in Shown goes with "--confidence", "0.9" in CliOptions.
struct TReportCase {
    const char* Preset; // its command on the Weights menu
    int PresetNumber;
    int TieRule;
    TShownReport Shown;
    std::vector<std::string> CliOptions; // the interval's, as varnik-cli takes them
};

TEST_F(TReportTest, FolderEqualsVarnikCliReportDirForTheSameFilesAndOptions) {
    // The first case leaves out --confidence and so relies on 95 per cent being the default of
    // varnik-cli. The third leaves it out although the window has 99: with 0 interval replicates
    // the folders must be equal all the same.
    const TReportCase cases[] = {
        {"I1",
         0,
         0,
         {95.0, "segment", 2000, 200},
         {"--bootstrap", "2000", "--bootstrap-unit", "segment", "--null", "200"}},
        {"Distance112",
         2,
         3,
         {90.0, "session", 300, 0},
         {"--confidence", "0.9", "--bootstrap", "300", "--bootstrap-unit", "session", "--null",
          "0"}},
        {"Distance113",
         3,
         1,
         {99.0, "segment", 0, 50},
         {"--bootstrap", "0", "--bootstrap-unit", "segment", "--null", "50"}},
    };
    OpenGoldenPair();
    // Numbers the folders, so that each case writes into new ones (window0 and cli0, then window1
    // and cli1) and can't find files of the case before.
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
        // Taken after the run and before the save, to show below that saving alters neither the
        // Notes nor their changed mark.
        const QString notes = Notes().toPlainText();
        const bool notesChanged = Window().NotesChanged();

        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        ++n;
        SaveReport(windowFolder);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();

        // The same choices as made in the window above, in the order preset, tie rule, kappa
        // table; the interval's options follow.
        std::vector<std::string> args = {"--preset", std::to_string(c.PresetNumber), "--tie-rule",
                                         std::to_string(c.TieRule), "--show-kappa-table"};
        args.insert(args.end(), c.CliOptions.begin(), c.CliOptions.end());
        RunCli(args, cliFolder);

        const std::map<QString, QByteArray> fromWindow = FolderFiles(windowFolder);
        const std::map<QString, QByteArray> fromCli = FolderFiles(cliFolder);
        ASSERT_EQ(fromWindow.size(), 5u);
        // Equal numbers here, and every name of varnik-cli found in the window's folder below,
        // together mean that the two sets of names are the same.
        ASSERT_EQ(fromWindow.size(), fromCli.size());
        for (const auto& [name, bytes] : fromCli) {
            ASSERT_TRUE(fromWindow.count(name)) << name.toStdString();
            // Compared with == inside EXPECT_TRUE so that a failure prints the first 3000 bytes of
            // each file and not the whole of both.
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
    // Changes the abbreviation of the first code, which is entry 1 of the report's list after the
    // "-" at 0.
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("@"));
    ClickTab(TVarnikF::PageWeights);
    // Both indexes of the grid are one above those of the matrix, so cell 2, 3 is weight 1, 2.
    EditCell(Grid("GridDistance"), 2, 3, QStringLiteral("7")); // W[1][2]
    AlignEvents();
    ASSERT_TRUE(dialogs.Errors.empty());
    // Edits after the run belong to the next one.
    ClickTab(TVarnikF::PageDefine);
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("#"));
    // Choosing a preset overwrites the matrix, so the 7 typed above is gone from the window's
    // state by the time the report is saved.
    Command("Distance113").trigger();

    SaveReport(FilePath("report"));
    ASSERT_TRUE(dialogs.Errors.empty());
    QFile json(QDir(FilePath("report")).filePath(QStringLiteral("report.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const nlohmann::json report = nlohmann::json::parse(json.readAll().toStdString());
    // "@" was there when the pair ran; "#" would mean that the report had read the table at the
    // time of saving.
    EXPECT_EQ(report["matrix"]["abbreviations"], nlohmann::json({"-", "@", "Y"}));
    EXPECT_EQ(report["parameters"]["weights"][1][2], 7);
    // A weight edited by hand does not change the preset number: it is still the 0 applied when
    // the pair was opened.
    EXPECT_EQ(report["parameters"]["preset"], 0);
    const varnik::TAnalysisState& state = Window().AnalysisState();
    // Shows that the later choice did reach the window. Without this, the 7 in the report would
    // prove nothing.
    EXPECT_EQ(state.DistanceWeights[1][2], 3) << "preset 3 applied after the run";
}

TEST_F(TReportTest, FolderThatCannotBeWrittenGoesToTheDefaultErrorHandler) {
    OpenPair(PairXY1, PairXY2);
    AlignEvents();
    // No folder can be made beneath a plain file, so plain-file/report fails without the test
    // having to change permissions.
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
    // The folder must be there before WriteFile can put the event file into it.
    QDir().mkpath(FilePath("study"));
    // codes.csv is at once the first event file and the name of a file the report would write.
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
    // No other report file stands beside it, so the clash was found before the first file was
    // written and not on reaching codes.csv.
    EXPECT_EQ(QDir(FilePath("study")).entryList(QDir::Files), QStringList{"codes.csv"});
    QFile kept(FilePath("study/codes.csv"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), PairXY1);
}

TEST_F(TReportTest, CancelledFolderDialogWritesNothing) {
    OpenPair(PairXY1, PairXY2);
    AlignEvents();
    // An empty answer stands for a dialog closed with Cancel.
    dialogs.FileAnswers = {QString()};
    Command("SaveAgreementReport").trigger();
    EXPECT_FALSE(Window().SavingReport());
    EXPECT_TRUE(dialogs.Browsed.empty());
    // Two dialogs opened the pair, and the third asked for the folder.
    ASSERT_EQ(dialogs.FileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.FileDialogs.back().Mode, TFileDialogSetup::TMode::Folder);
}

// Calls the writer directly, without a window or a thread, so that the flag is surely set before
// the work begins.
TEST(WriteAgreementReport, CancelledBeforeItBeginsWritesNoFolder) {
    varnik::TAnalysisState state;
    ASSERT_TRUE(varnik::OpenFilePair(state, varnik::TLineList::FromText(PairXY1),
                                     varnik::TLineList::FromText(PairXY2)));
    QTemporaryDir folder;
    const std::string target = Local(folder.filePath(QStringLiteral("report")));
    // The cancelled round must come first: both use the same target, and the other round creates
    // the folder whose absence is checked.
    for (const bool cancelled : {true, false}) {
        varnik::TPairReport report;
        // Set by hand, as the pair is run here without the window.
        report.Ran = true;
        varnik::TNotesLines notes;
        varnik::RunAcceptedPair(state, varnik::TWeightPreset::InsertDelete2Substitute1, {}, notes,
                                &report.Run);
        // The parameters are kept right after the run, while state still holds the ones it was
        // made with.
        varnik::KeepRunParameters(state, {}, report);
        const std::atomic<bool> flag = cancelled;
        // The object returned by NullStateOf is a temporary that lives until this statement ends,
        // so the pointer taken from it holds for the whole call.
        EXPECT_EQ(WriteAgreementReport(report, {}, target, flag, varnik::NullStateOf(state).get()),
                  !cancelled);
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("report"))).exists(), !cancelled);
    }
}

// The report saved is that of the pair that was run, or none: opening another pair (accepted
// or refused) takes the item away until that pair has run.
TEST_F(TReportTest, ReportItemFollowsThePairThatWasRun) {
    const struct {
        const char* Step;
        const char* Second; // the second file opened after the first pair's run
    } cases[] = {
        {"another pair opened", PairXY2},
        // One segment where the first file has two: refused without a message, Run still on.
        {"refused pair", "Event X Y ;\n X Y /\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        // Each round starts from a pair that has run, so that the item is enabled and the next
        // opening has something to take away.
        OpenPair(PairXY1, PairXY2);
        AlignEvents();
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());
        // The former second file becomes the first, so even the accepted case is a different pair
        // from the one that ran.
        OpenPair(PairXY2, c.Second);
        EXPECT_FALSE(Command("SaveAgreementReport").isEnabled()) << "before any run";
        AlignEvents();
        // Compares the texts, not the pointers: true for the first case only.
        const bool accepted = std::string(c.Second) == PairXY2;
        EXPECT_EQ(Command("SaveAgreementReport").isEnabled(), accepted) << "after its run";
        dialogs.Errors.clear();
    }
    // Triggered while off (a shortcut, a script), it saves nothing and asks for no folder.
    const std::size_t shown = dialogs.FileDialogs.size();
    Command("SaveAgreementReport").trigger();
    EXPECT_FALSE(Window().SavingReport());
    EXPECT_EQ(dialogs.FileDialogs.size(), shown);
}

TEST_F(TReportTest, StatusBarSaysWhereTheReportWasWritten) {
    OpenPair(PairXY1, PairXY2);
    AlignEvents();
    const QString page = QDir(FilePath("shown")).absoluteFilePath(QStringLiteral("report.html"));
    SaveReport(FilePath("shown"));
    EXPECT_EQ(Window().StatusHint(), QStringLiteral("Agreement report written to ") + page);
    // Said all the more when no browser can show it.
    dialogs.DesktopOpens = false;
    // Another folder, so the message of the first save can't satisfy the check.
    SaveReport(FilePath("unshown"));
    EXPECT_TRUE(Window().StatusHint().startsWith(
        QStringLiteral("Agreement report written to ") +
        QDir(FilePath("unshown")).absoluteFilePath(QStringLiteral("report.html"))))
        << Window().StatusHint().toStdString();
    EXPECT_TRUE(Window().StatusHint().contains(QStringLiteral("no browser")));
}

// A pair of 2000 segments in 40 sessions, observer 2 coding one event in seven otherwise.
std::string LargePairFile(int observer) {
    // The header names the three codes; the sessions follow. Both observers get the same number of
    // events in every segment.
    std::string text = "Event A B C ;\n";
    const char codes[] = {'A', 'B', 'C'};
    // Counts through the whole file without starting again, up to 40 * 50 * 10 = 20000 events.
    int event = 0;
    for (int session = 0; session < 40; ++session) {
        for (int segment = 0; segment < 50; ++segment) {
            for (int e = 0; e < 10; ++e, ++event) {
                // The part event / 3 shifts the pattern after every three events, so it is not a
                // plain A B C cycle. Event 4 gives (28 + 1) % 3 = 2, which is C for both
                // observers.
                const int code = (event * 7 + event / 3) % 3;
                // Adding 1 modulo 3 always gives a different code that is still in range. Event 7
                // has code (49 + 2) % 3 = 0, so observer 1 has A and observer 2 has B.
                text += codes[observer == 2 && event % 7 == 0 ? (code + 1) % 3 : code];
                text += ' ';
            }
            // A slash ends the session after its fiftieth segment, and a semicolon ends the other
            // segments.
            text += segment == 49 ? "/\n" : ";\n";
        }
    }
    return text;
}

// A save whose replicates would take minutes: a million of each, the bootstrap drawing 2000
// segments for every one.
class TLongReportTest : public TReportTest {
protected:
    // Returns with a save in progress. A failed ASSERT leaves only this helper, so a test that
    // depends on the save still goes on to its own checks.
    void StartLongSave(const QString& folder) {
        OpenPair(LargePairFile(1), LargePairFile(2));
        ASSERT_TRUE(PairAvailable());
        // A million is the highest number the fields accept, as 1000001 is refused.
        SetReportSettings({95.0, "segment", 1000000, 1000000});
        AlignEvents();
        ASSERT_TRUE(dialogs.Errors.empty());
        dialogs.FileAnswers = {folder};
        Command("SaveAgreementReport").trigger();
        // The command has returned while the save goes on, so the work is not done on the window's
        // thread.
        ASSERT_TRUE(Window().SavingReport());
        // Under way in the replicates.
        QTest::qWait(200);
        // Makes sure that what follows interrupts running work and not a save that has already
        // ended.
        ASSERT_TRUE(Window().SavingReport());
    }
};

TEST_F(TLongReportTest, CancelStopsTheWorkAtOnceWritesNothingAndSaysSo) {
    StartLongSave(FilePath("cancelled"));
    // The spy stands before the click, so the signal can't be missed.
    QSignalSpy done(&Window(), &TVarnikF::agreementReportDone);
    auto* cancel = Window().findChild<QToolButton*>(QStringLiteral("CancelReport"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // Far longer than a replicate takes, far shorter than the save.
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
    EXPECT_FALSE(Window().SavingReport());
    // The folder itself is missing too, so a cancelled save leaves no empty folder behind.
    EXPECT_FALSE(QDir(FilePath("cancelled")).exists());
    EXPECT_TRUE(Window().StatusHint().contains(QStringLiteral("cancelled")))
        << Window().StatusHint().toStdString();
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(dialogs.Browsed.empty());
    EXPECT_TRUE(Command("SaveAgreementReport").isEnabled()) << "the user may save it again";
}

TEST_F(TLongReportTest, ExitDuringASaveEndsItsWorkerBeforeTheWindowCloses) {
    StartLongSave(FilePath("exited"));
    // Nothing is waited for after this. The checks that follow therefore require the close itself
    // to wait until the worker has ended.
    Command("Exit").trigger();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Window().SavingReport()) << "the worker has ended with the close";
    EXPECT_FALSE(QDir(FilePath("exited")).exists());
}

// The report's settings: the report's defaults, the dialog, the store.

TEST(RunOptsReport, ShowsTheReportsDefaultsAndOkStoresWhatItShows) {
    // The dialog's defaults are compared with those of the report library, so a change in one
    // place alone makes the test fail.
    const varnik::TPairReportOptions report;
    TRunOpts dialog(nullptr, {});
    const TReportSettings shown = dialog.reportSettings();
    EXPECT_EQ(shown.IntervalLevel, report.Bootstrap.Level);
    EXPECT_EQ(shown.IntervalUnit, report.Unit);
    EXPECT_EQ(shown.IntervalReplicates, report.Bootstrap.Replicates);
    EXPECT_EQ(shown.BaselineReplicates, report.Null.Replicates);

    const TReportSettings given{0.9, varnik::TBootstrapUnit::Session, 500, 0};
    // Opened with given values, the dialog must report just these before anything is edited.
    TRunOpts edited(nullptr, {}, given);
    EXPECT_EQ(edited.reportSettings(), given);
    edited.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"))->setValue(777);
    ClickOk(edited);
    EXPECT_EQ(edited.result(), QDialog::Accepted);
    EXPECT_EQ(edited.reportSettings().IntervalReplicates, 777);
}

// What varnik-cli says of one option's value: taken (the pair runs) or refused.
bool CliTakes(const std::string& option, const std::string& value) {
    // The null off, but where it is what is asked about.
    std::vector<std::string> args = {option, value};
    // Keeps the run short, and avoids giving --null twice when it is the option in question.
    if (option != "--null")
        args.insert(args.end(), {"--null", "0"});
    args.push_back(Local(GoldenPair + QStringLiteral("file1.qvf")));
    args.push_back(Local(GoldenPair + QStringLiteral("file2.qvf")));
    std::ostringstream out;
    std::ostringstream err;
    // A real run of the golden pair: exit code 0 means that the value was taken.
    return varnik::cli::RunCli(args, out, err, ".") == 0;
}

// Types text into a spin field of the dialog as the user does, and leaves it with Tab.
void TypeInto(QDialog& dialog, const char* field, const QString& text) {
    // The common base class finds the fields for whole numbers and the one for per cent alike.
    auto* spin = dialog.findChild<QAbstractSpinBox*>(QLatin1String(field));
    ASSERT_NE(spin, nullptr) << field;
    spin->setFocus();
    // The text is typed into the line edit inside the field. Setting a value on the field instead
    // would bring it into range and never show what happens to a refused one.
    auto* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Leaving the field ends the editing, which is when a spin field would normally correct its
    // text.
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Keys and focus go to the active window only, so a test that types waits here until the dialog is
// active.
void ShowActive(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// The dialog refuses (with a word, the field as typed) what varnik-cli refuses, and takes what
// it takes: the level as per cent or as the command line's fraction.
TEST(RunOptsReport, RefusesWhatVarnikCliRefuses) {
    // The rows of the fields, whose notes say why one is refused.
    const std::map<std::string, int> rows = {
        {"IntervalLevel", 0}, {"IntervalReplicates", 2}, {"BaselineReplicates", 3}};
    // Typed and CliValue are the same value in two notations: "150" per cent is "1.5" for
    // varnik-cli. "90" and "0.9" both stand for 0.9, as the field takes per cent and fraction.
    const struct {
        const char* Field;
        const char* Typed;
        const char* Option;
        const char* CliValue;
        // The rows for replicates have 0.95, the untouched default; the 0 of a refused row is
        // never compared.
        double Level; // what OK stores when taken
    } cases[] = {
        {"IntervalLevel", "90", "--confidence", "0.9", 0.9},
        {"IntervalLevel", "0.9", "--confidence", "0.9", 0.9},
        {"IntervalLevel", "97.5 %", "--confidence", "0.975", 0.975},
        {"IntervalLevel", "0", "--confidence", "0", 0},
        {"IntervalLevel", "100", "--confidence", "1", 0},
        {"IntervalLevel", "150", "--confidence", "1.5", 0},
        {"IntervalLevel", "-5", "--confidence", "-0.05", 0},
        {"IntervalReplicates", "0", "--bootstrap", "0", 0.95},
        {"IntervalReplicates", "1", "--bootstrap", "1", 0},
        {"IntervalReplicates", "50", "--bootstrap", "50", 0},
        {"IntervalReplicates", "99", "--bootstrap", "99", 0},
        {"IntervalReplicates", "100", "--bootstrap", "100", 0.95},
        {"IntervalReplicates", "1000000", "--bootstrap", "1000000", 0.95},
        {"IntervalReplicates", "1000001", "--bootstrap", "1000001", 0},
        {"BaselineReplicates", "50", "--null", "50", 0.95},
        {"BaselineReplicates", "1000001", "--null", "1000001", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
        // The expectation comes from varnik-cli itself and not from the table, so a limit changed
        // on one side only shows up here.
        const bool taken = CliTakes(c.Option, c.CliValue);
        // A new dialog for each row, so no refused text or note is carried over.
        TRunOpts dialog(nullptr, {});
        ShowActive(dialog);
        TypeInto(dialog, c.Field, QLatin1String(c.Typed));
        const QLabel* note = dialog.noteOf(rows.at(c.Field));
        ClickOk(dialog);
        // The result, the dialog staying open, the problem text and the note must all tell the
        // same story: a refusal shows in every one of them.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, taken);
        EXPECT_EQ(dialog.isVisible(), !taken);
        EXPECT_EQ(dialog.reportProblem().isEmpty(), taken) << dialog.reportProblem().toStdString();
        EXPECT_EQ(note->text().startsWith(QStringLiteral("refused")), !taken)
            << note->text().toStdString();
        if (taken) {
            // Compared exactly: 97.5 per cent must become the very number written as 0.975, with
            // no rounding left over from the division.
            EXPECT_EQ(dialog.reportSettings().IntervalLevel, c.Level);
            continue;
        }
        EXPECT_TRUE(note->isVisible());
        // The field may add its sign for per cent after the number, so only the beginning is
        // compared with what was typed.
        const auto* spin = dialog.findChild<QAbstractSpinBox*>(QLatin1String(c.Field));
        // Not put back to another value: the user sees what was refused.
        EXPECT_TRUE(spin->text().startsWith(QLatin1String(c.Typed))) << spin->text().toStdString();
    }
}

TEST(RunOptsReport, TabReachesEveryFieldInOrderAndReturnInOnePressesOk) {
    TRunOpts dialog(nullptr, {});
    ShowActive(dialog);
    // Starts where the focus is when the dialog opens and ends there again, so the chain is
    // closed. The empty name stands for the tie rules, where whichever button has the focus will
    // do.
    const char* order[] = {
        "ButtonOK",           "",        "IntervalLevel", "IntervalUnit", "IntervalReplicates",
        "BaselineReplicates", "ButtonOK"};
    for (const char* name : order) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus may be on the line edit inside a spin field; the name to compare belongs to
        // the field around it.
        if (qobject_cast<QAbstractSpinBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        if (*name != '\0')
            EXPECT_EQ(focus->objectName().toStdString(), name);
        else
            EXPECT_NE(qobject_cast<QRadioButton*>(focus), nullptr) << "the tie rules";
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The default unit first; a word beside the unit and the baseline.
    auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("IntervalUnit"));
    EXPECT_EQ(unit->itemText(0), QStringLiteral("session"));
    for (const char* note : {"IntervalUnitNote", "BaselineReplicatesNote"}) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(note));
        ASSERT_NE(label, nullptr) << note;
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(label->text().isEmpty());
    }
    // OK below every field.
    const QWidget* ok = dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    for (const char* field : {"RadioGroup1", "ReportGroup"})
        EXPECT_GT(ok->geometry().top(),
                  dialog.findChild<QWidget*>(QLatin1String(field))->geometry().bottom())
            << field;

    auto* replicates = dialog.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"));
    replicates->setFocus();
    auto* edit = replicates->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("500"));
    // Pressed without leaving the field first, so OK must take the number from the text as it
    // stands.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.reportSettings().IntervalReplicates, 500);
}

using ReportSettingsStore = StoreTest;

TEST_F(ReportSettingsStore, ValuesComeBackAsWrittenAndBadOnesGiveTheDefaults) {
    // Nothing has been stored yet, so reading gives the defaults.
    EXPECT_EQ(ReadReportSettings(), TReportSettings{});
    const TReportSettings written{0.99, varnik::TBootstrapUnit::Session, 1000000, 0};
    ASSERT_TRUE(WriteReportSettings(written));
    EXPECT_EQ(ReadReportSettings(), written);
    // The level is stored as a fraction with a decimal point and the unit as a word in small
    // letters, unlike the per cent in the dialog.
    EXPECT_EQ(Stored(QStringLiteral("IntervalLevel")).toString(), QStringLiteral("0.99"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalUnit")).toString(), QStringLiteral("session"));

    // Both ends of the level's range are excluded, a decimal comma is not read, the unit must
    // match in case, and a number followed by other characters is refused as a whole.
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
               {"IntervalReplicates", "50"}, // varnik-cli --bootstrap takes 0 or 100 and more
               {"BaselineReplicates", "2x"}};
    // The bad values are not removed between rounds, so each round checks only the setting it has
    // just written.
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
    // Stored before the test first asks for the window, whose settings must then show 400 and not
    // the default.
    PutStored(QStringLiteral("IntervalReplicates"), QStringLiteral("400"));
    EXPECT_EQ(Window().ReportSettings().IntervalReplicates, 400);
    SetReportSettings({80.0, "session", 123, 45});
    // Read through ReportOptions, which shows that the dialog's values also arrive in the form the
    // report takes.
    EXPECT_EQ(Window().ReportOptions().Bootstrap.Replicates, 123);
    EXPECT_EQ(Window().ReportOptions().Null.Replicates, 45);
    EXPECT_EQ(Window().ReportOptions().Unit, varnik::TBootstrapUnit::Session);
    // The close writes the settings, so the store is read only after it.
    Window().close();
    // 80 per cent comes back as the short text 0.8, without the trailing digits of a binary
    // fraction.
    EXPECT_EQ(Stored(QStringLiteral("IntervalLevel")).toString(), QStringLiteral("0.8"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalUnit")).toString(), QStringLiteral("session"));
    EXPECT_EQ(Stored(QStringLiteral("IntervalReplicates")).toString(), QStringLiteral("123"));
    EXPECT_EQ(Stored(QStringLiteral("BaselineReplicates")).toString(), QStringLiteral("45"));
    // The six designed values are still written.
    EXPECT_EQ(Stored(QStringLiteral("TieRule")).toString(), QStringLiteral("0"));
}

} // namespace

/*
 * Drives the main window for tests through its own commands, grids and tabs, with scripted answers
 * standing in for modal dialogs. Window() creates the window on first use and keeps it until a
 * restart or the end of the test, so the settings store and the answers can be prepared before it
 * exists. Helpers that open or save files first set the answers and then trigger the command that
 * consumes them. The remaining functions supply what the window's results are compared with: notes
 * computed directly by the core, and folders read into maps of file contents.
 */
#include "tests/ui/support/WindowFixture.h"

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/NotesSink.h"
#include "core/run/AlignmentRun.h"
#include "core/run/Road.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// VARNIK_GOLDEN_DIR and VARNIK_EXAMPLES_DIR must be defined as string literals: QStringLiteral
// needs one, and file names are joined to the latter by literal concatenation.
const QString GoldenDir = QStringLiteral(VARNIK_GOLDEN_DIR);

// Returns a reference, so there is nothing to hand back for a missing object: the failure is
// recorded with the name, and abort() then ends the whole test program, not just this test.
template <typename T> T& Found(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        ADD_FAILURE() << "no " << name;
        std::abort();
    }
    return *found;
}

} // namespace

void TWindowTest::SetUp() {
    StoreTest::SetUp();
    ASSERT_TRUE(folder.isValid());
}

void TWindowTest::TearDown() {
    // A dialog without a scripted answer is cancelled quietly and leaves its title or text here,
    // so one that the test did not expect still fails it.
    EXPECT_TRUE(dialogs.Unscripted.isEmpty())
        << "unexpected: " << dialogs.Unscripted.join(QStringLiteral(", ")).toStdString();
    // Destroying the window skips its close sequence: tests of that sequence call close().
    window_.reset();
}

TVarnikF& TWindowTest::Window() {
    if (!window_) {
        window_ = std::make_unique<TVarnikF>(WindowDialogs());
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    return *window_;
}

// The old window goes before the dialogs it was using are replaced. The new one starts with no
// answers and empty records, so anything noted in Unscripted until now is forgotten. The settings
// store is not emptied, which lets a test see what survives a restart.
void TWindowTest::RestartWindow() {
    window_.reset();
    dialogs = TScriptedDialogs();
    Window();
}

// A name may belong to a menu as well as to an action. For a menu its menuAction() is returned, so
// isEnabled() works alike for Run1, a menu, and for plain commands.
QAction& TWindowTest::Command(const char* name) {
    QObject& found = Found<QObject>(Window(), name);
    if (auto* menu = qobject_cast<QMenu*>(&found))
        return *menu->menuAction();
    auto* action = qobject_cast<QAction*>(&found);
    if (action == nullptr) {
        ADD_FAILURE() << name << " is no command";
        std::abort();
    }
    return *action;
}

QTabWidget& TWindowTest::Pages() {
    return Found<QTabWidget>(Window(), "PageControl1");
}

TStringGrid& TWindowTest::Grid(const char* name) {
    return Found<TStringGrid>(Window(), name);
}

QTextEdit& TWindowTest::Notes() {
    return Found<QTextEdit>(Window(), "Output");
}

int TWindowTest::ShownPage() {
    return Pages().currentIndex();
}

bool TWindowTest::PairAvailable() {
    return Command("Weight1").isEnabled() && Command("Run1").isEnabled() && Pages().isEnabled();
}

// Written without the Text flag, so line ends reach the file exactly as given. An existing file of
// that name is replaced, and the file is closed by the time the caller gets its path.
QString TWindowTest::WriteFile(const QString& name, const std::string& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

QString TWindowTest::FilePath(const char* name) const {
    return folder.filePath(QLatin1String(name));
}

void TWindowTest::OpenPair(const std::string& text1, const std::string& text2) {
    // One command asks for both files, and the names are handed out in this order. Assigning the
    // list drops answers left over from earlier steps.
    dialogs.FileAnswers = {WriteFile(QStringLiteral("first.qvf"), text1),
                           WriteFile(QStringLiteral("second.qvf"), text2)};
    Command("OpenQVFone").trigger();
}

void TWindowTest::OpenExamplePair() {
    dialogs.FileAnswers = {QStringLiteral(VARNIK_EXAMPLES_DIR "/observer1.qvf"),
                           QStringLiteral(VARNIK_EXAMPLES_DIR "/observer2.qvf")};
    Command("OpenQVFone").trigger();
}

void TWindowTest::OpenAndRun() {
    const QString pair = GoldenDir + QStringLiteral("/06-rand-021-k3/");
    dialogs.FileAnswers = {pair + QStringLiteral("file1.qvf"), pair + QStringLiteral("file2.qvf")};
    Command("OpenQVFone").trigger();
    AlignEvents();
    // Errors[0] is evaluated only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
    ASSERT_TRUE(Notes().toPlainText().contains(QStringLiteral("Kappa = ")));
}

void TWindowTest::AlignEvents() {
    OpenRunMenu();
    Command("AlighWithDistance").trigger();
}

std::string ReadExample(const char* name) {
    QFile file(QStringLiteral(VARNIK_EXAMPLES_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

void ClickOk(QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    ASSERT_NE(nullptr, ok);
    ok->click();
}

// One player serves both dialogs: each widget is looked up and skipped where the dialog shown
// lacks it. The player holds a reference to the options, so the former one must be put back before
// returning.
void TWindowTest::SetOptions(const TOptionSettings& options) {
    const auto played = dialogs.PlayDialog;
    dialogs.PlayDialog = [&options](QDialog& dialog) {
        const struct {
            const char* Name;
            bool Checked;
        } boxes[] = {{"ShowAlignBox", options.ShowAlign},
                     {"ShowDLPMatricesBox", options.ShowDLPMatrices},
                     {"ShowKappaTableBox", options.ShowKappaTable}};
        for (const auto& box : boxes) {
            if (auto* check = dialog.findChild<QCheckBox*>(QLatin1String(box.Name)))
                check->setChecked(box.Checked);
        }
        if (auto* width = dialog.findChild<QSpinBox*>(QStringLiteral("WidthEdit")))
            width->setValue(options.OutputWidth);
        const QList<QRadioButton*> items = dialog.findChildren<QRadioButton*>();
        // The rule is the index of the button, so 2 checks the third. A rule outside the list,
        // such as -1, leaves the selection alone, as does the notes dialog, where the list is
        // empty.
        if (options.TieRule >= 0 && options.TieRule < items.size())
            items[options.TieRule]->setChecked(true);
        ClickOk(dialog);
    };
    Command("NotesOptions").trigger();
    Command("RunOptions").trigger();
    dialogs.PlayDialog = played;
}

void TWindowTest::ClickTab(int page) {
    QTabBar* bar = Pages().tabBar();
    // A real click goes through the tab bar, so a disabled page stays closed, which
    // setCurrentIndex() would not show.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

void TWindowTest::OpenRunMenu() {
    auto& run = Found<QMenu>(Window(), "Run1");
    // popup() returns at once, unlike exec(), and emits aboutToShow, so whatever is connected to
    // that signal runs before the menu is hidden again.
    run.popup(Window().mapToGlobal(QPoint(0, 0)));
    run.hide();
}

// Row and column count from 1 here and from 0 in item(): cell 1, 1 is item(0, 0). GridRow makes no
// such shift.
void TWindowTest::EditCell(TStringGrid& grid, int row, int column, const QString& text) {
    grid.item(row - 1, column - 1)->setText(text);
}

QStringList TWindowTest::GridRow(const TStringGrid& grid, int row, int columns) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells.append(grid.cellText(row, column));
    return cells;
}

// Runs the core on a state of its own, borrowing only the window's code table, weights and run
// options. Differing notes therefore point to the window's handling. The table must be in place
// before CaptureAbbreviations gets the state.
std::vector<std::string> TWindowTest::CoreNotesLines(const std::string& text1,
                                                     const std::string& text2) {
    varnik::TAnalysisState state;
    EXPECT_TRUE(varnik::OpenFilePair(state, varnik::TLineList::FromText(text1),
                                     varnik::TLineList::FromText(text2)));
    const varnik::TAnalysisState& shown = Window().AnalysisState();
    state.CodeTable = shown.CodeTable; // the abbreviations as edited in the window
    varnik::CaptureAbbreviations(state);
    varnik::TNotesLines notes;
    varnik::RunAlignment(state, shown.DistanceWeights, Window().OptionsForRun(), notes);
    return notes.Lines;
}

void TWindowTest::SaveReport(const QString& folder) {
    dialogs.FileAnswers = {folder};
    // The spy exists before the command is triggered, so a signal sent during trigger() is counted
    // too.
    QSignalSpy done(&Window(), &TVarnikF::agreementReportDone);
    Command("SaveAgreementReport").trigger();
    ASSERT_TRUE(Window().SavingReport() || done.count() == 1);
    // The count is checked first because wait() waits for a further signal: had the only one
    // already come, it would sit out its two minutes and fail.
    ASSERT_TRUE(done.count() == 1 || done.wait(120000));
    EXPECT_FALSE(Window().SavingReport());
}

void ExpectSameFiles(const std::map<QString, QByteArray>& fromWindow,
                     const std::map<QString, QByteArray>& fromCli) {
    // Guards against a comparison that passes because nothing was written. Equal sizes, with each
    // name from the command line found in the window's map, mean that the two sets of names are
    // the same.
    EXPECT_GT(fromCli.size(), 1u);
    EXPECT_EQ(fromWindow.size(), fromCli.size());
    for (const auto& [name, bytes] : fromCli) {
        EXPECT_TRUE(fromWindow.count(name) && fromWindow.at(name) == bytes)
            << name.toStdString() << " differs";
    }
}

// On day 1 both observers use the same codes at slightly different times; on day 2 the second code
// differs, Groom against Play.
QStringList TWindowTest::WriteTwoDayTables() {
    const std::string header = "session,observer,onset,code\n";
    return {
        WriteFile(QStringLiteral("day1.csv"), header +
                                                  "day 1,Ana,0.5,Approach\nday 1,Ana,2.25,Groom\n"
                                                  "day 1,Ben,0.75,Approach\nday 1,Ben,3,Groom\n"),
        WriteFile(QStringLiteral("day2.csv"), header + "day 2,Ana,1,Rest\nday 2,Ana,4,Groom\n"
                                                       "day 2,Ben,1.5,Rest\nday 2,Ben,4.5,Play\n")};
}

// Keys are bare file names, so two folders can be compared directly. Subfolders are left out.
std::map<QString, QByteArray> FolderFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = file.readAll();
    }
    return files;
}

#pragma once
// A main window on the offscreen platform with scripted dialogs, an empty settings store
// before it starts, and event files written into a temporary folder for it to open. Tests
// drive the window as the user does, through its menus and dialogs, and look at it through
// its accessors and its components found by name.

#include "core/state/AnalysisOptions.h"
#include "tests/ui/support/ScriptedDialogs.h"
#include "tests/ui/support/StoreFixture.h"
#include "ui/StringGrid.h"
#include "ui/VarnikF.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QTabWidget;
class QTextEdit;

// Two codes X and Y, one session of two segments.
inline constexpr const char* PairXY1 = "Event X Y ;\n X Y X ; Y Y /\n";
inline constexpr const char* PairXY2 = "Event Y X ;\n X X ; Y X Y /\n";

class TWindowTest : public StoreTest {
protected:
    void SetUp() override;
    // Every file dialog and question a test brings up has its answer scripted.
    void TearDown() override;

    // The window, created over WindowDialogs() and shown at its first use: what a test puts
    // into the store before then is what the window reads at start.
    TVarnikF& Window();
    // The dialogs the window is created with: the scripted ones, or a test's own over them.
    virtual TDialogs& WindowDialogs() { return dialogs; }
    // A new window with new dialogs in place of the old ones, whose close sequence is skipped.
    void RestartWindow();

    // The window's component of that name; a menu stands for its menu-bar entry.
    QAction& Command(const char* name);
    QTabWidget& Pages();
    TStringGrid& Grid(const char* name);
    QTextEdit& Notes();
    int ShownPage();
    // The Weights and Run menus and the pages are available, as after an accepted pair.
    bool PairAvailable();

    // Writes text into a file of the temporary folder; returns its path.
    QString WriteFile(const QString& name, const std::string& text);
    QString FilePath(const char* name) const;
    // Two tidy tables of a day each, of the observers Ana and Ben; returns their paths.
    QStringList WriteTwoDayTables();
    // Answers the two open dialogs with the given texts and runs Open 1st QVF file.
    void OpenPair(const std::string& text1, const std::string& text2);
    // Answers them with the sample pair in examples/.
    void OpenExamplePair();
    // Opens a pair of the golden cases and aligns it, as File, Open 1st QVF file, opening
    // the Run menu and Run, Align events do; no error may show.
    void OpenAndRun();
    // Run, Align events after opening the Run menu.
    void AlignEvents();
    // File, Save agreement report… into folder, waiting for the worker to end.
    void SaveReport(const QString& folder);
    // Sets the five options through Run, Notes Options and Run, Run Options, each confirmed
    // with OK.
    void SetOptions(const TOptionSettings& options);
    // A user's click on page's tab.
    void ClickTab(int page);
    // Opens the Run menu as the user does, and closes it again.
    void OpenRunMenu();
    // Types text into cell (row, column) of grid as the user's edit.
    static void EditCell(TStringGrid& grid, int row, int column, const QString& text);
    // Cells (row, 0..columns-1) of grid.
    static QStringList GridRow(const TStringGrid& grid, int row, int columns);
    // The Notes lines that the core writes for the files the window has open, with the
    // window's options and weights.
    std::vector<std::string> CoreNotesLines(const std::string& text1, const std::string& text2);

    QTemporaryDir folder;
    TScriptedDialogs dialogs;

private:
    std::unique_ptr<TVarnikF> window_;
};

std::string ReadExample(const char* name);

// The files of a folder by name, with their bytes.
std::map<QString, QByteArray> FolderFiles(const QString& folder);

// The window's report files are the command line's, every one of them byte for byte.
void ExpectSameFiles(const std::map<QString, QByteArray>& fromWindow,
                     const std::map<QString, QByteArray>& fromCli);

// Presses the OK button of an option dialog.
void ClickOk(QDialog& dialog);

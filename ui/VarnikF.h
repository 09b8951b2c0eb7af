#pragma once
// The main window VarnikF: three pages (Define, Weights, Notes), the main menu, the Notes'
// pop-up menu and the two-panel status bar. It owns the analysis state, the six settings and
// the Notes for the whole life of the program. Its slots are the menu commands; each is a
// few lines that call the core and the small ui/ helpers, and each ends in the default error
// handler when it stops on an error. Every component carries its name as its objectName.

#include "AnalysisOptions.h"
#include "AnalysisState.h"
#include "Dialogs.h"
#include "NotesView.h"
#include "StepOutcome.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class TStringGrid;

class TVarnikF : public QMainWindow {
    Q_OBJECT

public:
    // Pages of PageControl1.
    enum TPage { PageDefine = 0, PageWeights = 1, PageNotes = 2 };

    // dialogs must outlive the window. FormCreate runs here.
    explicit TVarnikF(TDialogs& dialogs, QWidget* parent = nullptr);

    // The settings (read at FormCreate, written at FormClose, changed by the option dialogs).
    QString DataDirectory;
    bool ShowAlign = false;
    bool ShowDLPMatrices = false;
    bool ShowKappaTable = false;
    int OutputWidth = 80;
    int TieRule = 0;
    // Set by the Notes writers when a matrix or an alignment display was written; cleared
    // only when the Notes have really been saved.
    bool NotesChanged = false;

    varnik::TAnalysisState State;

    // Components.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* OpenQVFone = nullptr;
    QAction* OpenQVFtwo = nullptr;
    QAction* SaveNotesFile = nullptr;
    QAction* Exit = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* SelectAll2 = nullptr;
    QAction* Clear2 = nullptr;
    QMenu* Weight1 = nullptr;
    QAction* I1 = nullptr;
    QAction* Distance111 = nullptr;
    QAction* Distance112 = nullptr;
    QAction* Distance113 = nullptr;
    QMenu* Run1 = nullptr;
    QAction* AlighWithDistance = nullptr;
    QAction* RunOptions = nullptr;
    QAction* NotesOptions = nullptr;
    QAction* About = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabDefine = nullptr;
    QLabel* PanelDefine = nullptr;
    TStringGrid* GridCodes = nullptr;
    QWidget* TabDistance = nullptr;
    QLabel* PanelCountTop = nullptr;
    TStringGrid* GridDistance = nullptr;
    QWidget* TabNotes = nullptr;
    QTextEdit* Output = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Clear1 = nullptr;
    // The open dialog for both event files and the Notes' save dialog, as last shown.
    TFileDialogSetup OpenDialogQvf;
    TFileDialogSetup SaveDialogNotes;

    // Text of status bar panel 0 (first file) or 1 (second file).
    QString StatusPanelText(int panel) const;
    // The options the analysis runs with, from the settings above.
    varnik::TAnalysisOptions AnalysisOptions() const;
    // The Notes as their lines.
    std::vector<std::string> NotesLines() const;

public slots:
    void OpenQVFoneClick();
    void OpenQVFtwoClick();
    void SaveNotesFileClick();
    void ExitClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    void Clear1Click();
    void Distance110Click();
    void Distance111Click();
    void Distance112Click();
    void Distance113Click();
    void Run1Click();
    void AlighWithDistanceClick();
    void RunOptionsClick();
    void NotesOptionsClick();
    void AboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Watches PageControl1 and its tab bar for the user's page changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The moments at which the workflow's commands change state; SetWorkflowState owns the
    // enabling rules.
    enum class TWorkflowMoment { StartUp, FirstFileAccepted, SecondOpenBegins, BothFilesAccepted };
    // Who is changing the page at the moment.
    enum class TPageChange { Unforeseen, ByProgram, ByUserAnnounced };

    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void PageControl1Changing(int pageBeingLeft);

    void CreateComponents();
    void CreateMainMenu();
    void CreatePopupMenu();
    void CreatePages();
    void CreateStatusBar();
    void CreateFileDialogs();
    QAction* AddCommand(QMenu& menu, const char* name, const QString& caption,
                        void (TVarnikF::*handler)());

    void SetWorkflowState(TWorkflowMoment moment);
    void AttachPopupMenu();
    bool OpenEventFile(int f);
    void OpenSecondFile();
    void ApplyPreset(int preset);
    bool SaveNotes();
    void ShowPageByProgram(int page);
    void WatchUserPageChanges();
    int PageChosenByMouse(const QMouseEvent& event) const;
    int PageChosenByKey(const QObject* watched, const QKeyEvent& event) const;
    int NeighbourPage(int step, bool wrap) const;
    void ChangePageByUser(int page);
    void SwitchPage(int page, TPageChange change);
    void PageChanged(int page);
    bool ShowInputRoadOutcome(const varnik::TStepOutcome& outcome);
    // Runs a command's body: flushes its Notes lines, and shows an error that stops it in the
    // default error handler's box. True when the body ran to its end.
    bool RunCommand(const std::function<void()>& body);

    TDialogs& dialogs_;
    std::unique_ptr<TNotesView> notes_; // the Notes sink of every command, over Output
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    QProgressBar* runProgress_ = nullptr;
    int shownPage_ = PageDefine;
    TPageChange pageChange_ = TPageChange::Unforeseen;
};

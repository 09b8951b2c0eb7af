#pragma once
// The main window VarnikF: three pages (Define, Weights, Notes), the main menu, the Notes'
// pop-up menu and the two-panel status bar. It owns the analysis state, the six settings (the
// analysis options and the data directory) and the Notes for the whole life of the program.
// Its slots are the menu commands; each is a few lines that call the core and the small ui/
// helpers, and each ends in the default error handler when it stops on an error. Its
// components are its own: every one carries its name as its objectName, which is how tests
// (and nothing else) find them.

#include "core/base/StepOutcome.h"
#include "core/state/AnalysisState.h"
#include "ui/Dialogs.h"
#include "ui/NotesView.h"
#include "ui/OptionSettings.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class TStringGrid;
class TUserPageChanges;

class TVarnikF : public QMainWindow {
    Q_OBJECT

public:
    // Pages of PageControl1.
    enum TPage { PageDefine = 0, PageWeights = 1, PageNotes = 2 };

    // dialogs must outlive the window. FormCreate runs here.
    explicit TVarnikF(TDialogs& dialogs, QWidget* parent = nullptr);

    // Text of status bar panel 0 (first file) or 1 (second file).
    QString StatusPanelText(int panel) const;
    // The five options as the settings keep them.
    TOptionSettings AnalysisOptions() const { return options_; }
    // The options a run uses: the settings' five, with the user's decimal separator.
    // RangeError when the stored tie rule names no rule.
    varnik::TAnalysisOptions OptionsForRun() const;
    // The data directory as read from the settings; written back at the close.
    const QString& DataDirectory() const { return dataDirectory_; }
    // Set by the Notes writers when a matrix or an alignment display was written; cleared
    // only when the Notes have really been saved.
    bool NotesChanged() const { return notesChanged_; }
    const varnik::TAnalysisState& AnalysisState() const { return state_; }
    // The Notes as their lines.
    std::vector<std::string> NotesLines() const;
    // File, Open 1st QVF file can be chosen at the moment (files dropped onto the window
    // open through it).
    bool FirstOpenAvailable() const;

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

private:
    // The moments at which the workflow's commands change state; SetWorkflowState owns the
    // enabling rules.
    enum class TWorkflowMoment { StartUp, FirstFileAccepted, SecondOpenBegins, BothFilesAccepted };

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
    void FocusShownPage();
    void ApplyPreset(varnik::TWeightPreset preset);
    bool SaveNotes();
    bool ShowInputRoadOutcome(const varnik::TStepOutcome& outcome);
    // Runs a command's body: flushes its Notes lines, and shows an error that stops it in the
    // default error handler's box. True when the body ran to its end.
    bool RunCommand(const std::function<void()>& body);

    // The settings (read at FormCreate, written at FormClose; the options changed by the
    // option dialogs).
    QString dataDirectory_;
    TOptionSettings options_;
    bool notesChanged_ = false;
    varnik::TAnalysisState state_;

    // Components, each under its own name.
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

    TDialogs& dialogs_;
    std::unique_ptr<TNotesView> notes_;       // the Notes sink of every command, over Output
    TUserPageChanges* pageChanges_ = nullptr; // owned by PageControl1
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    QProgressBar* runProgress_ = nullptr;
};

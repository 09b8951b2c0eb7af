#pragma once
// The main window VarnikF: three pages (Define, Weights, Notes), the main menu, the Notes'
// pop-up menu and the two-panel status bar. It owns the analysis state, the six settings (the
// analysis options and the data directory) and the Notes for the whole life of the program.
// Its slots are the menu commands; each is a few lines that call the core and the small ui/
// helpers, and each ends in the default error handler when it stops on an error.
//
// The members are named for what they do. Every component carries the window's own component
// name as its objectName, which is how tests and the accessibility walk find it:
//
//   object name                     member / slot
//   MainMenu1, File1, Edit1         menuBar_, fileMenu_, editMenu_
//   Weight1, Run1                   weightsMenu_, runMenu_
//   OpenQVFone, OpenQVFtwo          openFirst_, openSecond_ (OpenQVFoneClick, OpenQVFtwoClick)
//   I1, Distance111..Distance113    WeightPresetClick(0..3)
//   Run1 opening (Run1Click)        ShowNotesAndCaptureAbbreviations
//   AlighWithDistance               AlignEventsClick
//   Cut2..Clear2, Cut1..Clear1      CutNotesClick, CopyNotesClick, PasteNotesClick,
//                                   SelectAllNotesClick, ClearNotesClick (Cut1Click..Clear1Click)
//   PageControl1                    pages_ (PageControl1Changing)
//   GridCodes, GridDistance         codeGrid_, weightsGrid_
//   Output, PopupMenu1              notesEdit_, notesPopup_
//   StatusBar1                      statusBar_
//   OpenDialogQvf, SaveDialogNotes  openDialog_, notesSaveDialog_
//
// The window's own additions come after the designed menu items: File, "Save agreement
// report…" (SaveAgreementReport), File, "Check files…" (CheckFiles) and File, "Open study…"
// (OpenStudy).

#include "core/base/StepOutcome.h"
#include "core/run/PairAnalysis.h"
#include "core/state/AnalysisState.h"
#include "ui/BatchStudy.h"
#include "ui/Dialogs.h"
#include "ui/NotesView.h"
#include "ui/OptionSettings.h"
#include "ui/ReportSaving.h"
#include "ui/SettingsStore.h"
#include "ui/TimedStudy.h"
#include "ui/WindowTeam.h"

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
class QToolButton;
class QTabWidget;
class QTextEdit;

namespace varnik::ui {

class TStringGrid;
class TStudyFigures;
class TUserPageChanges;

class TVarnikF : public QMainWindow {
    Q_OBJECT

public:
    // Pages of PageControl1.
    enum TPage { PageDefine = 0, PageWeights = 1, PageNotes = 2 };

    // dialogs must outlive the window. FormCreate runs here.
    explicit TVarnikF(TDialogs& dialogs, QWidget* parent = nullptr);
    // An agreement report being saved is cancelled, and its worker waited for.
    ~TVarnikF() override;

    // Text of status bar panel 0 (first file) or 1 (second file).
    QString StatusPanelText(int panel) const;
    // The five options as the settings keep them.
    TOptionSettings AnalysisOptions() const { return options_; }
    // The options a run uses: the settings' five, with the user's decimal separator.
    // RangeError when the stored tie rule names no rule.
    varnik::TAnalysisOptions OptionsForRun() const;
    // The hint after the panels ("" when none shows).
    QString StatusHint() const;
    // How a saved agreement report draws its interval and its chance baseline.
    const TReportSettings& ReportSettings() const { return reportSettings_; }
    // The options the agreement report of the last run is saved with: the run's, and the
    // interval and baseline of the report settings.
    varnik::TPairReportOptions ReportOptions() const;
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
    // An agreement report is being written.
    bool SavingReport() const { return reportSaving_ != nullptr; }
    // A study is running in its worker.
    bool RunningStudy() const { return studyRunning_ != nullptr; }
    // Opens paths as File, Open study… opens the files chosen: the choice of what to compare,
    // then the run in its worker (files dropped or given on the command line open here). One
    // batch manifest runs its pairs.
    void OpenStudyFiles(const QStringList& paths);

signals:
    // A save of the agreement report has ended: written, cancelled or failed.
    void agreementReportDone();
    // A study's run has ended: its figures shown, cancelled or failed.
    void studyRunDone();

public slots:
    void OpenQVFoneClick();
    void OpenQVFtwoClick();
    void SaveNotesFileClick();
    void ExitClick();
    void SaveAgreementReportClick();
    void CheckFilesClick();
    void OpenStudyClick();
    void CancelReportClick();
    void CutNotesClick();
    void CopyNotesClick();
    void PasteNotesClick();
    void SelectAllNotesClick();
    void ClearNotesClick();
    void WeightPresetClick(int preset);
    void ShowNotesAndCaptureAbbreviations();
    void AlignEventsClick();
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
    void CreateWindowCommands();
    void CreatePopupMenu();
    void CreatePages();
    void CreateStatusBar();
    void CreateFileDialogs();
    QAction* AddCommand(QMenu& menu, const char* name, const QString& caption,
                        void (TVarnikF::*handler)());

    void SetWorkflowState(TWorkflowMoment moment);
    void AttachPopupMenu();
    bool OpenEventFile(int f);
    // True when the pair was accepted.
    bool OpenSecondFile();
    // After an open command: a refused pair points at File, Check files.
    void HintAtRefusal(bool pairRefused);
    void FocusShownPage();
    void ApplyPreset(varnik::TWeightPreset preset);
    bool SaveNotes();
    bool ShowInputRoadOutcome(const varnik::TStepOutcome& outcome);
    // Runs a command's body: flushes its Notes lines, and shows an error that stops it in the
    // default error handler's box. True when the body ran to its end.
    bool RunCommand(const std::function<void()>& body);

    // The last run, kept for its agreement report once it has written its kappa line.
    void ForgetLastRun();
    // The files open in the window are an accepted pair.
    bool PairAccepted() const;
    // The status bar's hint after the panels; "" hides it.
    void SetStatusHint(const QString& text);
    void KeepLastRun(varnik::TRunResult results);
    void ReportSavingFinished(TReportSaving::TOutcome outcome, const QString& error);
    void ShowReportProgress(bool shown);
    // The save of the last study's report into folder.
    std::unique_ptr<TReportSaving> StudyReportSaving(const std::string& folder) const;
    void StartStudyRun(std::shared_ptr<TWindowStudy> study);
    void StartStudyWorker(TReportSaving::TWork work,
                          void (TVarnikF::*finished)(TReportSaving::TOutcome, const QString&));
    bool EndStudyWorker(TReportSaving::TOutcome outcome, const QString& error);
    void ShowStudyProgress(bool shown);
    void StudyRunFinished(TReportSaving::TOutcome outcome, const QString& error);
    // A batch manifest: its pairs run in the worker, as varnik-cli batch runs them.
    void OpenBatchManifest(const QString& path);
    void BatchRunFinished(TReportSaving::TOutcome outcome, const QString& error);
    std::unique_ptr<TReportSaving> BatchReportSaving(const std::string& folder);
    // What the worker tells of a batch's pairs, shown on the busy bar.
    TBatchProgress BatchProgressBar(std::size_t total);
    // A study's or a batch's report can be saved.
    bool HasStudyReport() const {
        return lastStudy_ != nullptr || lastBatch_ != nullptr || lastTeam_ != nullptr;
    }
    // Three or more event files: a team study in the worker, as varnik-cli runs them.
    void OpenTeam(const QStringList& paths);
    void TeamRunFinished(TReportSaving::TOutcome outcome, const QString& error);
    std::unique_ptr<TReportSaving> TeamReportSaving(const std::string& folder) const;
    // The files to check: those last chosen in the open dialogs, else the user's choice.
    QStringList FilesToCheck();

    // The settings (read at FormCreate, written at FormClose; the options changed by the
    // option dialogs).
    QString dataDirectory_;
    TOptionSettings options_;
    TReportSettings reportSettings_;
    bool notesChanged_ = false;
    // The pair from open to report; its analysis state is the grids' and the Notes'.
    varnik::TPairAnalysis pair_;
    varnik::TAnalysisState& state_ = pair_.State();
    // The files last chosen in the open dialogs (empty: none), and those of the accepted pair.
    QString chosenFiles_[2];
    QString pairFiles_[2];
    bool fileChosen_ = false; // in the open command under way
    // The weight preset last applied; the report names it beside the weights used.
    varnik::TWeightPreset lastPreset_ = varnik::TWeightPreset::InsertDelete2Substitute1;
    // The timed study last opened, for its report; a run of a pair replaces it, and it them.
    std::shared_ptr<const TWindowStudy> lastStudy_;
    std::unique_ptr<TReportSaving> reportSaving_;
    // The page of the report being saved: a pair's or a study's report.html, a batch's
    // index.html.
    static constexpr const char* PairPage = "report.html";
    static constexpr const char* BatchPage = "index.html";
    QString savedPage_ = QLatin1String(PairPage);
    // The study being run (the same worker as a report's save), and what it runs.
    std::unique_ptr<TReportSaving> studyRunning_;
    std::shared_ptr<TWindowStudy> runningStudy_;
    // The batch study last run, for its report, and the one running; as the timed study's.
    std::shared_ptr<const TWindowBatch> lastBatch_;
    std::shared_ptr<TWindowBatch> runningBatch_;
    // The team study last run, for its report, and the one running.
    std::shared_ptr<const TWindowTeam> lastTeam_;
    std::shared_ptr<TWindowTeam> runningTeam_;

    // Components.
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* openFirst_ = nullptr;
    QAction* openSecond_ = nullptr;
    QAction* saveReport_ = nullptr;
    QAction* openStudy_ = nullptr; // greyed while a study runs
    QMenu* editMenu_ = nullptr;
    QMenu* weightsMenu_ = nullptr;
    QMenu* runMenu_ = nullptr;
    QTabWidget* pages_ = nullptr;
    TStringGrid* codeGrid_ = nullptr;
    TStringGrid* weightsGrid_ = nullptr;
    QTextEdit* notesEdit_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QMenu* notesPopup_ = nullptr;
    // The open dialog for both event files and the Notes' save dialog, as last shown; the
    // report's folder dialog and the check's open dialog.
    TFileDialogSetup openDialog_;
    TFileDialogSetup notesSaveDialog_;
    TFileDialogSetup reportFolderDialog_;
    TFileDialogSetup checkDialog_;
    TFileDialogSetup studyDialog_;

    TDialogs& dialogs_;
    std::unique_ptr<TNotesView> notes_;       // the Notes sink of every command, over Output
    TUserPageChanges* pageChanges_ = nullptr; // owned by PageControl1
    QLabel* statusPanels_[2] = {nullptr, nullptr};
    QLabel* statusHint_ = nullptr;
    QProgressBar* runProgress_ = nullptr;
    QProgressBar* reportProgress_ = nullptr;
    QToolButton* cancelReport_ = nullptr;
    TStudyFigures* studyFigures_ = nullptr;
};

} // namespace varnik::ui

#include "ui/VarnikF.h"

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/check/CodeMatch.h"
#include "core/check/FileCheck.h"
#include "core/check/ProblemCheck.h"
#include "core/input/EventFile.h"
#include "core/io/RtfWriter.h"
#include "core/run/AlignmentRun.h"
#include "report/TeamText.h"
#include "ui/AboutVarnik.h"
#include "ui/CheckFilesDialog.h"
#include "ui/CodeTableGrid.h"
#include "ui/ErrorHandler.h"
#include "ui/NotesOpts.h"
#include "ui/RunOpts.h"
#include "ui/RunProgress.h"
#include "ui/SettingsStore.h"
#include "ui/StringGrid.h"
#include "ui/StudyChooser.h"
#include "ui/StudyFigures.h"
#include "ui/UserPageChanges.h"
#include "ui/WeightsGrid.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace varnik::ui {

namespace {

const QString MessageCaption = QStringLiteral("Error");
const QString CheckFilesHint = QStringLiteral("File, Check files\u2026 lists every problem.");

std::string LocalPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// A report written in one piece: not begun once cancelled.
std::unique_ptr<TReportSaving> OneStepSaving(std::function<void()> write,
                                             const std::string& folder) {
    return std::make_unique<TReportSaving>(
        [write = std::move(write)](const std::atomic<bool>& cancelled) {
            if (cancelled)
                return false;
            write();
            return true;
        },
        folder);
}

} // namespace

TVarnikF::TVarnikF(TDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
    CreateComponents();
    notes_ = std::make_unique<TNotesView>(*notesEdit_, notesChanged_);
    pageChanges_ = new TUserPageChanges(
        *pages_, [this](int pageBeingLeft) { PageControl1Changing(pageBeingLeft); });
    FormCreate();
}

TVarnikF::~TVarnikF() = default;

void TVarnikF::FormCreate() {
    const TVarnikSettings settings = ReadVarnikSettings();
    dataDirectory_ = settings.DataDirectory;
    options_ = settings.Options;
    reportSettings_ = ReadReportSettings();
    SetWorkflowState(TWorkflowMoment::StartUp);
    notesChanged_ = false;
    AttachPopupMenu();
    // The analysis state's five lists exist, empty, with state_.
}

void TVarnikF::SetWorkflowState(TWorkflowMoment moment) {
    switch (moment) {
    case TWorkflowMoment::StartUp:
        openSecond_->setEnabled(false);
        weightsMenu_->menuAction()->setEnabled(false);
        runMenu_->menuAction()->setEnabled(false);
        pages_->setEnabled(false);
        break;
    case TWorkflowMoment::FirstFileAccepted:
        openSecond_->setEnabled(true);
        openFirst_->setEnabled(false);
        break;
    case TWorkflowMoment::SecondOpenBegins:
        openFirst_->setEnabled(true);
        break;
    case TWorkflowMoment::BothFilesAccepted:
        pages_->setEnabled(true);
        weightsMenu_->menuAction()->setEnabled(true);
        runMenu_->menuAction()->setEnabled(true);
        break;
    }
}

void TVarnikF::AttachPopupMenu() {
    notesEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(notesEdit_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // A scroll area reports the position in its viewport's coordinates.
        notesPopup_->popup(notesEdit_->viewport()->mapToGlobal(position));
    });
}

QString TVarnikF::StatusPanelText(int panel) const {
    return statusPanels_[panel]->text();
}

varnik::TAnalysisOptions TVarnikF::OptionsForRun() const {
    return RunOptionsFrom(options_, QLocale().decimalPoint().toStdString());
}

std::vector<std::string> TVarnikF::NotesLines() const {
    return ui::NotesLines(*notesEdit_->document());
}

bool TVarnikF::FirstOpenAvailable() const {
    return openFirst_->isEnabled();
}

bool TVarnikF::RunCommand(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        notes_->Flush(); // what was written before the stop stays in the Notes
        ShowDefaultError(dialogs_, this, error);
        return false;
    }
    notes_->Flush();
    return true;
}

// Opening the two files.

void TVarnikF::OpenQVFoneClick() {
    bool accepted = false;
    fileChosen_ = false;
    RunCommand([this, &accepted] {
        openDialog_.Title = QStringLiteral("Open 1st QVF file");
        openDialog_.FileName.clear();
        if (!OpenEventFile(1))
            return;
        SetWorkflowState(TWorkflowMoment::FirstFileAccepted);
        openDialog_.Title = QStringLiteral("Open 2nd QVF file");
        openDialog_.FileName.clear();
        accepted = OpenSecondFile();
    });
    HintAtRefusal(!accepted);
    FocusShownPage();
}

void TVarnikF::OpenQVFtwoClick() {
    bool accepted = false;
    fileChosen_ = false;
    RunCommand([this, &accepted] { accepted = OpenSecondFile(); });
    HintAtRefusal(!accepted);
    FocusShownPage();
}

// The message box has told why; the status bar adds where to see every problem,
// once a file was chosen (a cancelled dialog leaves nothing to check).
void TVarnikF::HintAtRefusal(bool pairRefused) {
    SetStatusHint(pairRefused && fileChosen_ ? CheckFilesHint : QString());
}

QString TVarnikF::StatusHint() const {
    return statusHint_->text();
}

// Once the open dialogs have closed the keyboard needs a place in the window, or the page
// switching keys would go nowhere: the grid of the Define page, or what the shown page holds.
void TVarnikF::FocusShownPage() {
    if (!pages_->isEnabled())
        return;
    QWidget* const pageWidgets[] = {codeGrid_, weightsGrid_, notesEdit_};
    pageWidgets[pages_->currentIndex()]->setFocus(Qt::OtherFocusReason);
}

// The code table is shown as soon as the codes match, so it is on screen when a message of
// the check pass (or its stop at a 26th code) comes.
bool TVarnikF::OpenSecondFile() {
    SetWorkflowState(TWorkflowMoment::SecondOpenBegins);
    pairFiles_[0].clear();
    pairFiles_[1].clear();
    if (!OpenEventFile(2) || !ShowInputRoadOutcome(pair_.MatchCodes()))
        return false;
    ShowCodeTable(*codeGrid_, state_);
    if (!ShowInputRoadOutcome(pair_.CheckBoth()))
        return false;
    SetWorkflowState(TWorkflowMoment::BothFilesAccepted);
    ApplyPreset(varnik::TWeightPreset::InsertDelete2Substitute1);
    pairFiles_[0] = chosenFiles_[0];
    pairFiles_[1] = chosenFiles_[1];
    return true;
}

// File f from the open dialog: false when the dialog was cancelled or the file is no Event
// file, both told with the same message. The status bar names the file before it is read,
// and keeps the name if it is rejected or can't be read.
bool TVarnikF::OpenEventFile(int f) {
    if (!dialogs_.execFileDialog(this, openDialog_))
        return ShowInputRoadOutcome(varnik::TStepOutcome::Reject(varnik::NotEventFileMessage(f)));
    const QFileInfo chosen(openDialog_.FileName);
    // The next open dialog starts where this file was chosen, for this run of the program.
    openDialog_.Directory = chosen.absolutePath();
    statusPanels_[f - 1]->setText(chosen.fileName());
    chosenFiles_[f - 1] = chosen.absoluteFilePath();
    fileChosen_ = true;
    // From here the window holds another pair: the last run's report is not its report.
    ForgetLastRun();
    pairFiles_[0].clear();
    pairFiles_[1].clear();
    if (f == 1)
        chosenFiles_[1].clear(); // a new pair begins
    varnik::TLineList lines = varnik::LoadEventLines(LocalPath(openDialog_.FileName));
    return ShowInputRoadOutcome(pair_.OpenFile(f, std::move(lines)));
}

// The input road's own messages ("Undefined code in file 1", ...): an "Error" box each.
bool TVarnikF::ShowInputRoadOutcome(const varnik::TStepOutcome& outcome) {
    for (const std::string& message : outcome.Messages)
        dialogs_.showError(this, MessageCaption, QString::fromStdString(message));
    return outcome.Accepted();
}

// The code table and the weights.

void TVarnikF::ApplyPreset(varnik::TWeightPreset preset) {
    pair_.ApplyPreset(preset);
    ShowWeights(*weightsGrid_, state_.DistanceWeights, state_.CodeCount);
    lastPreset_ = preset;
}

void TVarnikF::WeightPresetClick(int preset) {
    RunCommand([this, preset] { ApplyPreset(*varnik::WeightPresetFromNumber(preset)); });
}

// Page changes: TUserPageChanges announces the user's, before they take effect.

void TVarnikF::PageControl1Changing(int pageBeingLeft) {
    if (pageBeingLeft != PageDefine)
        return;
    RunCommand(
        [this] { RebuildWeightsGrid(*weightsGrid_, state_.CodeLists[0], state_.CodeCount); });
}

// The Run menu.

void TVarnikF::ShowNotesAndCaptureAbbreviations() {
    RunCommand([this] {
        if (pages_->currentIndex() != PageNotes)
            pageChanges_->ShowPage(PageNotes);
        pair_.CaptureAbbreviations();
    });
}

void TVarnikF::AlignEventsClick() {
    ForgetLastRun();
    RunCommand([this] {
        ReadWeights(*weightsGrid_, state_.DistanceWeights, state_.CodeCount);
        TRunFeedback progress(*runProgress_, *notes_);
        varnik::TRunResult results;
        results.KeepColumns = true; // for the report's page
        pair_.Align(OptionsForRun(), *notes_, &results, &progress);
        progress.Finish();
        // A refused pair has no files to report on, as varnik-cli --report-dir refuses it.
        if (PairAccepted())
            KeepLastRun(std::move(results));
    });
}

void TVarnikF::RunOptionsClick() {
    RunCommand([this] {
        TRunOpts dialog(this, options_, reportSettings_);
        if (dialogs_.execDialog(dialog) == QDialog::Accepted) {
            options_ = dialog.options();
            reportSettings_ = dialog.reportSettings();
        }
    });
}

void TVarnikF::NotesOptionsClick() {
    RunCommand([this] {
        TNotesOpts dialog(this, options_);
        if (dialog.widthOutOfRange())
            ShowDefaultError(dialogs_, this, varnik::RangeError());
        if (dialogs_.execDialog(dialog) == QDialog::Accepted)
            options_ = dialog.options();
    });
}

// The Notes and the clipboard. None of these touches NotesChanged.

void TVarnikF::CutNotesClick() {
    notesEdit_->cut();
}

void TVarnikF::CopyNotesClick() {
    notesEdit_->copy();
}

void TVarnikF::PasteNotesClick() {
    notesEdit_->paste();
}

void TVarnikF::SelectAllNotesClick() {
    notesEdit_->selectAll();
}

void TVarnikF::ClearNotesClick() {
    notesEdit_->clear();
}

// True when a file was written: only then are the Notes saved.
bool TVarnikF::SaveNotes() {
    if (!dialogs_.execFileDialog(this, notesSaveDialog_))
        return false;
    varnik::WriteFileAtomically(LocalPath(notesSaveDialog_.FileName),
                                varnik::NotesToRtf(NotesLines()));
    notesChanged_ = false;
    return true;
}

void TVarnikF::SaveNotesFileClick() {
    RunCommand([this] { SaveNotes(); });
}

// About and the close sequence.

void TVarnikF::AboutClick() {
    RunCommand([this] {
        TAboutVarnik dialog(this);
        dialogs_.execDialog(dialog);
    });
}

void TVarnikF::ExitClick() {
    close();
}

void TVarnikF::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Asks about unsaved Notes; false keeps the window open.
bool TVarnikF::FormCloseQuery() {
    if (!notesChanged_)
        return true;
    switch (dialogs_.askYesNoCancel(this, QStringLiteral("Confirm"),
                                    QStringLiteral("Save Notes file?"))) {
    case TDialogs::TAnswer::Yes: {
        bool written = false;
        RunCommand([this, &written] { written = SaveNotes(); });
        return written;
    }
    case TDialogs::TAnswer::No:
        return true;
    case TDialogs::TAnswer::Cancel:
        break;
    }
    return false;
}

// A store that can't be written must not keep the program from closing.
void TVarnikF::FormClose() {
    // A save or a study run under way is cancelled and its worker ended before the window goes.
    reportSaving_.reset();
    studyRunning_.reset();
    WriteVarnikSettings({dataDirectory_, options_});
    WriteReportSettings(reportSettings_);
}

// The agreement report of the last run.

void TVarnikF::ForgetLastRun() {
    pair_.ForgetRun();
    lastStudy_.reset();
    lastBatch_.reset();
    lastTeam_.reset();
    // A study still running would replace what is opened now: it is cancelled, unseen.
    if (studyRunning_) {
        studyRunning_.reset();
        runningStudy_.reset();
        runningBatch_.reset();
        runningTeam_.reset();
        ShowStudyProgress(false);
    }
    studyFigures_->Clear();
    saveReport_->setEnabled(false);
}

// What the report needs of the run is kept now: the weights, the abbreviations and the pair may
// change before the user saves it.
void TVarnikF::KeepLastRun(varnik::TRunResult results) {
    pair_.KeepRun(std::move(results), {LocalPath(pairFiles_[0]), LocalPath(pairFiles_[1])},
                  lastPreset_, OptionsForRun());
    if (pair_.Kept().HasRun())
        saveReport_->setEnabled(!reportSaving_); // one save at a time
}

varnik::TPairReportOptions TVarnikF::ReportOptions() const {
    return pair_.ReportOptions(lastPreset_, OptionsForRun(),
                               {reportSettings_.IntervalLevel, reportSettings_.IntervalReplicates,
                                reportSettings_.IntervalUnit, reportSettings_.BaselineReplicates});
}

void TVarnikF::SaveAgreementReportClick() {
    RunCommand([this] {
        if ((!pair_.Kept().HasRun() && !HasStudyReport()) || reportSaving_)
            return;
        if (!dialogs_.execFileDialog(this, reportFolderDialog_))
            return;
        // The next folder dialog starts where this one ended.
        reportFolderDialog_.Directory = reportFolderDialog_.FileName;
        const std::string folder = LocalPath(reportFolderDialog_.FileName);
        savedPage_ = lastBatch_ ? BatchPage : PairPage;
        reportSaving_ =
            lastTeam_    ? TeamReportSaving(folder)
            : lastBatch_ ? BatchReportSaving(folder)
            : lastStudy_ ? StudyReportSaving(folder)
                         : std::make_unique<TReportSaving>(pair_.Kept().Run, pair_.Kept().NullState,
                                                           ReportOptions(), folder);
        connect(reportSaving_.get(), &TReportSaving::Finished, this,
                &TVarnikF::ReportSavingFinished);
        ShowReportProgress(true);
        reportSaving_->Start();
    });
}

void TVarnikF::CancelReportClick() {
    if (studyRunning_) {
        studyRunning_->Cancel();
        cancelReport_->setEnabled(false);
        SetStatusHint(QStringLiteral("Cancelling the study\u2026"));
        return;
    }
    if (!reportSaving_)
        return;
    reportSaving_->Cancel();
    cancelReport_->setEnabled(false);
    SetStatusHint(QStringLiteral("Cancelling the agreement report\u2026"));
}

bool TVarnikF::PairAccepted() const {
    return !pairFiles_[0].isEmpty() && !pairFiles_[1].isEmpty();
}

void TVarnikF::SetStatusHint(const QString& text) {
    statusHint_->setText(text);
    statusHint_->setVisible(!text.isEmpty());
}

void TVarnikF::ShowReportProgress(bool shown) {
    saveReport_->setEnabled(!shown && (pair_.Kept().HasRun() || HasStudyReport()));
    reportProgress_->setVisible(shown);
    cancelReport_->setVisible(shown);
    cancelReport_->setEnabled(shown);
    SetStatusHint(shown ? QStringLiteral("Saving the agreement report\u2026") : QString());
}

// The report opens in the browser once written; a failure goes to the default error handler.
void TVarnikF::ReportSavingFinished(TReportSaving::TOutcome outcome, const QString& error) {
    const QString folder = QFile::decodeName(reportSaving_->Folder().c_str());
    // Destroyed once this signal has returned: the worker has ended.
    reportSaving_.release()->deleteLater();
    ShowReportProgress(false);
    reportProgress_->setRange(0, 0); // busy again, after a batch's pairs were counted
    const QString page = QDir(folder).absoluteFilePath(savedPage_);
    switch (outcome) {
    case TReportSaving::TOutcome::Written: {
        // Said before the browser is asked, and kept when no browser can show it.
        const QString written = QStringLiteral("Agreement report written to %1").arg(page);
        SetStatusHint(written);
        if (!dialogs_.openInBrowser(QUrl::fromLocalFile(page)))
            SetStatusHint(written + QStringLiteral(" (no browser to show it)"));
        break;
    }
    case TReportSaving::TOutcome::Failed:
        ShowDefaultError(dialogs_, this, std::runtime_error(error.toStdString()));
        break;
    case TReportSaving::TOutcome::Cancelled:
        SetStatusHint(savedPage_ == BatchPage
                          ? QStringLiteral("Agreement report cancelled: the folder holds the "
                                           "reports of the pairs that were done.")
                          : QStringLiteral("Agreement report cancelled: nothing was written."));
        break;
    }
    emit agreementReportDone();
}

// Checking the files.

QStringList TVarnikF::FilesToCheck() {
    QStringList files;
    for (const QString& chosen : chosenFiles_) {
        if (!chosen.isEmpty())
            files.append(chosen);
    }
    if (!files.isEmpty())
        return files;
    const QString titles[] = {QStringLiteral("Check files: 1st file"),
                              QStringLiteral("Check files: 2nd file (Cancel checks one)")};
    for (const QString& title : titles) {
        checkDialog_.Title = title;
        checkDialog_.FileName.clear();
        if (!dialogs_.execFileDialog(this, checkDialog_))
            break;
        files.append(checkDialog_.FileName);
        checkDialog_.Directory = QFileInfo(checkDialog_.FileName).absolutePath();
    }
    return files;
}

void TVarnikF::CheckFilesClick() {
    RunCommand([this] {
        const QStringList files = FilesToCheck();
        if (files.isEmpty())
            return;
        std::vector<varnik::TNamedLines> named;
        for (const QString& file : files)
            named.push_back({LocalPath(file), varnik::LoadEventLines(LocalPath(file))});
        TCheckFilesDialog dialog(
            this, varnik::CheckEventFiles(std::move(named)),
            [this](const QString& path, int line) { return dialogs_.openInEditor(path, line); });
        dialogs_.execDialog(dialog);
    });
}

// A timed study.

// The source is read with the observations, tiers or observers chosen; a source with errors is
// refused with its problems in one box, as varnik-cli timed lists them.
void TVarnikF::OpenStudyClick() {
    if (studyRunning_)
        return;
    studyDialog_.FileName.clear();
    studyDialog_.FileNames.clear();
    if (!dialogs_.execFileDialog(this, studyDialog_))
        return;
    studyDialog_.Directory = QFileInfo(studyDialog_.FileName).absolutePath();
    OpenStudyFiles(studyDialog_.FileNames.isEmpty() ? QStringList{studyDialog_.FileName}
                                                    : studyDialog_.FileNames);
}

void TVarnikF::OpenStudyFiles(const QStringList& paths) {
    RunCommand([this, &paths] {
        if (studyRunning_)
            return;
        if (paths.size() == 1 && IsBatchManifest(paths[0])) {
            OpenBatchManifest(paths[0]);
            return;
        }
        if (IsTeamOfEventFiles(paths)) {
            OpenTeam(paths);
            return;
        }
        TStudyChooser chooser(this, StudyChoicesOf(paths), [this] { RunOptionsClick(); });
        if (dialogs_.execDialog(chooser) != QDialog::Accepted)
            return;
        auto study = std::make_shared<TWindowStudy>();
        for (const QString& path : paths)
            study->Sources.push_back(LocalPath(path));
        study->Imported = sources::ImportSources(study->Sources, chooser.Selectors());
        if (study->Imported.HasErrors()) {
            QStringList lines;
            for (const std::string& line : StudyProblemLines(study->Imported))
                lines.append(QString::fromStdString(line));
            dialogs_.showError(this, MessageCaption, lines.join(QLatin1Char('\n')));
            return;
        }
        std::string refusal;
        if (!SetTeamReference(*study, chooser.Reference(), refusal)) {
            dialogs_.showError(this, MessageCaption, QString::fromStdString(refusal));
            return;
        }
        study->Options = StudyReportOptions(chooser.Tolerance(), OptionsForRun(), reportSettings_);
        if (IsTeamStudy(*study))
            study->Options = TeamReportOptions(study->Options);
        ForgetLastRun();
        StartStudyRun(std::move(study));
    });
}

// The run, its interval and its null in the worker; the window stays usable and Cancel stops
// it within a replicate. A team's bar counts its pairs.
void TVarnikF::StartStudyRun(std::shared_ptr<TWindowStudy> study) {
    runningStudy_ = std::move(study);
    TPairsDone pairsDone;
    if (IsTeamStudy(*runningStudy_))
        pairsDone = BatchProgressBar(TeamPairCount(*runningStudy_));
    StartStudyWorker(
        [study = runningStudy_, pairsDone](const std::atomic<bool>& cancelled) {
            return RunWindowStudy(*study, cancelled, pairsDone);
        },
        &TVarnikF::StudyRunFinished);
}

// Any study's run: work in the worker, then finished on the window's thread.
void TVarnikF::StartStudyWorker(TReportSaving::TWork work,
                                void (TVarnikF::*finished)(TReportSaving::TOutcome,
                                                           const QString&)) {
    studyRunning_ = std::make_unique<TReportSaving>(std::move(work), std::string());
    connect(studyRunning_.get(), &TReportSaving::Finished, this, finished);
    ShowStudyProgress(true);
    studyRunning_->Start();
}

// The worker of a study's run has ended: a failure is shown, a cancel said; true when the run
// is there to show.
bool TVarnikF::EndStudyWorker(TReportSaving::TOutcome outcome, const QString& error) {
    // Destroyed once this signal has returned: the worker has ended.
    studyRunning_.release()->deleteLater();
    ShowStudyProgress(false);
    switch (outcome) {
    case TReportSaving::TOutcome::Written:
        return true;
    case TReportSaving::TOutcome::Failed:
        ShowDefaultError(dialogs_, this, std::runtime_error(error.toStdString()));
        break;
    case TReportSaving::TOutcome::Cancelled:
        SetStatusHint(QStringLiteral("Study cancelled: nothing was run."));
        break;
    }
    return false;
}

// The report's busy bar and Cancel, which a study's run shares (opening a study while a report
// is saved leaves them to the save).
void TVarnikF::ShowStudyProgress(bool shown) {
    const bool busy = shown || reportSaving_ != nullptr;
    openStudy_->setEnabled(!shown);
    reportProgress_->setVisible(busy);
    cancelReport_->setVisible(busy);
    cancelReport_->setEnabled(busy);
    SetStatusHint(shown ? QStringLiteral("Running the study\u2026") : QString());
}

// Its Notes lines go to the Notes page, as a run's do, and its figures beside the pages.
void TVarnikF::StudyRunFinished(TReportSaving::TOutcome outcome, const QString& error) {
    std::shared_ptr<TWindowStudy> study = std::move(runningStudy_);
    reportProgress_->setRange(0, 0); // busy again, after a team's pairs were counted
    if (EndStudyWorker(outcome, error)) {
        RunCommand([this, &study] {
            for (const std::string& line : study->Notes.Lines)
                notes_->AppendLine(line);
            if (study->Notes.NotesChanged)
                notes_->MarkNotesChanged();
            pages_->setCurrentIndex(PageNotes);
            if (StudyKappaUndefined(*study))
                throw FloatError::Invalid();
            lastStudy_ = study;
            studyFigures_->ShowStudy(*study);
            saveReport_->setEnabled(!reportSaving_);
        });
    }
    emit studyRunDone();
}

std::unique_ptr<TReportSaving> TVarnikF::StudyReportSaving(const std::string& folder) const {
    return OneStepSaving([study = lastStudy_, folder] { WriteStudyReport(*study, folder); },
                         folder);
}

// A batch study.

// The manifest is read whole first: a malformed one is refused with its reason, as varnik-cli
// batch refuses it, and nothing runs.
void TVarnikF::OpenBatchManifest(const QString& path) {
    auto study = std::make_shared<TWindowBatch>();
    study->Manifest = LocalPath(path);
    try {
        study->Plan = ReadManifest(study->Manifest);
    } catch (const StudyError& error) {
        dialogs_.showError(this, MessageCaption, QString::fromStdString(error.what()));
        return;
    }
    study->Options = BatchRunOptions(lastPreset_, OptionsForRun(), reportSettings_);
    ForgetLastRun();
    runningBatch_ = std::move(study);
    StartStudyWorker(
        [study = runningBatch_, progress = BatchProgressBar(runningBatch_->Plan.Pairs.size())](
            const std::atomic<bool>& cancelled) {
            return RunWindowBatch(*study, cancelled, progress);
        },
        &TVarnikF::BatchRunFinished);
}

// Posted to the bar's own thread; dropped once the bar is gone.
TBatchProgress TVarnikF::BatchProgressBar(std::size_t total) {
    QProgressBar* bar = reportProgress_;
    return [bar, total](std::size_t done) {
        QMetaObject::invokeMethod(
            bar,
            [bar, total, done] {
                bar->setRange(0, static_cast<int>(total));
                bar->setValue(static_cast<int>(done));
            },
            Qt::QueuedConnection);
    };
}

void TVarnikF::BatchRunFinished(TReportSaving::TOutcome outcome, const QString& error) {
    std::shared_ptr<TWindowBatch> study = std::move(runningBatch_);
    reportProgress_->setRange(0, 0); // busy again, for the next save
    if (EndStudyWorker(outcome, error)) {
        lastBatch_ = study;
        studyFigures_->ShowBatch(*study);
        saveReport_->setEnabled(!reportSaving_);
    }
    emit studyRunDone();
}

std::unique_ptr<TReportSaving> TVarnikF::BatchReportSaving(const std::string& folder) {
    return std::make_unique<TReportSaving>(
        [study = lastBatch_, folder, progress = BatchProgressBar(lastBatch_->Plan.Pairs.size())](
            const std::atomic<bool>& cancelled) {
            return WriteBatchReport(*study, folder, cancelled, progress);
        },
        folder);
}

// A team study.

void TVarnikF::OpenTeam(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths)
        files.push_back(LocalPath(path));
    auto team = std::make_shared<TWindowTeam>();
    std::string refusal;
    if (!MakeWindowTeam(files, lastPreset_, OptionsForRun(), reportSettings_, *team, refusal)) {
        dialogs_.showError(this, MessageCaption, QString::fromStdString(refusal));
        return;
    }
    ForgetLastRun();
    runningTeam_ = std::move(team);
    StartStudyWorker(
        [team = runningTeam_](const std::atomic<bool>& cancelled) {
            return RunWindowTeam(*team, cancelled);
        },
        &TVarnikF::TeamRunFinished);
}

// Its lines go to the Notes page, as varnik-cli writes them; a pair that did not reach its
// kappa is named with its messages.
void TVarnikF::TeamRunFinished(TReportSaving::TOutcome outcome, const QString& error) {
    std::shared_ptr<TWindowTeam> team = std::move(runningTeam_);
    if (!EndStudyWorker(outcome, error)) {
        emit studyRunDone();
        return;
    }
    if (team->Run.Failed) {
        QStringList lines;
        for (const std::string& line : TeamFailureLines(*team))
            lines.append(QString::fromStdString(line));
        dialogs_.showError(this, MessageCaption, lines.join(QLatin1Char('\n')));
    } else {
        RunCommand([this, &team] {
            for (const std::string& line : report::TeamTextLines(
                     *team->Run.Study, team->Options.Pair.Analysis.DecimalSeparator))
                notes_->AppendLine(line);
            pages_->setCurrentIndex(PageNotes);
            lastTeam_ = team;
            studyFigures_->ShowTeam(*team);
            saveReport_->setEnabled(!reportSaving_);
        });
    }
    emit studyRunDone();
}

std::unique_ptr<TReportSaving> TVarnikF::TeamReportSaving(const std::string& folder) const {
    return OneStepSaving([team = lastTeam_, folder] { WriteWindowTeamReport(*team, folder); },
                         folder);
}

} // namespace varnik::ui

#include "ui/VarnikF.h"

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/check/CodeMatch.h"
#include "core/check/FileCheck.h"
#include "core/input/EventFile.h"
#include "core/io/RtfWriter.h"
#include "core/run/AlignmentRun.h"
#include "ui/AboutVarnik.h"
#include "ui/CodeTableGrid.h"
#include "ui/ErrorHandler.h"
#include "ui/NotesOpts.h"
#include "ui/RunOpts.h"
#include "ui/RunProgress.h"
#include "ui/SettingsStore.h"
#include "ui/StringGrid.h"
#include "ui/UserPageChanges.h"
#include "ui/WeightsGrid.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>

#include <utility>

namespace {

const QString MessageCaption = QStringLiteral("Error");

std::string LocalPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

} // namespace

TVarnikF::TVarnikF(TDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
    CreateComponents();
    notes_ = std::make_unique<TNotesView>(*Output, notesChanged_);
    pageChanges_ = new TUserPageChanges(
        *PageControl1, [this](int pageBeingLeft) { PageControl1Changing(pageBeingLeft); });
    FormCreate();
}

void TVarnikF::FormCreate() {
    const TVarnikSettings settings = ReadVarnikSettings();
    dataDirectory_ = settings.DataDirectory;
    options_ = settings.Options;
    SetWorkflowState(TWorkflowMoment::StartUp);
    notesChanged_ = false;
    AttachPopupMenu();
    // The analysis state's five lists exist, empty, with state_.
}

void TVarnikF::SetWorkflowState(TWorkflowMoment moment) {
    switch (moment) {
    case TWorkflowMoment::StartUp:
        OpenQVFtwo->setEnabled(false);
        Weight1->menuAction()->setEnabled(false);
        Run1->menuAction()->setEnabled(false);
        PageControl1->setEnabled(false);
        break;
    case TWorkflowMoment::FirstFileAccepted:
        OpenQVFtwo->setEnabled(true);
        OpenQVFone->setEnabled(false);
        break;
    case TWorkflowMoment::SecondOpenBegins:
        OpenQVFone->setEnabled(true);
        break;
    case TWorkflowMoment::BothFilesAccepted:
        PageControl1->setEnabled(true);
        Weight1->menuAction()->setEnabled(true);
        Run1->menuAction()->setEnabled(true);
        break;
    }
}

void TVarnikF::AttachPopupMenu() {
    Output->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Output, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // A scroll area reports the position in its viewport's coordinates.
        PopupMenu1->popup(Output->viewport()->mapToGlobal(position));
    });
}

QString TVarnikF::StatusPanelText(int panel) const {
    return statusPanels_[panel]->text();
}

varnik::TAnalysisOptions TVarnikF::OptionsForRun() const {
    return RunOptionsFrom(options_, QLocale().decimalPoint().toStdString());
}

std::vector<std::string> TVarnikF::NotesLines() const {
    return ::NotesLines(*Output->document());
}

bool TVarnikF::FirstOpenAvailable() const {
    return OpenQVFone->isEnabled();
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
    RunCommand([this] {
        OpenDialogQvf.Title = QStringLiteral("Open 1st QVF file");
        OpenDialogQvf.FileName.clear();
        if (!OpenEventFile(1))
            return;
        SetWorkflowState(TWorkflowMoment::FirstFileAccepted);
        OpenDialogQvf.Title = QStringLiteral("Open 2nd QVF file");
        OpenDialogQvf.FileName.clear();
        OpenSecondFile();
    });
    FocusShownPage();
}

void TVarnikF::OpenQVFtwoClick() {
    RunCommand([this] { OpenSecondFile(); });
    FocusShownPage();
}

// Once the open dialogs have closed the keyboard needs a place in the window, or the page
// switching keys would go nowhere: the grid of the Define page, or what the shown page holds.
void TVarnikF::FocusShownPage() {
    if (!PageControl1->isEnabled())
        return;
    QWidget* const pageWidgets[] = {GridCodes, GridDistance, Output};
    pageWidgets[PageControl1->currentIndex()]->setFocus(Qt::OtherFocusReason);
}

// The code table is shown as soon as the codes match, so it is on screen when a message of
// the check pass (or its stop at a 26th code) comes.
void TVarnikF::OpenSecondFile() {
    SetWorkflowState(TWorkflowMoment::SecondOpenBegins);
    if (!OpenEventFile(2) || !ShowInputRoadOutcome(varnik::MatchCodeLists(state_)))
        return;
    ShowCodeTable(*GridCodes, state_);
    if (!ShowInputRoadOutcome(varnik::CheckBothFiles(state_)))
        return;
    SetWorkflowState(TWorkflowMoment::BothFilesAccepted);
    ApplyPreset(varnik::TWeightPreset::InsertDelete2Substitute1);
}

// File f from the open dialog: false when the dialog was cancelled or the file is no Event
// file, both told with the same message. The status bar names the file before it is read,
// and keeps the name if it is rejected or can't be read.
bool TVarnikF::OpenEventFile(int f) {
    if (!dialogs_.execFileDialog(this, OpenDialogQvf))
        return ShowInputRoadOutcome(varnik::TStepOutcome::Reject(varnik::NotEventFileMessage(f)));
    const QFileInfo chosen(OpenDialogQvf.FileName);
    // The next open dialog starts where this file was chosen, for this run of the program.
    OpenDialogQvf.Directory = chosen.absolutePath();
    statusPanels_[f - 1]->setText(chosen.fileName());
    varnik::TLineList lines = varnik::LoadEventLines(LocalPath(OpenDialogQvf.FileName));
    return ShowInputRoadOutcome(varnik::OpenEventFile(state_, f, std::move(lines)));
}

// The input road's own messages ("Undefined code in file 1", ...): an "Error" box each.
bool TVarnikF::ShowInputRoadOutcome(const varnik::TStepOutcome& outcome) {
    for (const std::string& message : outcome.Messages)
        dialogs_.showError(this, MessageCaption, QString::fromStdString(message));
    return outcome.Accepted();
}

// The code table and the weights.

void TVarnikF::ApplyPreset(varnik::TWeightPreset preset) {
    varnik::ApplyWeightPreset(state_.DistanceWeights, state_.CodeCount, preset);
    ShowWeights(*GridDistance, state_.DistanceWeights, state_.CodeCount);
}

void TVarnikF::Distance110Click() {
    RunCommand([this] { ApplyPreset(varnik::TWeightPreset::InsertDelete2Substitute1); });
}

void TVarnikF::Distance111Click() {
    RunCommand([this] { ApplyPreset(varnik::TWeightPreset::AllOne); });
}

void TVarnikF::Distance112Click() {
    RunCommand([this] { ApplyPreset(varnik::TWeightPreset::Substitute2); });
}

void TVarnikF::Distance113Click() {
    RunCommand([this] { ApplyPreset(varnik::TWeightPreset::NeverSubstitute); });
}

// Page changes: TUserPageChanges announces the user's, before they take effect.

void TVarnikF::PageControl1Changing(int pageBeingLeft) {
    if (pageBeingLeft != PageDefine)
        return;
    RunCommand(
        [this] { RebuildWeightsGrid(*GridDistance, state_.CodeLists[0], state_.CodeCount); });
}

// The Run menu.

void TVarnikF::Run1Click() {
    RunCommand([this] {
        if (PageControl1->currentIndex() != PageNotes)
            pageChanges_->ShowPage(PageNotes);
        varnik::CaptureAbbreviations(state_);
    });
}

void TVarnikF::AlighWithDistanceClick() {
    RunCommand([this] {
        ReadWeights(*GridDistance, state_.DistanceWeights, state_.CodeCount);
        TRunFeedback progress(*runProgress_, *notes_);
        varnik::RunAlignment(state_, state_.DistanceWeights, OptionsForRun(), *notes_, &progress);
        progress.Finish();
    });
}

void TVarnikF::RunOptionsClick() {
    RunCommand([this] {
        TRunOpts dialog(this, options_);
        if (dialogs_.execDialog(dialog) == QDialog::Accepted)
            options_ = dialog.options();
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

void TVarnikF::Cut1Click() {
    Output->cut();
}

void TVarnikF::Copy1Click() {
    Output->copy();
}

void TVarnikF::Paste1Click() {
    Output->paste();
}

void TVarnikF::SelectAll1Click() {
    Output->selectAll();
}

void TVarnikF::Clear1Click() {
    Output->clear();
}

// True when a file was written: only then are the Notes saved.
bool TVarnikF::SaveNotes() {
    if (!dialogs_.execFileDialog(this, SaveDialogNotes))
        return false;
    varnik::WriteFileAtomically(LocalPath(SaveDialogNotes.FileName),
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
    WriteVarnikSettings({dataDirectory_, options_});
}

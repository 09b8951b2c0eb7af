#include "VarnikF.h"

#include "Abbreviations.h"
#include "AboutVarnik.h"
#include "AlignmentRun.h"
#include "CodeMatch.h"
#include "CodeTableGrid.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "EventFile.h"
#include "FileCheck.h"
#include "NotesOpts.h"
#include "RtfWriter.h"
#include "RunOpts.h"
#include "RunProgress.h"
#include "SettingsStore.h"
#include "StringGrid.h"
#include "Weights.h"
#include "WeightsGrid.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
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
    notes_ = std::make_unique<TNotesView>(*Output, NotesChanged);
    WatchUserPageChanges();
    FormCreate();
}

void TVarnikF::FormCreate() {
    const TVarnikSettings settings = ReadVarnikSettings();
    DataDirectory = settings.DataDirectory;
    ShowAlign = settings.ShowAlign;
    ShowDLPMatrices = settings.ShowDLPMatrices;
    ShowKappaTable = settings.ShowKappaTable;
    OutputWidth = settings.OutputWidth;
    TieRule = settings.TieRule;
    SetWorkflowState(TWorkflowMoment::StartUp);
    NotesChanged = false;
    AttachPopupMenu();
    // The analysis state's five lists exist, empty, with State.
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

varnik::TAnalysisOptions TVarnikF::AnalysisOptions() const {
    varnik::TAnalysisOptions options;
    options.ShowAlign = ShowAlign;
    options.ShowDLPMatrices = ShowDLPMatrices;
    options.ShowKappaTable = ShowKappaTable;
    options.OutputWidth = OutputWidth;
    options.TieRule = TieRule;
    options.DecimalSeparator = QLocale().decimalPoint().toStdString();
    return options;
}

std::vector<std::string> TVarnikF::NotesLines() const {
    return ::NotesLines(*Output->document());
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
}

void TVarnikF::OpenQVFtwoClick() {
    RunCommand([this] { OpenSecondFile(); });
}

// The code table is shown as soon as the codes match, so it is on screen when a message of
// the check pass (or its stop at a 26th code) comes.
void TVarnikF::OpenSecondFile() {
    SetWorkflowState(TWorkflowMoment::SecondOpenBegins);
    if (!OpenEventFile(2) || !ShowInputRoadOutcome(varnik::MatchCodeLists(State)))
        return;
    ShowCodeTable(*GridCodes, State);
    if (!ShowInputRoadOutcome(varnik::CheckBothFiles(State)))
        return;
    SetWorkflowState(TWorkflowMoment::BothFilesAccepted);
    ApplyPreset(0);
}

// File f from the open dialog: false when the dialog was cancelled or the file is no Event
// file, both told with the same message. The status bar names the file before it is read,
// and keeps the name if it is rejected or can't be read.
bool TVarnikF::OpenEventFile(int f) {
    if (!dialogs_.execFileDialog(this, OpenDialogQvf))
        return ShowInputRoadOutcome(varnik::TStepOutcome::Reject(varnik::NotEventFileMessage(f)));
    statusPanels_[f - 1]->setText(QFileInfo(OpenDialogQvf.FileName).fileName());
    varnik::TLineList lines = varnik::LoadEventLines(LocalPath(OpenDialogQvf.FileName));
    return ShowInputRoadOutcome(varnik::OpenEventFile(State, f, std::move(lines)));
}

// The input road's own messages ("Undefined code in file 1", ...): an "Error" box each.
bool TVarnikF::ShowInputRoadOutcome(const varnik::TStepOutcome& outcome) {
    for (const std::string& message : outcome.Messages)
        dialogs_.showError(this, MessageCaption, QString::fromStdString(message));
    return outcome.Accepted();
}

// The code table and the weights.

void TVarnikF::ApplyPreset(int preset) {
    varnik::ApplyWeightPreset(State.DistanceWeights, State.CodeCount, preset);
    ShowWeights(*GridDistance, State.DistanceWeights, State.CodeCount);
}

void TVarnikF::Distance110Click() {
    RunCommand([this] { ApplyPreset(0); });
}

void TVarnikF::Distance111Click() {
    RunCommand([this] { ApplyPreset(1); });
}

void TVarnikF::Distance112Click() {
    RunCommand([this] { ApplyPreset(2); });
}

void TVarnikF::Distance113Click() {
    RunCommand([this] { ApplyPreset(3); });
}

// Page changes. Qt reports a page change only after the fact, so the user's changes are caught
// on their way in: a press on another tab, or a page-switching key on the page control or its
// tab bar. PageControl1Changing runs first, then the window makes the change itself.

void TVarnikF::WatchUserPageChanges() {
    PageControl1->installEventFilter(this);
    PageControl1->tabBar()->installEventFilter(this);
}

bool TVarnikF::eventFilter(QObject* watched, QEvent* event) {
    const bool pages = watched == PageControl1 || watched == PageControl1->tabBar();
    if (!pages || !PageControl1->isEnabled())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == PageControl1->tabBar()) {
            // The tab bar still gets the press; it finds its tab already current.
            const int page = PageChosenByMouse(*static_cast<QMouseEvent*>(event));
            if (page >= 0)
                ChangePageByUser(page);
        }
        break;
    case QEvent::KeyPress: {
        const int page = PageChosenByKey(watched, *static_cast<QKeyEvent*>(event));
        if (page < 0)
            break;
        if (page != PageControl1->currentIndex())
            ChangePageByUser(page);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The page whose tab the left button was pressed on, when that is not the current page; -1
// otherwise.
int TVarnikF::PageChosenByMouse(const QMouseEvent& event) const {
    if (event.button() != Qt::LeftButton)
        return -1;
    const QTabBar& bar = *PageControl1->tabBar();
    const int page = bar.tabAt(event.position().toPoint());
    if (page < 0 || page == bar.currentIndex() || !bar.isTabEnabled(page))
        return -1;
    return page;
}

// The page a page-switching key asks for, -1 for any other key: Ctrl+Tab and Ctrl+PgDown the
// next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one, round the ends; the arrows on the
// focused tab bar the neighbouring tab, stopping at the ends.
int TVarnikF::PageChosenByKey(const QObject* watched, const QKeyEvent& event) const {
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const bool onTabBar = watched == PageControl1->tabBar();
    const int forward = PageControl1->tabBar()->isRightToLeft() ? -1 : 1;
    switch (event.key()) {
    case Qt::Key_Tab:
        return control ? NeighbourPage(shift ? -1 : 1, true) : -1;
    case Qt::Key_Backtab:
        return control ? NeighbourPage(-1, true) : -1;
    case Qt::Key_PageDown:
        return control ? NeighbourPage(1, true) : -1;
    case Qt::Key_PageUp:
        return control ? NeighbourPage(-1, true) : -1;
    case Qt::Key_Right:
        return onTabBar ? NeighbourPage(forward, false) : -1;
    case Qt::Key_Left:
        return onTabBar ? NeighbourPage(-forward, false) : -1;
    default:
        return -1;
    }
}

// The nearest enabled page step by step from the current one; the current page when there is
// none.
int TVarnikF::NeighbourPage(int step, bool wrap) const {
    const QTabBar& bar = *PageControl1->tabBar();
    const int count = bar.count();
    const int current = bar.currentIndex();
    int page = current;
    for (int tried = 1; tried < count; ++tried) {
        page += step;
        if (wrap)
            page = (page + count) % count;
        else if (page < 0 || page >= count)
            break;
        if (bar.isTabEnabled(page))
            return page;
    }
    return current;
}

void TVarnikF::ChangePageByUser(int page) {
    PageControl1Changing(PageControl1->currentIndex());
    SwitchPage(page, TPageChange::ByUserAnnounced);
}

void TVarnikF::ShowPageByProgram(int page) {
    SwitchPage(page, TPageChange::ByProgram);
}

void TVarnikF::SwitchPage(int page, TPageChange change) {
    pageChange_ = change;
    PageControl1->setCurrentIndex(page);
    pageChange_ = TPageChange::Unforeseen;
}

void TVarnikF::PageChanged(int page) {
    // A user's change that was not seen coming (the mouse wheel over the tabs) still gets its
    // rebuild, just after the change and before anything is painted.
    if (pageChange_ == TPageChange::Unforeseen)
        PageControl1Changing(shownPage_);
    shownPage_ = page;
}

void TVarnikF::PageControl1Changing(int pageBeingLeft) {
    if (pageBeingLeft != PageDefine)
        return;
    RunCommand([this] { RebuildWeightsGrid(*GridDistance, State.CodeLists[0], State.CodeCount); });
}

// The Run menu.

void TVarnikF::Run1Click() {
    RunCommand([this] {
        if (PageControl1->currentIndex() != PageNotes)
            ShowPageByProgram(PageNotes);
        varnik::CaptureAbbreviations(State);
    });
}

void TVarnikF::AlighWithDistanceClick() {
    RunCommand([this] {
        ReadWeights(*GridDistance, State.DistanceWeights, State.CodeCount);
        TRunProgressBar progress(*runProgress_);
        varnik::RunAlignment(State, State.DistanceWeights, AnalysisOptions(), *notes_, &progress);
    });
}

void TVarnikF::RunOptionsClick() {
    RunCommand([this] {
        TRunOpts dialog(this, TieRule);
        if (dialogs_.execDialog(dialog) == QDialog::Accepted)
            TieRule = dialog.tieRule();
    });
}

void TVarnikF::NotesOptionsClick() {
    RunCommand([this] {
        TNotesOpts dialog(this, {ShowAlign, ShowDLPMatrices, ShowKappaTable, OutputWidth});
        if (dialog.widthOutOfRange())
            ShowDefaultError(dialogs_, this, varnik::RangeError());
        if (dialogs_.execDialog(dialog) != QDialog::Accepted)
            return;
        const auto values = dialog.values();
        ShowAlign = values.ShowAlign;
        ShowDLPMatrices = values.ShowDLPMatrices;
        ShowKappaTable = values.ShowKappaTable;
        OutputWidth = values.OutputWidth;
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
    NotesChanged = false;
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
    if (!NotesChanged)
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
    TVarnikSettings settings;
    settings.DataDirectory = DataDirectory;
    settings.ShowAlign = ShowAlign;
    settings.ShowDLPMatrices = ShowDLPMatrices;
    settings.ShowKappaTable = ShowKappaTable;
    settings.OutputWidth = OutputWidth;
    settings.TieRule = TieRule;
    WriteVarnikSettings(settings);
}

// The main window's components: menus, pages, grids, the Notes and the status bar, each under
// its own name.

#include "ui/VarnikF.h"

#include "core/state/AnalysisOptions.h"
#include "ui/CodeTableGrid.h"
#include "ui/Fonts.h"
#include "ui/ScreenFit.h"
#include "ui/StringGrid.h"
#include "ui/StudyFigures.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

namespace varnik::ui {

namespace {

constexpr int PanelHeight = 34;
constexpr int PanelIndent = 4;
constexpr int StatusPanelWidths[2] = {250, 300};
constexpr int ProgressWidth = 120;
constexpr QRect DesignedPlace(264, 114, 689, 428);

QMenu* AddMenu(QMenuBar& bar, const char* name, const QString& caption) {
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// A heading panel across the top of a page: lowered bevel, caption on the left.
QLabel* CreatePanel(const char* name, const QString& caption) {
    auto* panel = new QLabel(caption);
    panel->setObjectName(QLatin1String(name));
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setFixedHeight(PanelHeight);
    panel->setWordWrap(true); // the stand-in fonts run wider than the designed ones
    panel->setContentsMargins(PanelIndent, 0, PanelIndent, 0);
    return panel;
}

// A page holding a heading panel above the widget that fills the rest.
QWidget* CreatePage(const char* name, QWidget* panel, QWidget* body) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (panel)
        layout->addWidget(panel);
    layout->addWidget(body, 1);
    return page;
}

// A status bar panel: its designed width, but it gives way when the window is narrower, so
// the panels never hold the window wider than the user makes it.
class TStatusPanel : public QLabel {
public:
    explicit TStatusPanel(int width) : width_(width) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

// Weight preset n's caption on the Weights menu: the core's caption, with the keyboard
// accelerator on the substitution weight for presets 1 to 3.
QString PresetMenuCaption(int preset) {
    const std::string_view caption = varnik::WeightPresetCaptions[static_cast<std::size_t>(preset)];
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    if (preset > 0) {
        const QString substitution = QStringLiteral("sub=");
        text.insert(text.indexOf(substitution) + substitution.size(), QLatin1Char('&'));
    }
    return text;
}

TStringGrid* CreateGrid(const char* name) {
    auto* grid = new TStringGrid(2, 2);
    grid->setObjectName(QLatin1String(name));
    return grid;
}

} // namespace

void TVarnikF::CreateComponents() {
    setObjectName(QStringLiteral("VarnikF"));
    setWindowTitle(QStringLiteral("Align event sequences & give reliability"));
    setFont(WindowFont());
    CreateMainMenu();
    CreatePages();
    CreatePopupMenu();
    CreateStatusBar();
    CreateFileDialogs();
    // At the designed place and size where they fit on the screen.
    PlaceOnScreen(*this, DesignedPlace);
}

QAction* TVarnikF::AddCommand(QMenu& menu, const char* name, const QString& caption,
                              void (TVarnikF::*handler)()) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TVarnikF::CreateMainMenu() {
    menuBar_ = menuBar();
    menuBar_->setObjectName(QStringLiteral("MainMenu1"));

    fileMenu_ = AddMenu(*menuBar_, "File1", QStringLiteral("&File"));
    openFirst_ = AddCommand(*fileMenu_, "OpenQVFone", QStringLiteral("Open &1st QVF file"),
                            &TVarnikF::OpenQVFoneClick);
    openSecond_ = AddCommand(*fileMenu_, "OpenQVFtwo", QStringLiteral("Open &2nd QVF file"),
                             &TVarnikF::OpenQVFtwoClick);
    AddCommand(*fileMenu_, "SaveNotesFile", QStringLiteral("&Save Notes file"),
               &TVarnikF::SaveNotesFileClick);
    AddCommand(*fileMenu_, "Exit", QStringLiteral("e&Xit"), &TVarnikF::ExitClick);

    editMenu_ = AddMenu(*menuBar_, "Edit1", QStringLiteral("&Edit"));
    AddCommand(*editMenu_, "Cut2", QStringLiteral("Cut"), &TVarnikF::CutNotesClick);
    AddCommand(*editMenu_, "Copy2", QStringLiteral("Copy"), &TVarnikF::CopyNotesClick);
    AddCommand(*editMenu_, "Paste2", QStringLiteral("Paste"), &TVarnikF::PasteNotesClick);
    AddCommand(*editMenu_, "SelectAll2", QStringLiteral("Select all"),
               &TVarnikF::SelectAllNotesClick);
    AddCommand(*editMenu_, "Clear2", QStringLiteral("Clear"), &TVarnikF::ClearNotesClick);

    weightsMenu_ = AddMenu(*menuBar_, "Weight1", QStringLiteral("&Weights"));
    const char* const presetNames[] = {"I1", "Distance111", "Distance112", "Distance113"};
    for (int preset = 0; preset < 4; ++preset) {
        QAction* command = weightsMenu_->addAction(PresetMenuCaption(preset));
        command->setObjectName(QLatin1String(presetNames[preset]));
        connect(command, &QAction::triggered, this, [this, preset] { WeightPresetClick(preset); });
    }

    runMenu_ = AddMenu(*menuBar_, "Run1", QStringLiteral("&Run"));
    connect(runMenu_, &QMenu::aboutToShow, this, &TVarnikF::ShowNotesAndCaptureAbbreviations);
    AddCommand(*runMenu_, "AlighWithDistance", QStringLiteral("&Align events"),
               &TVarnikF::AlignEventsClick);
    AddCommand(*runMenu_, "RunOptions", QStringLiteral("&Run Options"), &TVarnikF::RunOptionsClick);
    AddCommand(*runMenu_, "NotesOptions", QStringLiteral("&Notes Options"),
               &TVarnikF::NotesOptionsClick);

    // A menu-bar entry without a drop-down: clicking it runs the command.
    QAction* about = menuBar_->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About"));
    connect(about, &QAction::triggered, this, &TVarnikF::AboutClick);

    CreateWindowCommands();
}

// The window's own commands, after the designed items of the File menu: the agreement report
// of the last run (once a run has written its kappa line), the check of the files (always,
// since a refused pair leaves the other menus disabled) and the timed study of one source.
void TVarnikF::CreateWindowCommands() {
    fileMenu_->addSeparator()->setObjectName(QStringLiteral("WindowCommandsSeparator"));
    saveReport_ = AddCommand(*fileMenu_, "SaveAgreementReport",
                             QStringLiteral("Save agreement &report\u2026"),
                             &TVarnikF::SaveAgreementReportClick);
    saveReport_->setEnabled(false);
    AddCommand(*fileMenu_, "CheckFiles", QStringLiteral("&Check files\u2026"),
               &TVarnikF::CheckFilesClick);
    openStudy_ = AddCommand(*fileMenu_, "OpenStudy", QStringLiteral("Open s&tudy\u2026"),
                            &TVarnikF::OpenStudyClick);
    studyFigures_ = new TStudyFigures(this);
    addDockWidget(Qt::RightDockWidgetArea, studyFigures_);
}

void TVarnikF::CreatePopupMenu() {
    notesPopup_ = new QMenu(this);
    notesPopup_->setObjectName(QStringLiteral("PopupMenu1"));
    AddCommand(*notesPopup_, "Cut1", QStringLiteral("Cut"), &TVarnikF::CutNotesClick);
    AddCommand(*notesPopup_, "Copy1", QStringLiteral("Copy"), &TVarnikF::CopyNotesClick);
    AddCommand(*notesPopup_, "Paste1", QStringLiteral("Paste"), &TVarnikF::PasteNotesClick);
    AddCommand(*notesPopup_, "SelectAll1", QStringLiteral("Select all"),
               &TVarnikF::SelectAllNotesClick);
    AddCommand(*notesPopup_, "Clear1", QStringLiteral("Clear"), &TVarnikF::ClearNotesClick);
}

void TVarnikF::CreatePages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setFont(PageFont());

    QLabel* panelDefine =
        CreatePanel("PanelDefine", QStringLiteral("   The 1st column contains codes, the "
                                                  "2nd contains single-character "
                                                  "abbreviations that you can edit for "
                                                  "uniqueness."));
    panelDefine->setFont(PanelFont());
    codeGrid_ = CreateGrid("GridCodes");
    connect(codeGrid_, &TStringGrid::cellEdited, this, [this](int row, int column) {
        if (column == 1)
            TakeAbbreviationEdit(*codeGrid_, row, state_);
    });
    QWidget* defineTab = CreatePage("TabDefine", panelDefine, codeGrid_);

    QLabel* weightsPanel = CreatePanel(
        "PanelCountTop",
        QStringLiteral("     If you wish, edit the distance weights given in the matrix below.  "));
    weightsGrid_ = CreateGrid("GridDistance");
    QWidget* weightsTab = CreatePage("TabDistance", weightsPanel, weightsGrid_);

    notesEdit_ = new QTextEdit;
    notesEdit_->setObjectName(QStringLiteral("Output"));
    notesEdit_->setLineWrapMode(QTextEdit::WidgetWidth);
    // A line breaks at the last character that fits, not at a word's end: the rows of an
    // alignment display are equally long, so they wrap at the same column and stay aligned.
    notesEdit_->setWordWrapMode(QTextOption::WrapAnywhere);
    notesEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    notesEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QWidget* notesTab = CreatePage("TabNotes", nullptr, notesEdit_);

    pages_->addTab(defineTab, QStringLiteral("Define"));
    pages_->addTab(weightsTab, QStringLiteral("Weights"));
    pages_->addTab(notesTab, QStringLiteral("Notes"));
    pages_->setCurrentIndex(PageDefine);
    setCentralWidget(pages_);
}

void TVarnikF::CreateFileDialogs() {
    openDialog_.Filter = QStringLiteral("*.qvf (QVIF files)|*.qvf|*.* (all)|*.*");
    openDialog_.DefaultExtension = QStringLiteral("QVF");
    notesSaveDialog_.Mode = TFileDialogSetup::TMode::Save;
    notesSaveDialog_.Filter =
        QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf");
    notesSaveDialog_.DefaultExtension = QStringLiteral("txt");
    // A save dialog's conventional title; without one the window manager shows no caption.
    notesSaveDialog_.Title = QStringLiteral("Save As");
    reportFolderDialog_.Mode = TFileDialogSetup::TMode::Folder;
    reportFolderDialog_.Title = QStringLiteral("Save agreement report");
    checkDialog_.Filter = openDialog_.Filter;
    checkDialog_.DefaultExtension = openDialog_.DefaultExtension;
    studyDialog_.Title = QStringLiteral("Open study");
    studyDialog_.Several = true; // a study's sources, as varnik-cli timed takes them
    studyDialog_.Filter = QStringLiteral(
        "Timed events (BORIS, ELAN, tables)|*.boris *.csv *.tsv *.eaf|*.* (all)|*.*");
}

void TVarnikF::CreateStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = new TStatusPanel(StatusPanelWidths[panel]);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        statusBar_->addWidget(label);
        statusPanels_[panel] = label;
    }
    runProgress_ = new QProgressBar;
    runProgress_->setObjectName(QStringLiteral("RunProgress"));
    runProgress_->setRange(0, 100);
    runProgress_->setMaximumWidth(ProgressWidth);
    runProgress_->setMinimumWidth(1);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    runProgress_->setSizePolicy(policy);
    statusBar_->addPermanentWidget(runProgress_);
    runProgress_->hide();

    // After the two panels, shown only when it has something to say; the panels give way.
    statusHint_ = new QLabel;
    statusHint_->setObjectName(QStringLiteral("StatusHint"));
    statusHint_->setTextFormat(Qt::PlainText);
    statusBar_->addWidget(statusHint_);
    statusHint_->hide();

    // A report being saved: a busy bar and its Cancel button.
    reportProgress_ = new QProgressBar;
    reportProgress_->setObjectName(QStringLiteral("ReportProgress"));
    reportProgress_->setRange(0, 0);
    reportProgress_->setMaximumWidth(ProgressWidth);
    statusBar_->addPermanentWidget(reportProgress_);
    reportProgress_->hide();
    cancelReport_ = new QToolButton;
    cancelReport_->setObjectName(QStringLiteral("CancelReport"));
    cancelReport_->setText(QStringLiteral("Cancel"));
    connect(cancelReport_, &QToolButton::clicked, this, &TVarnikF::CancelReportClick);
    statusBar_->addPermanentWidget(cancelReport_);
    cancelReport_->hide();
    setStatusBar(statusBar_);
}

} // namespace varnik::ui

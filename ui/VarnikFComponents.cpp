// The main window's components: menus, pages, grids, the Notes and the status bar, each under
// its own name.

#include "ui/VarnikF.h"

#include "core/state/AnalysisOptions.h"
#include "ui/CodeTableGrid.h"
#include "ui/Fonts.h"
#include "ui/ScreenFit.h"
#include "ui/StringGrid.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <string_view>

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
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = AddMenu(*MainMenu1, "File1", QStringLiteral("&File"));
    OpenQVFone = AddCommand(*File1, "OpenQVFone", QStringLiteral("Open &1st QVF file"),
                            &TVarnikF::OpenQVFoneClick);
    OpenQVFtwo = AddCommand(*File1, "OpenQVFtwo", QStringLiteral("Open &2nd QVF file"),
                            &TVarnikF::OpenQVFtwoClick);
    SaveNotesFile = AddCommand(*File1, "SaveNotesFile", QStringLiteral("&Save Notes file"),
                               &TVarnikF::SaveNotesFileClick);
    Exit = AddCommand(*File1, "Exit", QStringLiteral("e&Xit"), &TVarnikF::ExitClick);

    Edit1 = AddMenu(*MainMenu1, "Edit1", QStringLiteral("&Edit"));
    Cut2 = AddCommand(*Edit1, "Cut2", QStringLiteral("Cut"), &TVarnikF::Cut1Click);
    Copy2 = AddCommand(*Edit1, "Copy2", QStringLiteral("Copy"), &TVarnikF::Copy1Click);
    Paste2 = AddCommand(*Edit1, "Paste2", QStringLiteral("Paste"), &TVarnikF::Paste1Click);
    SelectAll2 =
        AddCommand(*Edit1, "SelectAll2", QStringLiteral("Select all"), &TVarnikF::SelectAll1Click);
    Clear2 = AddCommand(*Edit1, "Clear2", QStringLiteral("Clear"), &TVarnikF::Clear1Click);

    Weight1 = AddMenu(*MainMenu1, "Weight1", QStringLiteral("&Weights"));
    I1 = AddCommand(*Weight1, "I1", PresetMenuCaption(0), &TVarnikF::Distance110Click);
    Distance111 =
        AddCommand(*Weight1, "Distance111", PresetMenuCaption(1), &TVarnikF::Distance111Click);
    Distance112 =
        AddCommand(*Weight1, "Distance112", PresetMenuCaption(2), &TVarnikF::Distance112Click);
    Distance113 =
        AddCommand(*Weight1, "Distance113", PresetMenuCaption(3), &TVarnikF::Distance113Click);

    Run1 = AddMenu(*MainMenu1, "Run1", QStringLiteral("&Run"));
    connect(Run1, &QMenu::aboutToShow, this, &TVarnikF::Run1Click);
    AlighWithDistance = AddCommand(*Run1, "AlighWithDistance", QStringLiteral("&Align events"),
                                   &TVarnikF::AlighWithDistanceClick);
    RunOptions =
        AddCommand(*Run1, "RunOptions", QStringLiteral("&Run Options"), &TVarnikF::RunOptionsClick);
    NotesOptions = AddCommand(*Run1, "NotesOptions", QStringLiteral("&Notes Options"),
                              &TVarnikF::NotesOptionsClick);

    // A menu-bar entry without a drop-down: clicking it runs the command.
    About = MainMenu1->addAction(QStringLiteral("&About"));
    About->setObjectName(QStringLiteral("About"));
    connect(About, &QAction::triggered, this, &TVarnikF::AboutClick);
}

void TVarnikF::CreatePopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Cut1 = AddCommand(*PopupMenu1, "Cut1", QStringLiteral("Cut"), &TVarnikF::Cut1Click);
    Copy1 = AddCommand(*PopupMenu1, "Copy1", QStringLiteral("Copy"), &TVarnikF::Copy1Click);
    Paste1 = AddCommand(*PopupMenu1, "Paste1", QStringLiteral("Paste"), &TVarnikF::Paste1Click);
    SelectAll1 = AddCommand(*PopupMenu1, "SelectAll1", QStringLiteral("Select all"),
                            &TVarnikF::SelectAll1Click);
    Clear1 = AddCommand(*PopupMenu1, "Clear1", QStringLiteral("Clear"), &TVarnikF::Clear1Click);
}

void TVarnikF::CreatePages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(PageFont());

    PanelDefine = CreatePanel("PanelDefine", QStringLiteral("   The 1st column contains codes, the "
                                                            "2nd contains single-character "
                                                            "abbreviations that you can edit for "
                                                            "uniqueness."));
    PanelDefine->setFont(PanelFont());
    GridCodes = CreateGrid("GridCodes");
    connect(GridCodes, &TStringGrid::cellEdited, this, [this](int row, int column) {
        if (column == 1)
            TakeAbbreviationEdit(*GridCodes, row, state_);
    });
    TabDefine = CreatePage("TabDefine", PanelDefine, GridCodes);

    PanelCountTop = CreatePanel(
        "PanelCountTop",
        QStringLiteral("     If you wish, edit the distance weights given in the matrix below.  "));
    GridDistance = CreateGrid("GridDistance");
    TabDistance = CreatePage("TabDistance", PanelCountTop, GridDistance);

    Output = new QTextEdit;
    Output->setObjectName(QStringLiteral("Output"));
    Output->setLineWrapMode(QTextEdit::WidgetWidth);
    // A line breaks at the last character that fits, not at a word's end: the rows of an
    // alignment display are equally long, so they wrap at the same column and stay aligned.
    Output->setWordWrapMode(QTextOption::WrapAnywhere);
    Output->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Output->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TabNotes = CreatePage("TabNotes", nullptr, Output);

    PageControl1->addTab(TabDefine, QStringLiteral("Define"));
    PageControl1->addTab(TabDistance, QStringLiteral("Weights"));
    PageControl1->addTab(TabNotes, QStringLiteral("Notes"));
    PageControl1->setCurrentIndex(PageDefine);
    setCentralWidget(PageControl1);
}

void TVarnikF::CreateFileDialogs() {
    OpenDialogQvf.Filter = QStringLiteral("*.qvf (QVIF files)|*.qvf|*.* (all)|*.*");
    OpenDialogQvf.DefaultExtension = QStringLiteral("QVF");
    SaveDialogNotes.Mode = TFileDialogSetup::TMode::Save;
    SaveDialogNotes.Filter =
        QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf");
    SaveDialogNotes.DefaultExtension = QStringLiteral("txt");
}

void TVarnikF::CreateStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = new TStatusPanel(StatusPanelWidths[panel]);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        StatusBar1->addWidget(label);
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
    StatusBar1->addPermanentWidget(runProgress_);
    runProgress_->hide();
    setStatusBar(StatusBar1);
}

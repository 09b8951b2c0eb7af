/*
 * Lays out the dialog, checks the report fields as they change and hands back what was chosen. The
 * constructor stacks the tie rules, the report group and OK from top to bottom, each placed by the
 * measured size of the one above. Refusal() is the one judge of the report fields: the notes,
 * reportProblem() and the OK click all take their answer from it. ReportRows, notes_, both fields
 * arrays and TRefusal::Row number the fields alike, so they have to change together. An accepted
 * OK puts the tie rule into options_, while the report's settings are read from the fields by
 * reportSettings().
 */
#include "ui/RunOpts.h"

#include "ui/LevelField.h"
#include "ui/OptionsDialogFrame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace varnik::ui {

namespace {

constexpr QSize ClientSize(214, 165);
// Left, top, width and height. The size is the least the group gets; the constructor enlarges it
// when the captions need more.
constexpr QRect RadioGroupArea(24, 16, 166, 90);
constexpr int OkLeft = 80;
constexpr int ReportGroupLeft = 12;
// Used twice: between the tie rules and the report group, and between that group and OK.
constexpr int ReportGroupGap = 6;
// The arrows and the frame of a spin field beside its text.
constexpr int SpinButtonsWidth = 32;
// Room for the longest note, and the dialog within a small screen at twice the scale.
constexpr int NoteWidth = 145;

// The default first.
const varnik::TBootstrapUnit Units[] = {varnik::TBootstrapUnit::Session,
                                        varnik::TBootstrapUnit::Segment};

// Up to nine digits may be typed, so that too many replicates are refused with a word rather
// than cut to six digits.
constexpr int MostTyped = 999999999;

// The field is made without a parent; the grid in CreateReportGroup gives it one. The range has to
// be set before the value: a new QSpinBox ends at 99, so a value of 1000 set first would be cut to
// 99.
QSpinBox* ReplicatesField(const char* name, int value) {
    auto* field = new QSpinBox;
    field->setObjectName(QLatin1String(name));
    field->setRange(0, MostTyped);
    field->setValue(value);
    return field;
}

} // namespace

TRunOpts::TRunOpts(QWidget* owner, const TOptionSettings& current, const TReportSettings& report)
    : QDialog(owner), options_(current) {
    setObjectName(QStringLiteral("RunOpts"));
    setWindowTitle(QStringLiteral("Compute options"));
    Panel1 = AddDialogPanel(*this);

    RadioGroup1 = new QGroupBox(QStringLiteral("In case of ties"), Panel1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The group's ids are the tie rule numbers themselves, which lets FormCreate and tieRule()
    // pass them through without a table.
    RadioGroup1Items = new QButtonGroup(this);
    auto* column = new QVBoxLayout(RadioGroup1);
    // Tight, as the designed 90 pixels need.
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(0);
    // Item i names row i of the tie orders.
    for (std::size_t i = 0; i < varnik::TieRuleCaptions.size(); ++i) {
        const std::string_view caption = varnik::TieRuleCaptions[i];
        auto* item = new QRadioButton(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), RadioGroup1);
        RadioGroup1Items->addButton(item, static_cast<int>(i));
        column->addWidget(item);
    }
    // Takes the larger of the designed and the needed size in each direction, so large fonts do
    // not clip the captions. At the designed height of 90 the report group starts at 16 + 90 + 6 =
    // 112.
    const QSize groupSize = RadioGroupArea.size().expandedTo(RadioGroup1->sizeHint());
    RadioGroup1->setGeometry(QRect(RadioGroupArea.topLeft(), groupSize));

    // The report's group below the tie rules, and OK below both.
    CreateReportGroup(RadioGroupArea.top() + groupSize.height() + ReportGroupGap, report);
    const QRect reportArea = reportGroup_->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A group at 112 that is
    // 100 high has its bottom at 211, and OK goes to 218.
    ButtonOK = AddOkButton(*this, *Panel1, OkLeft, reportArea.bottom() + 1 + ReportGroupGap);
    // Centring needs the button's width, so OK is made at OkLeft first and then moved under the
    // middle of the report group, keeping its height on the panel.
    ButtonOK->move(reportArea.left() + (reportArea.width() - ButtonOK->width()) / 2, ButtonOK->y());
    connect(ButtonOK, &QPushButton::clicked, this, &TRunOpts::ButtonOKClick);

    // OK comes first in the keyboard order, so it has the focus when the dialog opens; then the
    // tie rules, then the report's fields in the order shown.
    QWidget* previous = ButtonOK;
    // Links each widget behind the one before it. Qt orders only widgets of the same window, so
    // the report fields must already have been put into their group.
    const auto follow = [this, &previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (QAbstractButton* item : RadioGroup1Items->buttons())
        follow(item);
    for (QWidget* field :
         {static_cast<QWidget*>(intervalLevel_), static_cast<QWidget*>(intervalUnit_),
          static_cast<QWidget*>(intervalReplicates_), static_cast<QWidget*>(baselineReplicates_)})
        follow(field);
    ButtonOK->setFocus();
    connect(RadioGroup1Items, &QButtonGroup::buttonToggled, this, &TRunOpts::KeepOneTabStop);

    FitAndCentreDialog(*this, *Panel1, ClientSize);
    FormCreate(current.TieRule);
    // FormCreate checks no item for a negative tie rule, so no toggle arrives; this call then
    // makes the first item the tab stop.
    KeepOneTabStop();
}

// The group is one stop of the keyboard order: Tab enters it at the selected item (the first
// when none is), and the arrow keys move within it.
void TRunOpts::KeepOneTabStop() {
    // A new selection toggles two buttons and so can bring two calls. Each works from the checked
    // button alone, so repeating it does no harm.
    const QAbstractButton* stop = RadioGroup1Items->checkedButton();
    if (stop == nullptr)
        stop = RadioGroup1Items->button(0);
    // ClickFocus takes an item out of the Tab order but still lets the mouse focus it.
    for (QAbstractButton* item : RadioGroup1Items->buttons())
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Makes the four fields with their starting values, before any signal is connected. The level is
// kept as a fraction and shown in per cent, so 0.95 appears as 95.
void TRunOpts::CreateReportFields(const TReportSettings& report) {
    intervalLevel_ = new TLevelField;
    intervalLevel_->setObjectName(QStringLiteral("IntervalLevel"));
    intervalLevel_->setValue(report.IntervalLevel * 100.0);

    intervalUnit_ = new QComboBox;
    intervalUnit_->setObjectName(QStringLiteral("IntervalUnit"));
    // Row i of the list is Units[i], which reportSettings() relies on to turn the row back into a
    // unit. The first item added becomes the current one, so a unit that is not in Units leaves
    // row 0 selected.
    for (const varnik::TBootstrapUnit unit : Units) {
        intervalUnit_->addItem(QLatin1String(varnik::BootstrapUnitName(unit)));
        if (unit == report.IntervalUnit)
            intervalUnit_->setCurrentIndex(intervalUnit_->count() - 1);
    }

    intervalReplicates_ = ReplicatesField("IntervalReplicates", report.IntervalReplicates);
    baselineReplicates_ = ReplicatesField("BaselineReplicates", report.BaselineReplicates);
}

// One row of the report's group: its field and, beside it, a short note (a longer one on
// hover), which turns into the word why OK refuses the field's value.
struct TReportRow {
    // The ampersand marks the letter that, with Alt, moves the focus to the field, through the
    // label's buddy.
    const char* Caption;
    const char* NoteName;
    const char* Note;
    const char* Hover;
};

// In the order of the grid's rows, one entry for each of the ReportFieldCount fields. Hover is
// decoded as UTF-8 but the other texts as Latin-1, so characters beyond ASCII belong in Hover
// only.
const TReportRow ReportRows[] = {
    {"Interval &level", "IntervalLevelNote", "0.95 reads as 95 %",
     "The interval's coverage, in per cent; the fraction varnik-cli takes (0.95) is read as "
     "per cent too."},
    {"Interval &unit", "IntervalUnitNote", "what one draw takes",
     "session: whole sessions are drawn, their segments together (the default); segment: "
     "single segments, as if independent of each other, which gives too narrow an interval "
     "where observers do better in some sessions than in others."},
    {"Interval re&plicates", "IntervalReplicatesNote", "0, or 100 to 1000000",
     "Bootstrap replicates of the kappa's interval; 0 writes no interval."},
    {"&Baseline replicates", "BaselineReplicatesNote", "random pairings; 0: off",
     "Replicates of the chance baseline: the kappas of observer 2's segments paired at random "
     "with observer 1's; 0 writes no baseline."},
};

// Builds the group at the given top within Panel1 and leaves it at its final size, because the
// constructor reads its geometry next to place OK.
void TRunOpts::CreateReportGroup(int top, const TReportSettings& report) {
    reportGroup_ = new QGroupBox(QStringLiteral("Agreement report"), Panel1);
    reportGroup_->setObjectName(QStringLiteral("ReportGroup"));
    CreateReportFields(report);
    auto* grid = new QGridLayout(reportGroup_);
    // Tight: the dialog must fit a small screen at twice the scale.
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    QWidget* const fields[] = {intervalLevel_, intervalUnit_, intervalReplicates_,
                               baselineReplicates_};
    // As wide as seven digits need, not as the widest value a field could be typed to.
    const int fieldWidth =
        intervalReplicates_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
        SpinButtonsWidth;
    // The unit list is left out and keeps the width its own texts ask for.
    for (QWidget* field :
         {static_cast<QWidget*>(intervalLevel_), static_cast<QWidget*>(intervalReplicates_),
          static_cast<QWidget*>(baselineReplicates_)})
        field->setFixedWidth(fieldWidth);
    for (int row = 0; row < ReportFieldCount; ++row) {
        const TReportRow& line = ReportRows[row];
        auto* label = new QLabel(QLatin1String(line.Caption));
        label->setBuddy(fields[row]);
        notes_[row] = new QLabel;
        notes_[row]->setObjectName(QLatin1String(line.NoteName));
        notes_[row]->setTextFormat(Qt::PlainText);
        notes_[row]->setFixedWidth(NoteWidth);
        // Adding a widget to the grid also makes it a child of reportGroup_, which from then on
        // owns it.
        grid->addWidget(label, row, 0);
        grid->addWidget(fields[row], row, 1);
        grid->addWidget(notes_[row], row, 2);
        fields[row]->installEventFilter(this);
    }
    // Connected only now, since ShowReportProblem writes to all four notes and they must exist.
    // The unit list needs no connection: whatever it offers is taken.
    connect(intervalLevel_, &QDoubleSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    connect(intervalReplicates_, &QSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    connect(baselineReplicates_, &QSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    // Fills the notes before adjustSize(), so that the group is measured with their texts in
    // place.
    ShowReportProblem();
    reportGroup_->adjustSize();
    reportGroup_->move(ReportGroupLeft, top);
}

// Checks from the top down and stops at the first field refused, so a second odd field comes to
// light only when the first is mended. Row 1 never appears, as the unit can only be picked from
// the list.
std::optional<TRunOpts::TRefusal> TRunOpts::Refusal() const {
    if (!intervalLevel_->Fraction())
        return TRefusal{0, QStringLiteral("refused: 0 < % < 100"),
                        QStringLiteral("The interval level takes a number between 0 and 100 %, "
                                       "not %1.")
                            .arg(intervalLevel_->text())};
    const int replicates = intervalReplicates_->value();
    // For example, 0, 100 and 1000000 pass, while 50 and 2000000 are refused.
    if (!IntervalReplicatesTaken(replicates))
        return TRefusal{2, QStringLiteral("refused: 0 or 100 to 10\u2076"),
                        QStringLiteral("Interval replicates take 0 (no interval) or %1 to %2, "
                                       "not %3.")
                            .arg(MinIntervalReplicates)
                            .arg(MaxReportReplicates)
                            .arg(replicates)};
    const int baseline = baselineReplicates_->value();
    // Only the upper end needs a check; the field's own range keeps out negative numbers.
    if (baseline > MaxReportReplicates)
        return TRefusal{3, QStringLiteral("refused: 0 to 1000000"),
                        QStringLiteral("Baseline replicates take 0 (none) to %1, not %2.")
                            .arg(MaxReportReplicates)
                            .arg(baseline)};
    return std::nullopt;
}

QString TRunOpts::reportProblem() const {
    const std::optional<TRefusal> refusal = Refusal();
    return refusal ? refusal->Sentence : QString();
}

// The row is not checked: it must lie in 0 to ReportFieldCount - 1.
QLabel* TRunOpts::noteOf(int row) const {
    return notes_[row];
}

// Rewrites every row, not just the refused one, so a note that showed a refusal gets its
// explanation back once the field is mended.
void TRunOpts::ShowReportProblem() {
    const std::optional<TRefusal> refusal = Refusal();
    for (int row = 0; row < ReportFieldCount; ++row) {
        const bool refused = refusal && refusal->Row == row;
        notes_[row]->setText(refused ? refusal->Word : QLatin1String(ReportRows[row].Note));
        notes_[row]->setToolTip(refused ? refusal->Sentence
                                        : QString::fromUtf8(ReportRows[row].Hover));
        notes_[row]->setForegroundRole(refused ? QPalette::Highlight : QPalette::WindowText);
    }
}

bool TRunOpts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key goes no further than this filter, so the spin field cannot take over its
            // typed text on Return by itself. It is made to do so here, before OK judges the
            // value.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                spin->interpretText();
            ButtonOK->click();
            // Reports the key as handled; otherwise the field and the dialog would act on the same
            // Return as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TReportSettings TRunOpts::reportSettings() const {
    TReportSettings report;
    // Falls back on the field's plain number when the level is refused, so this can be called at
    // any time; after an accepted OK the fraction is there.
    report.IntervalLevel = intervalLevel_->Fraction().value_or(intervalLevel_->value() / 100.0);
    // An empty selection has index -1, which is raised to 0 and so gives the first unit.
    report.IntervalUnit = Units[std::max(0, intervalUnit_->currentIndex())];
    report.IntervalReplicates = intervalReplicates_->value();
    report.BaselineReplicates = baselineReplicates_->value();
    return report;
}

// Limits the number from above only: with four captions a tie rule of 7 checks item 3, while -1
// leaves all items unchecked.
void TRunOpts::FormCreate(int tieRule) {
    const int last = static_cast<int>(varnik::TieRuleCaptions.size()) - 1;
    if (tieRule >= 0)
        RadioGroup1Items->button(std::min(tieRule, last))->setChecked(true);
}

int TRunOpts::tieRule() const {
    return RadioGroup1Items->checkedId();
}

void TRunOpts::ButtonOKClick() {
    // Brings the notes up to date first, so the word shown beside the field matches the reason for
    // refusing.
    ShowReportProblem();
    if (Refusal()) {
        // The odd field keeps what was typed, for the user to mend.
        QWidget* const fields[] = {intervalLevel_, intervalUnit_, intervalReplicates_,
                                   baselineReplicates_};
        // Nothing has changed since the test above, so Refusal() gives the same row again, and the
        // row picks the field to focus.
        fields[Refusal()->Row]->setFocus();
        return;
    }
    // Reached only when nothing is refused; until then options() returns what the constructor was
    // given.
    options_.TieRule = tieRule();
    accept();
}

} // namespace varnik::ui

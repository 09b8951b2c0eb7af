/*
 * Builds the Compute options dialog in code and turns its controls back into settings. The
 * constructor lays out the tie rules, OK and the report group from top to bottom, each placed from
 * the one above, and then sizes the dialog round them. The tie rule is copied into options_ when
 * OK is clicked, while the report's values are read from the fields on request, so the caller asks
 * for them while the dialog still exists.
 */
#include "ui/RunOpts.h"

#include "ui/OptionsDialogFrame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace varnik::ui {

namespace {

// The least size only: the report group starts at y = 160 or lower, so the dialog always comes out
// taller than 165.
constexpr QSize ClientSize(214, 165);
constexpr QRect RadioGroupArea(24, 16, 166, 90);
constexpr int OkLeft = 80;
constexpr int OkTop = 124;
constexpr int ReportGroupLeft = 12;
constexpr int ReportGroupGap = 14;

// An item's index in the unit list is its index here: CreateReportGroup adds the items in this
// order and reportSettings looks the choice up by it.
const varnik::TBootstrapUnit Units[] = {varnik::TBootstrapUnit::Segment,
                                        varnik::TBootstrapUnit::Session};

// The field has no parent yet; adding it to the form gives it one. The range is set before the
// value because a new spin box ends at 99 and would cut a larger value down.
QSpinBox* ReplicatesField(const char* name, int value) {
    auto* field = new QSpinBox;
    field->setObjectName(QLatin1String(name));
    field->setRange(0, MaxReportReplicates);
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
        // The button's id is the tie rule's number, so checkedId() gives the setting back without
        // a lookup.
        RadioGroup1Items->addButton(item, static_cast<int>(i));
        column->addWidget(item);
    }
    // Larger fonts may need more than the designed area. If the hint is 180 x 104, the group
    // becomes 180 x 104 instead of 166 x 90, OK moves from 124 to 138, and the report group from
    // 160 to 174.
    const QSize groupSize = RadioGroupArea.size().expandedTo(RadioGroup1->sizeHint());
    RadioGroup1->setGeometry(QRect(RadioGroupArea.topLeft(), groupSize));

    // Below the group as designed, or lower where the group had to grow.
    const int okTop = OkTop + std::max(0, groupSize.height() - RadioGroupArea.height());
    ButtonOK = AddOkButton(*this, *Panel1, OkLeft, okTop);
    connect(ButtonOK, &QPushButton::clicked, this, &TRunOpts::ButtonOKClick);

    // OK comes first in the keyboard order, so it has the focus when the dialog opens.
    QWidget* previous = ButtonOK;
    for (QAbstractButton* item : RadioGroup1Items->buttons()) {
        setTabOrder(previous, item);
        previous = item;
    }
    ButtonOK->setFocus();
    // Connected before FormCreate selects an item, so that first selection already moves the tab
    // stop.
    connect(RadioGroup1Items, &QButtonGroup::buttonToggled, this, &TRunOpts::KeepOneTabStop);

    CreateReportGroup(okTop + ButtonOK->height() + ReportGroupGap, report);
    // Measures the panel's children, so it has to follow the last change to their geometry.
    FitAndCentreDialog(*this, *Panel1, ClientSize);
    FormCreate(current.TieRule);
    // Needed when the tie rule is negative: nothing is selected then, and no toggle has set the
    // focus policies.
    KeepOneTabStop();
}

// The group is one stop of the keyboard order: Tab enters it at the selected item (the first
// when none is), and the arrow keys move within it.
void TRunOpts::KeepOneTabStop() {
    const QAbstractButton* stop = RadioGroup1Items->checkedButton();
    if (stop == nullptr)
        stop = RadioGroup1Items->button(0);
    for (QAbstractButton* item : RadioGroup1Items->buttons())
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Below the designed controls and outside the keyboard order of OK and the tie rules, which
// stays as it was: each field is reached by its label's access key or the mouse.
void TRunOpts::CreateReportGroup(int top, const TReportSettings& report) {
    reportGroup_ = new QGroupBox(QStringLiteral("Agreement report"), Panel1);
    reportGroup_->setObjectName(QStringLiteral("ReportGroup"));
    auto* form = new QFormLayout(reportGroup_);

    intervalLevel_ = new QDoubleSpinBox;
    intervalLevel_->setObjectName(QStringLiteral("IntervalLevel"));
    intervalLevel_->setDecimals(1);
    intervalLevel_->setRange(1.0, 99.9);
    intervalLevel_->setSuffix(QStringLiteral(" %"));
    // The setting is a fraction and the field shows per cent: 0.95 appears as 95.0. The range
    // limits what is shown, so a stored 0.005 appears as 1.0 and OK yields 0.01.
    intervalLevel_->setValue(report.IntervalLevel * 100.0);

    intervalUnit_ = new QComboBox;
    intervalUnit_->setObjectName(QStringLiteral("IntervalUnit"));
    for (const varnik::TBootstrapUnit unit : Units) {
        intervalUnit_->addItem(QLatin1String(varnik::BootstrapUnitName(unit)));
        if (unit == report.IntervalUnit)
            intervalUnit_->setCurrentIndex(intervalUnit_->count() - 1);
    }

    intervalReplicates_ = ReplicatesField("IntervalReplicates", report.IntervalReplicates);
    baselineReplicates_ = ReplicatesField("BaselineReplicates", report.BaselineReplicates);

    // A row added with a text makes the field the label's buddy, which is what lets the access key
    // reach it.
    form->addRow(QStringLiteral("Interval &level"), intervalLevel_);
    form->addRow(QStringLiteral("Interval &unit"), intervalUnit_);
    form->addRow(QStringLiteral("Interval re&plicates"), intervalReplicates_);
    form->addRow(QStringLiteral("&Baseline replicates"), baselineReplicates_);
    for (QWidget* field :
         {static_cast<QWidget*>(intervalLevel_), static_cast<QWidget*>(intervalUnit_),
          static_cast<QWidget*>(intervalReplicates_), static_cast<QWidget*>(baselineReplicates_)})
        field->setFocusPolicy(Qt::ClickFocus);
    // No layout manages the panel, so the group must take its size here before the dialog is
    // measured.
    reportGroup_->adjustSize();
    reportGroup_->move(ReportGroupLeft, top);
}

TReportSettings TRunOpts::reportSettings() const {
    TReportSettings report;
    report.IntervalLevel = intervalLevel_->value() / 100.0;
    // The index is -1 when the list has no current item; that counts as the first unit, Segment.
    report.IntervalUnit = Units[std::max(0, intervalUnit_->currentIndex())];
    report.IntervalReplicates = intervalReplicates_->value();
    report.BaselineReplicates = baselineReplicates_->value();
    return report;
}

// The limit keeps button() from being asked for an id no item has: with four captions, 7 becomes
// 3. A negative number skips the selection altogether.
void TRunOpts::FormCreate(int tieRule) {
    const int last = static_cast<int>(varnik::TieRuleCaptions.size()) - 1;
    if (tieRule >= 0)
        RadioGroup1Items->button(std::min(tieRule, last))->setChecked(true);
}

int TRunOpts::tieRule() const {
    return RadioGroup1Items->checkedId();
}

void TRunOpts::ButtonOKClick() {
    // With no item selected this stores -1, whatever negative number the dialog was given.
    options_.TieRule = tieRule();
    accept();
}

} // namespace varnik::ui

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
#include <initializer_list>
#include <string_view>

namespace varnik::ui {

namespace {

constexpr QSize ClientSize(214, 165);
constexpr QRect RadioGroupArea(24, 16, 166, 90);
constexpr int OkLeft = 80;
constexpr int OkTop = 124;
constexpr int ReportGroupLeft = 12;
constexpr int ReportGroupGap = 14;
constexpr int ExplanationWidth = 230;

// The default first.
const varnik::TBootstrapUnit Units[] = {varnik::TBootstrapUnit::Session,
                                        varnik::TBootstrapUnit::Segment};

QLabel* Explanation(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setFixedWidth(ExplanationWidth);
    return label;
}

// Up to nine digits may be typed, so that too many replicates are refused with a word rather
// than cut to six digits.
constexpr int MostTyped = 999999999;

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
    const QSize groupSize = RadioGroupArea.size().expandedTo(RadioGroup1->sizeHint());
    RadioGroup1->setGeometry(QRect(RadioGroupArea.topLeft(), groupSize));

    // The report's group below the tie rules, where OK was designed (lower where the group had
    // to grow), and OK below both.
    const int groupBottom = OkTop + std::max(0, groupSize.height() - RadioGroupArea.height());
    CreateReportGroup(groupBottom, report);
    const QRect reportArea = reportGroup_->geometry();
    ButtonOK = AddOkButton(*this, *Panel1, OkLeft, reportArea.bottom() + 1 + ReportGroupGap);
    ButtonOK->move(reportArea.left() + (reportArea.width() - ButtonOK->width()) / 2, ButtonOK->y());
    connect(ButtonOK, &QPushButton::clicked, this, &TRunOpts::ButtonOKClick);

    // OK comes first in the keyboard order, so it has the focus when the dialog opens; then the
    // tie rules, then the report's fields in the order shown.
    QWidget* previous = ButtonOK;
    for (QWidget* next :
         std::initializer_list<QWidget*>{RadioGroup1Items->buttons().constFirst(), intervalLevel_,
                                         intervalUnit_, intervalReplicates_, baselineReplicates_}) {
        if (next == RadioGroup1Items->buttons().constFirst()) {
            for (QAbstractButton* item : RadioGroup1Items->buttons()) {
                setTabOrder(previous, item);
                previous = item;
            }
            continue;
        }
        setTabOrder(previous, next);
        previous = next;
    }
    ButtonOK->setFocus();
    connect(RadioGroup1Items, &QButtonGroup::buttonToggled, this, &TRunOpts::KeepOneTabStop);

    FitAndCentreDialog(*this, *Panel1, ClientSize);
    FormCreate(current.TieRule);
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

void TRunOpts::CreateReportFields(const TReportSettings& report) {
    intervalLevel_ = new TLevelField;
    intervalLevel_->setObjectName(QStringLiteral("IntervalLevel"));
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
}

void TRunOpts::CreateReportGroup(int top, const TReportSettings& report) {
    reportGroup_ = new QGroupBox(QStringLiteral("Agreement report"), Panel1);
    reportGroup_->setObjectName(QStringLiteral("ReportGroup"));
    CreateReportFields(report);
    auto* grid = new QGridLayout(reportGroup_);
    const struct {
        const char* Caption;
        QWidget* Field;
        const char* Name;
        const char* Explanation;
    } rows[] = {
        {"Interval &level", intervalLevel_, "IntervalLevelNote",
         "per cent; a fraction such as 0.95 reads as 95 %"},
        {"Interval &unit", intervalUnit_, "IntervalUnitNote",
         "what one bootstrap draw takes: a whole session, or one segment as if the segments "
         "were independent"},
        {"Interval re&plicates", intervalReplicates_, "IntervalReplicatesNote",
         "0 (no interval) or 100 to 1000000"},
        {"&Baseline replicates", baselineReplicates_, "BaselineReplicatesNote",
         "kappas of segments paired at random, the kappa's chance baseline; 0: none"},
    };
    int row = 0;
    for (const auto& line : rows) {
        auto* label = new QLabel(QLatin1String(line.Caption));
        label->setBuddy(line.Field);
        grid->addWidget(label, row, 0);
        grid->addWidget(line.Field, row, 1, Qt::AlignTop);
        grid->addWidget(Explanation(line.Name, QString::fromUtf8(line.Explanation)), row, 2);
        line.Field->installEventFilter(this);
        ++row;
    }
    reportProblem_ = new QLabel;
    reportProblem_->setObjectName(QStringLiteral("ReportProblem"));
    reportProblem_->setWordWrap(true);
    reportProblem_->setTextFormat(Qt::PlainText);
    grid->addWidget(reportProblem_, row, 0, 1, 3);
    connect(intervalLevel_, &QDoubleSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    connect(intervalReplicates_, &QSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    connect(baselineReplicates_, &QSpinBox::valueChanged, this, &TRunOpts::ShowReportProblem);
    ShowReportProblem();
    reportGroup_->adjustSize();
    reportGroup_->move(ReportGroupLeft, top);
}

QString TRunOpts::reportProblem() const {
    if (!intervalLevel_->Fraction())
        return QStringLiteral("The interval level takes a number between 0 and 100 %, not %1.")
            .arg(intervalLevel_->text());
    const int replicates = intervalReplicates_->value();
    if (!IntervalReplicatesTaken(replicates))
        return QStringLiteral("Interval replicates take 0 (no interval) or %1 to %2, not %3.")
            .arg(MinIntervalReplicates)
            .arg(MaxReportReplicates)
            .arg(replicates);
    const int baseline = baselineReplicates_->value();
    if (baseline > MaxReportReplicates)
        return QStringLiteral("Baseline replicates take 0 (none) to %1, not %2.")
            .arg(MaxReportReplicates)
            .arg(baseline);
    return {};
}

void TRunOpts::ShowReportProblem() {
    const QString problem = reportProblem();
    reportProblem_->setText(problem);
    reportProblem_->setVisible(!problem.isEmpty());
}

bool TRunOpts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                spin->interpretText();
            ButtonOK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TReportSettings TRunOpts::reportSettings() const {
    TReportSettings report;
    report.IntervalLevel = intervalLevel_->Fraction().value_or(intervalLevel_->value() / 100.0);
    report.IntervalUnit = Units[std::max(0, intervalUnit_->currentIndex())];
    report.IntervalReplicates = intervalReplicates_->value();
    report.BaselineReplicates = baselineReplicates_->value();
    return report;
}

void TRunOpts::FormCreate(int tieRule) {
    const int last = static_cast<int>(varnik::TieRuleCaptions.size()) - 1;
    if (tieRule >= 0)
        RadioGroup1Items->button(std::min(tieRule, last))->setChecked(true);
}

int TRunOpts::tieRule() const {
    return RadioGroup1Items->checkedId();
}

void TRunOpts::ButtonOKClick() {
    ShowReportProblem();
    if (!reportProblem().isEmpty()) {
        // The odd field keeps what was typed, for the user to mend.
        QWidget* odd = !intervalLevel_->Fraction() ? static_cast<QWidget*>(intervalLevel_)
                       : !IntervalReplicatesTaken(intervalReplicates_->value())
                           ? static_cast<QWidget*>(intervalReplicates_)
                           : static_cast<QWidget*>(baselineReplicates_);
        odd->setFocus();
        return;
    }
    options_.TieRule = tieRule();
    accept();
}

} // namespace varnik::ui

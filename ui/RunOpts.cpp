#include "RunOpts.h"

#include "OptionsDialogFrame.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr QSize ClientSize(214, 165);
constexpr QRect RadioGroupArea(24, 16, 166, 90);
constexpr int OkLeft = 80;
constexpr int OkTop = 124;

// Item i names row i of the tie orders; the captions are the program's own.
const std::array<QString, 4> TieRuleCaptions = {
    QStringLiteral("1st subs, then del, then ins"),
    QStringLiteral("1st subs then ins, then del"),
    QStringLiteral("1st del,then sub, then ins"),
    QStringLiteral("1st ins, then subs, then del"),
};

} // namespace

TRunOpts::TRunOpts(QWidget* owner, int tieRule) : QDialog(owner) {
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
    for (std::size_t i = 0; i < TieRuleCaptions.size(); ++i) {
        auto* item = new QRadioButton(TieRuleCaptions[i], RadioGroup1);
        RadioGroup1Items->addButton(item, static_cast<int>(i));
        column->addWidget(item);
    }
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
    connect(RadioGroup1Items, &QButtonGroup::buttonToggled, this, &TRunOpts::KeepOneTabStop);

    FitAndCentreDialog(*this, *Panel1, ClientSize);
    FormCreate(tieRule);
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

void TRunOpts::FormCreate(int tieRule) {
    const int last = static_cast<int>(TieRuleCaptions.size()) - 1;
    if (tieRule >= 0)
        RadioGroup1Items->button(std::min(tieRule, last))->setChecked(true);
}

int TRunOpts::tieRule() const {
    return RadioGroup1Items->checkedId();
}

void TRunOpts::ButtonOKClick() {
    accept();
}

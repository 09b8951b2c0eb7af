/*
 * Builds the Notes options dialog in code, fills it from the current settings and copies the
 * fields back on OK. The constructor places the components, fits the dialog around them and then
 * calls FormCreate. Edits stay in the widgets until ButtonOKClick writes them to options_, which
 * the caller reads afterwards.
 */
#include "ui/NotesOpts.h"

#include "ui/OptionsDialogFrame.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace varnik::ui {

namespace {

// The smallest size; FitAndCentreDialog enlarges it when a component needs more room.
constexpr QSize ClientSize(214, 155);
constexpr int NarrowestPage = 80;
constexpr int WidestPage = 250;
// The edit box is 30 wide and the up-down arrows attached to it 17.
constexpr int WidthFieldWidth = 30 + 17;

QCheckBox* AddCheckBox(QFrame& panel, const char* name, const QString& caption, int left, int top) {
    auto* box = new QCheckBox(caption, &panel);
    box->setObjectName(QLatin1String(name));
    box->move(left, top);
    box->resize(box->sizeHint());
    return box;
}

// The field's position is a 16-bit signed value.
bool FitsWidthPosition(int width) {
    return width >= std::numeric_limits<std::int16_t>::min() &&
           width <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

// options_ starts as a copy of current, so a setting without a field here, such as TieRule, comes
// back unchanged.
TNotesOpts::TNotesOpts(QWidget* owner, const TOptionSettings& current)
    : QDialog(owner), options_(current) {
    setObjectName(QStringLiteral("NotesOpts"));
    setWindowTitle(QStringLiteral("Notes options"));
    Panel1 = AddDialogPanel(*this);
    ShowAlignBox = AddCheckBox(*Panel1, "ShowAlignBox", QStringLiteral("Show alignment"), 12, 8);
    ShowDLPMatricesBox =
        AddCheckBox(*Panel1, "ShowDLPMatricesBox", QStringLiteral("Show DLP matrices"), 12, 30);
    ShowKappaTableBox =
        AddCheckBox(*Panel1, "ShowKappaTableBox", QStringLiteral("Show kappa table"), 12, 52);

    WidthEdit = new QSpinBox(Panel1);
    WidthEdit->setObjectName(QStringLiteral("WidthEdit"));
    WidthEdit->setRange(NarrowestPage, WidestPage);
    WidthEdit->setSingleStep(1);
    WidthEdit->setGeometry(12, 78, std::max(WidthFieldWidth, WidthEdit->sizeHint().width()),
                           WidthEdit->sizeHint().height());
    WidthLabel = new QLabel(QStringLiteral("page width for Notes file"), Panel1);
    WidthLabel->setObjectName(QStringLiteral("WidthLabel"));
    WidthLabel->resize(WidthLabel->sizeHint());
    // QRect::right() is the last pixel inside the field, so 1 is added before the gap of 6. The
    // label is centred vertically on the field.
    WidthLabel->move(WidthEdit->geometry().right() + 1 + 6,
                     WidthEdit->y() + (WidthEdit->height() - WidthLabel->height()) / 2);

    // This also installs the key filter that handles Enter and Esc for the whole dialog.
    ButtonOK = AddOkButton(*this, *Panel1, 80, 114);
    connect(ButtonOK, &QPushButton::clicked, this, &TNotesOpts::ButtonOKClick);

    setTabOrder(ShowAlignBox, ShowDLPMatricesBox);
    setTabOrder(ShowDLPMatricesBox, WidthEdit);
    setTabOrder(WidthEdit, ButtonOK);
    // The kappa box comes last in the tab order, after OK, although it stands above the width
    // field.
    setTabOrder(ButtonOK, ShowKappaTableBox);
    ShowAlignBox->setFocus();

    // Runs once the components have their final geometry, since the size is measured from the
    // panel's children.
    FitAndCentreDialog(*this, *Panel1, ClientSize);
    FormCreate(current);
}

void TNotesOpts::FormCreate(const TOptionSettings& current) {
    ShowAlignBox->setChecked(current.ShowAlign);
    ShowDLPMatricesBox->setChecked(current.ShowDLPMatrices);
    ShowKappaTableBox->setChecked(current.ShowKappaTable);
    // 300 fits 16 bits, so it isn't flagged and shows as 250; 40000 exceeds 32767, so it is
    // flagged and shows as 80.
    widthOutOfRange_ = !FitsWidthPosition(current.OutputWidth);
    // The spin field shows a width outside 80..250 at the nearest bound.
    WidthEdit->setValue(widthOutOfRange_ ? NarrowestPage : current.OutputWidth);
}

void TNotesOpts::ButtonOKClick() {
    // A half-typed width becomes the field's last whole value within 80..250.
    WidthEdit->interpretText();
    options_.ShowAlign = ShowAlignBox->isChecked();
    options_.ShowDLPMatrices = ShowDLPMatricesBox->isChecked();
    options_.ShowKappaTable = ShowKappaTableBox->isChecked();
    // A width shown at a bound is stored as shown: 300 becomes 250 on OK even if the user never
    // touched the field.
    options_.OutputWidth = WidthEdit->value();
    accept();
}

} // namespace varnik::ui

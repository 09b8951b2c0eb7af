#pragma once
// The Notes options dialog: the three display options and the page width of the alignment
// display. Created for one showing with the current values; OK stores what it shows, the
// close button stores nothing.

#include "ui/OptionSettings.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace varnik::ui {

class TNotesOpts : public QDialog {
    Q_OBJECT

public:
    // The width field shows current.OutputWidth at the nearest bound of 80..250.
    TNotesOpts(QWidget* owner, const TOptionSettings& current);

    // The stored width did not fit the field's 16-bit position: the caller reports the range
    // check error as the dialog opens; the field shows 80.
    bool widthOutOfRange() const { return widthOutOfRange_; }
    // The options with what OK stored: the three display options and the width; the rest as
    // given. Valid after exec() returned QDialog::Accepted.
    const TOptionSettings& options() const { return options_; }

private slots:
    void ButtonOKClick();

private:
    void FormCreate(const TOptionSettings& current);

    QFrame* Panel1 = nullptr;
    QCheckBox* ShowAlignBox = nullptr;
    QCheckBox* ShowDLPMatricesBox = nullptr;
    QCheckBox* ShowKappaTableBox = nullptr;
    // WidthEdit with its up-down arrows WidthBox: one spin field.
    QSpinBox* WidthEdit = nullptr;
    QLabel* WidthLabel = nullptr;
    QPushButton* ButtonOK = nullptr;

    TOptionSettings options_;
    bool widthOutOfRange_ = false;
};

} // namespace varnik::ui

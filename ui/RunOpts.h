#pragma once
// The Compute options dialog: which of the four tie orders settles equal costs. Created for
// one showing with the current tie rule; OK stores the selected item, the close button
// stores nothing.

#include "ui/OptionSettings.h"

#include <QDialog>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QPushButton;

class TRunOpts : public QDialog {
    Q_OBJECT

public:
    // Selects item current.TieRule, limited to the group: above 3 selects item 3, below 0
    // none.
    TRunOpts(QWidget* owner, const TOptionSettings& current);

    // The selected item, -1 when none is; what OK stores.
    int tieRule() const;
    // The options with the tie rule OK stored; the rest as given.
    const TOptionSettings& options() const { return options_; }

private slots:
    void ButtonOKClick();
    void KeepOneTabStop();

private:
    void FormCreate(int tieRule);

    QFrame* Panel1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QPushButton* ButtonOK = nullptr;

    TOptionSettings options_;
};

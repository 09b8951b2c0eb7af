#pragma once
// The Compute options dialog: which of the four tie orders settles equal costs, and below it
// how the agreement report draws its interval and its chance baseline. Created for one
// showing with the current values; OK stores what it shows, the close button stores nothing.

#include "core/state/AnalysisOptions.h"
#include "ui/OptionSettings.h"
#include "ui/SettingsStore.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace varnik::ui {

class TRunOpts : public QDialog {
    Q_OBJECT

public:
    // Selects item current.TieRule, limited to the group: above 3 selects item 3, below 0
    // none.
    TRunOpts(QWidget* owner, const TOptionSettings& current, const TReportSettings& report = {});

    // The selected item, -1 when none is; what OK stores.
    int tieRule() const;
    // The options with the tie rule OK stored; the rest as given.
    const TOptionSettings& options() const { return options_; }
    // The report's settings as shown; what OK stores.
    TReportSettings reportSettings() const;

private slots:
    void ButtonOKClick();
    void KeepOneTabStop();

private:
    void FormCreate(int tieRule);
    void CreateReportGroup(int top, const TReportSettings& report);

    QFrame* Panel1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QPushButton* ButtonOK = nullptr;
    QGroupBox* reportGroup_ = nullptr;
    QDoubleSpinBox* intervalLevel_ = nullptr; // in per cent
    QComboBox* intervalUnit_ = nullptr;
    QSpinBox* intervalReplicates_ = nullptr;
    QSpinBox* baselineReplicates_ = nullptr;

    TOptionSettings options_;
};

} // namespace varnik::ui

#pragma once
// The Compute options dialog: which of the four tie orders settles equal costs, and below it
// how the agreement report draws its interval and its chance baseline, with OK at the bottom.
// Created for one showing with the current values; OK stores what it shows (and refuses, with
// a word why, report settings that varnik-cli refuses), the close button stores nothing.

#include "core/state/AnalysisOptions.h"
#include "ui/OptionSettings.h"
#include "ui/SettingsStore.h"

#include <QDialog>
#include <QString>

#include <optional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace varnik::ui {

class TLevelField;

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
    // Why OK refuses the report's settings as shown; "" when it takes them.
    QString reportProblem() const;
    // The note beside report field row (0 level, 1 unit, 2 interval replicates, 3 baseline):
    // a short explanation, or the word why OK refuses the field.
    QLabel* noteOf(int row) const;

protected:
    // Return in a report field presses OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ButtonOKClick();
    void KeepOneTabStop();
    void ShowReportProblem();

private:
    void FormCreate(int tieRule);
    void CreateReportGroup(int top, const TReportSettings& report);
    void CreateReportFields(const TReportSettings& report);

    // The first report field OK refuses: its row, the word beside it and the whole sentence.
    struct TRefusal {
        int Row;
        QString Word;
        QString Sentence;
    };
    std::optional<TRefusal> Refusal() const;

    QFrame* Panel1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QPushButton* ButtonOK = nullptr;
    QGroupBox* reportGroup_ = nullptr;
    TLevelField* intervalLevel_ = nullptr;
    QComboBox* intervalUnit_ = nullptr;
    QSpinBox* intervalReplicates_ = nullptr;
    QSpinBox* baselineReplicates_ = nullptr;
    static constexpr int ReportFieldCount = 4;
    QLabel* notes_[ReportFieldCount] = {};

    TOptionSettings options_;
};

} // namespace varnik::ui

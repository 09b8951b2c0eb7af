#pragma once
// File, Open study…'s choice: the two observations, tiers or observers of the source to
// compare, or three or more of them for a team with a reference if wanted (or a BORIS
// project's observations paired by media), and the tolerance. Its "Run
// options…" button shows the window's Compute options (tie rule, interval, baseline), the one
// place they are set for a pair and a study alike.

#include "core/study/SourceSelectors.h"
#include "ui/StudyChoices.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;

namespace varnik::ui {

class TStudyChooser : public QDialog {
    Q_OBJECT

public:
    // Object names: StudyChoiceList (checkable names), StudyReference (a team's reference,
    // "none" first), StudyPairByMedia, BORIS's StudySubject,
    // StudyStateEvents (start, start-stop) and StudyWithModifiers, StudyTolerance,
    // StudyRunOptions (calls runOptions), StudyChoiceProblem (why OK did not close it), and the
    // buttons OK and Cancel.
    TStudyChooser(QWidget* owner, const TStudyChoices& choices,
                  const std::function<void()>& runOptions);

    // What was chosen, once accepted.
    TSourceSelectors Selectors() const;
    double Tolerance() const { return tolerance_; }
    // A team's reference (varnik-cli timed --reference); "" for none.
    std::string Reference() const;

    // Refuses a choice the import would refuse: fewer than two names (but, of several files,
    // one tier), a reference that is not one of a team's three or more names checked, or a
    // tolerance that is not seconds of at least 0, with a word in StudyChoiceProblem.
    void accept() override;

private:
    QStringList CheckedNames() const;
    QString ReferenceProblem() const;
    void AddBorisOptions(QFormLayout& form, bool shown);

    TStudyChoices choices_;
    QListWidget* list_ = nullptr;
    QComboBox* reference_ = nullptr;
    QCheckBox* pairByMedia_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QComboBox* stateEvents_ = nullptr;
    QCheckBox* withModifiers_ = nullptr;
    QLineEdit* toleranceField_ = nullptr;
    QLabel* problem_ = nullptr;
    double tolerance_ = 0.0;
};

} // namespace varnik::ui

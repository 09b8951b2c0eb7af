/*
 * Builds the dialog that asks what to compare in a study and turns its widgets into selectors for
 * the import. The constructor creates the widgets once and hides those that do not apply, so the
 * other methods can read them without null checks. OK runs accept, which checks the tolerance, the
 * number of names and the reference in that order and closes the dialog only when all three pass.
 * Selectors and Reference read the widgets when called, while the tolerance is stored at
 * acceptance.
 */
#include "ui/StudyChooser.h"

#include "core/run/TimedRun.h"
#include "core/study/TimedManifest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnik::ui {
namespace {

QString ChoiceHeading(const TStudyChoices& choices) {
    switch (choices.Kind) {
    case TStudyChoices::TKind::Observations:
        return QStringLiteral("Observations to compare (check two, or three or more for a team):");
    case TStudyChoices::TKind::Tiers:
        return choices.Sources > 1
                   ? QStringLiteral(
                         "Tiers to compare (check two, three or more for a team, or one that "
                         "each file has):")
                   : QStringLiteral("Tiers to compare (check two, or three or more for a team):");
    case TStudyChoices::TKind::Observers:
        return QStringLiteral("Observers to compare (check two, or three or more for a team):");
    case TStudyChoices::TKind::None:
        break;
    }
    return QStringLiteral("The source names its two observers itself.");
}

std::vector<std::string> StdNames(const QStringList& names) {
    std::vector<std::string> result;
    for (const QString& name : names)
        result.push_back(name.toStdString());
    return result;
}

} // namespace

TStudyChooser::TStudyChooser(QWidget* owner, const TStudyChoices& choices,
                             const std::function<void()>& runOptions)
    : QDialog(owner), choices_(choices) {
    setObjectName(QStringLiteral("StudyChooser"));
    setWindowTitle(QStringLiteral("Open study"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ChoiceHeading(choices), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("StudyChoiceList"));
    for (const QString& name : choices.Names) {
        auto* item = new QListWidgetItem(name, list_);
        // A list item shows a check box only once it has a check state, so the state is set for an
        // unchecked name too.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Two names are the two to compare; of more the user picks.
        item->setCheckState(choices.Names.size() == 2 ? Qt::Checked : Qt::Unchecked);
    }
    list_->setVisible(!choices.Names.isEmpty());
    layout->addWidget(list_);
    reference_ = new QComboBox(this);
    reference_->setObjectName(QStringLiteral("StudyReference"));
    // This entry has index 0 and the names follow from 1. Reference and ReferenceProblem test the
    // index, so an observer who is called none can still be picked.
    reference_->addItem(QStringLiteral("none"));
    reference_->addItems(choices.Names);
    auto* referenceRow = new QFormLayout;
    referenceRow->addRow(QStringLiteral("Re&ference of a team: every other observer against it"),
                         reference_);
    // A pair has no reference; with two names or none there is no team to choose it for.
    reference_->setVisible(choices.Names.size() > 2);
    referenceRow->labelForField(reference_)->setVisible(choices.Names.size() > 2);
    layout->addLayout(referenceRow);
    pairByMedia_ =
        new QCheckBox(QStringLiteral("Pair every two observations of one &media file"), this);
    pairByMedia_->setObjectName(QStringLiteral("StudyPairByMedia"));
    // Where it is hidden the box stays unchecked, so later isChecked tests need no test of the
    // kind.
    pairByMedia_->setVisible(choices.CanPairByMedia());
    // Pairing by media does not use the checked names, so the list is disabled while it is on; the
    // checks stay and count again once it is off.
    connect(pairByMedia_, &QCheckBox::toggled, list_, &QWidget::setDisabled);
    layout->addWidget(pairByMedia_);
    auto* form = new QFormLayout;
    AddBorisOptions(*form, choices.HasBorisOptions());
    // QString::number writes a decimal point in any locale, the form that accept asks for.
    toleranceField_ = new QLineEdit(QString::number(DefaultToleranceSeconds), this);
    toleranceField_->setObjectName(QStringLiteral("StudyTolerance"));
    form->addRow(QStringLiteral("&Tolerance (seconds): two events pair when their onsets differ "
                                "by at most this"),
                 toleranceField_);
    layout->addLayout(form);
    auto* runOptionsButton = new QPushButton(QStringLiteral("&Run options\u2026"), this);
    runOptionsButton->setObjectName(QStringLiteral("StudyRunOptions"));
    runOptionsButton->setAutoDefault(false); // Return presses OK
    // The lambda holds its own copy of runOptions, so the caller's object need not outlive the
    // constructor. It must hold a callable, since calling an empty std::function throws.
    connect(runOptionsButton, &QPushButton::clicked, this, [runOptions] { runOptions(); });
    layout->addWidget(runOptionsButton, 0, Qt::AlignLeft);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("StudyChoiceProblem"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    // accept is virtual, so naming QDialog's here still reaches the override below with its
    // checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Names come in the list's order, not in the order the user checked them.
QStringList TStudyChooser::CheckedNames() const {
    QStringList names;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() == Qt::Checked)
            names.append(list_->item(i)->text());
    }
    return names;
}

// As varnik-cli timed's --subject, --state-events and --with-modifiers; shown for a BORIS
// source only.
void TStudyChooser::AddBorisOptions(QFormLayout& form, bool shown) {
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("StudySubject"));
    subject_->setPlaceholderText(QStringLiteral("every subject"));
    stateEvents_ = new QComboBox(this);
    stateEvents_->setObjectName(QStringLiteral("StudyStateEvents"));
    // The enum value travels as item data, so Selectors does not depend on the wording shown.
    stateEvents_->addItem(QStringLiteral("start"), static_cast<int>(TStateEvents::Start));
    stateEvents_->addItem(QStringLiteral("start-stop"), static_cast<int>(TStateEvents::StartStop));
    withModifiers_ =
        new QCheckBox(QStringLiteral("Append the &modifiers to the code (Groom|hand)"), this);
    withModifiers_->setObjectName(QStringLiteral("StudyWithModifiers"));
    form.addRow(QStringLiteral("&Subject: only this subject's events"), subject_);
    form.addRow(QStringLiteral("State &events: an event at the start, or also one at the stop "
                               "(CODE-stop)"),
                stateEvents_);
    form.addRow(withModifiers_);
    for (QWidget* field : {static_cast<QWidget*>(subject_), static_cast<QWidget*>(stateEvents_),
                           static_cast<QWidget*>(withModifiers_)}) {
        field->setVisible(shown);
        // The row of withModifiers_ was added without a label, so labelForField gives null for it.
        if (QWidget* label = form.labelForField(field))
            label->setVisible(shown);
    }
}

std::string TStudyChooser::Reference() const {
    return reference_->currentIndex() > 0 ? reference_->currentText().toStdString() : std::string();
}

// As varnik-cli timed refuses --reference for a pair; the reference is one of the team.
QString TStudyChooser::ReferenceProblem() const {
    if (reference_->currentIndex() <= 0)
        return {};
    const QStringList checked = CheckedNames();
    // The size counts checked names: with four names listed and two checked, a chosen reference is
    // refused.
    if (pairByMedia_->isChecked() || checked.size() < 3)
        return QStringLiteral("A reference is for a team of three or more observers.");
    if (!checked.contains(reference_->currentText()))
        return QStringLiteral("The reference '%1' is not one of the team checked.")
            .arg(reference_->currentText());
    return {};
}

// Fills at most one of the three name lists, picked by the source's kind. The BORIS options come
// first because they apply to pairing by media too, which returns before the names are read.
TSourceSelectors TStudyChooser::Selectors() const {
    TSourceSelectors selectors;
    if (choices_.HasBorisOptions()) {
        selectors.Subject = subject_->text().trimmed().toStdString();
        selectors.StateEvents = static_cast<TStateEvents>(stateEvents_->currentData().toInt());
        selectors.WithModifiers = withModifiers_->isChecked();
    }
    if (pairByMedia_->isChecked()) {
        selectors.PairBy = TPairBy::Media;
        return selectors;
    }
    const std::vector<std::string> names = StdNames(CheckedNames());
    // Three checked names make a team, and so does one tier checked over three files; one tier
    // over two files is a pair.
    selectors.Teams = choices_.MakesTeam(static_cast<qsizetype>(names.size()));
    switch (choices_.Kind) {
    case TStudyChoices::TKind::Observations:
        selectors.Observations = names;
        break;
    case TStudyChoices::TKind::Tiers:
        selectors.Tiers = names;
        break;
    case TStudyChoices::TKind::Observers:
        selectors.Observers = names;
        break;
    case TStudyChoices::TKind::None:
        break;
    }
    return selectors;
}

// A failed check writes its message and returns without calling QDialog::accept, so the dialog
// stays open for another try.
void TStudyChooser::accept() {
    const std::optional<double> seconds = SecondsFromText(toleranceField_->text().toStdString());
    if (!seconds || *seconds < 0) {
        problem_->setText(
            QStringLiteral(
                "'%1' is not a tolerance in seconds (at least 0; decimals take a point).")
                .arg(toleranceField_->text()));
        return;
    }
    // No count is asked for when the source offers no names or pairing is by media. Otherwise 2
    // and 3 pass, 0 fails, and 1 passes only for a tier of several files.
    if (!choices_.Names.isEmpty() && !pairByMedia_->isChecked() &&
        !choices_.TakesCount(CheckedNames().size())) {
        problem_->setText(QStringLiteral("Check two, or three or more for a team, not %1.")
                              .arg(CheckedNames().size()));
        return;
    }
    if (const QString problem = ReferenceProblem(); !problem.isEmpty()) {
        problem_->setText(problem);
        return;
    }
    // Stored only now that the checks have passed, so Tolerance gives 0 until the dialog is
    // accepted.
    tolerance_ = *seconds;
    QDialog::accept();
}

} // namespace varnik::ui

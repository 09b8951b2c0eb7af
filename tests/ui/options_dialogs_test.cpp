// The Notes options and Compute options dialogs and the About box, driven through their
// widgets and the keyboard as a user would.

#include "ui/AboutVarnik.h"
#include "ui/NotesOpts.h"
#include "ui/RunOpts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

using namespace varnik::ui;

namespace {

// The lookup goes by object name and widget class together, at any depth below the dialog, so
// renaming a widget or changing its class in a dialog fails the tests here. EXPECT_ is used
// because ASSERT_ only compiles in a function that returns void.
template <typename T> T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(nullptr, child) << name;
    return child;
}

// The widget that has the keyboard focus in the dialog; a spin field counts as itself.
QWidget* FocusIn(QWidget& dialog) {
    QWidget* focus = dialog.focusWidget();
    // Focus on the line edit inside a spin box is reported as the spin box, whose object name
    // (such as WidthEdit) is the one the tests compare. A focus widget without a parent passes
    // through, since qobject_cast of null gives null.
    if (focus != nullptr && qobject_cast<QAbstractSpinBox*>(focus->parentWidget()))
        return focus->parentWidget();
    return focus;
}

// Shows the dialog as the active window, as a modal dialog is: keys go to its focus widget.
void ShowActive(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // A failed ASSERT_ leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

void PressKey(QWidget& dialog, Qt::Key key) {
    // The focus is looked up afresh at each call, so a key pressed after Tab goes to the widget
    // that Tab moved to. With no focus widget the dialog itself gets the key.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key);
}

// ---------------------------------------------------------------------------------------------
// Notes options

// Options with the three display options and the width given, the rest as by default.
TOptionSettings Options(bool showAlign, bool showDLPMatrices, bool showKappaTable,
                        int outputWidth) {
    TOptionSettings options;
    options.ShowAlign = showAlign;
    options.ShowDLPMatrices = showDLPMatrices;
    options.ShowKappaTable = showKappaTable;
    options.OutputWidth = outputWidth;
    return options;
}

// One stored width, the number the field must then show, and whether the dialog must report the
// stored one as out of range.
struct TWidthCase {
    int Stored;
    int Shown;
    bool OutOfRange;
};

class NotesOptsWidth : public testing::TestWithParam<TWidthCase> {};

TEST_P(NotesOptsWidth, ShowsTheStoredWidthWithinTheField) {
    TNotesOpts dialog(nullptr, Options(false, false, false, GetParam().Stored));
    EXPECT_EQ(GetParam().OutOfRange, dialog.widthOutOfRange());
    EXPECT_EQ(GetParam().Shown, Child<QSpinBox>(dialog, "WidthEdit")->value());
    // The text is compared besides the value, so a prefix, suffix or digit grouping in the field
    // would fail here.
    EXPECT_EQ(QString::number(GetParam().Shown), Child<QSpinBox>(dialog, "WidthEdit")->text());
}

// Two rules meet in these cases. From -32768 to 32767 a width is brought to the nearer end of
// 80..250 and not reported: 79 and 0 give 80, 300 and 32767 give 250. One step beyond either end,
// at 32768 or -32769, the field shows 80 whatever the sign, and widthOutOfRange() is true.
INSTANTIATE_TEST_SUITE_P(Cases, NotesOptsWidth,
                         testing::Values(TWidthCase{120, 120, false}, TWidthCase{80, 80, false},
                                         TWidthCase{250, 250, false}, TWidthCase{300, 250, false},
                                         TWidthCase{79, 80, false}, TWidthCase{0, 80, false},
                                         TWidthCase{32767, 250, false},
                                         TWidthCase{-32768, 80, false}, TWidthCase{32768, 80, true},
                                         TWidthCase{-32769, 80, true},
                                         TWidthCase{INT_MAX, 80, true}));

TEST(NotesOpts, LooksAsDesigned) {
    // The matrices option differs from the other two, so a box filled from the wrong one of these
    // would show.
    TNotesOpts dialog(nullptr, Options(true, false, true, 100));
    EXPECT_EQ(QStringLiteral("Notes options"), dialog.windowTitle());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
    // The hint combines the minimize and the maximize bit, so the result is zero only when neither
    // button is there.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(QStringLiteral("Show alignment"), Child<QCheckBox>(dialog, "ShowAlignBox")->text());
    EXPECT_EQ(QStringLiteral("Show DLP matrices"),
              Child<QCheckBox>(dialog, "ShowDLPMatricesBox")->text());
    EXPECT_EQ(QStringLiteral("Show kappa table"),
              Child<QCheckBox>(dialog, "ShowKappaTableBox")->text());
    EXPECT_EQ(QStringLiteral("page width for Notes file"),
              Child<QLabel>(dialog, "WidthLabel")->text());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "ShowAlignBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "ShowDLPMatricesBox")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "ShowKappaTableBox")->isChecked());
    const auto* width = Child<QSpinBox>(dialog, "WidthEdit");
    // The width cases above and the typed widths below rest on these limits; change them together.
    EXPECT_EQ(80, width->minimum());
    EXPECT_EQ(250, width->maximum());
    EXPECT_EQ(1, width->singleStep());
    // One button, OK: no Cancel.
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(1, buttons.size());
    EXPECT_EQ(QStringLiteral("OK"), buttons[0]->text());
    // With a default button, Enter in the check boxes or the width field would close the dialog.
    EXPECT_FALSE(buttons[0]->isDefault());
}

TEST(NotesOpts, KeyboardOrderRunsThroughTheWidthFieldToOkThenKappa) {
    TNotesOpts dialog(nullptr, Options(false, false, false, 80));
    ShowActive(dialog);
    const char* order[] = {"ShowAlignBox", "ShowDLPMatricesBox", "WidthEdit",
                           "ButtonOK",     "ShowKappaTableBox",  "ShowAlignBox"};
    // The first name is checked before any Tab, so it is also where the focus must be when the
    // dialog opens. ShowAlignBox comes again at the end to show that the order closes into a ring.
    for (const char* name : order) {
        ASSERT_NE(nullptr, FocusIn(dialog));
        EXPECT_EQ(QLatin1String(name), FocusIn(dialog)->objectName());
        PressKey(dialog, Qt::Key_Tab);
    }
}

TEST(NotesOpts, OkStoresWhatTheDialogShows) {
    TNotesOpts dialog(nullptr, Options(true, false, false, 300));
    ShowActive(dialog);
    // click() toggles: alignment goes from on to off and the kappa table from off to on, while the
    // matrices box is left alone. Changed and unchanged options are thus both checked.
    Child<QCheckBox>(dialog, "ShowAlignBox")->click();
    Child<QCheckBox>(dialog, "ShowKappaTableBox")->click();
    Child<QPushButton>(dialog, "ButtonOK")->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    const TOptionSettings values = dialog.options();
    EXPECT_FALSE(values.ShowAlign);
    EXPECT_FALSE(values.ShowDLPMatrices);
    EXPECT_TRUE(values.ShowKappaTable);
    EXPECT_EQ(250, values.OutputWidth) << "a stored 300 is shown, and so stored, as 250";
}

TEST(NotesOpts, TypedWidthIsStoredOnlyWithinTheRange) {
    struct TTyped {
        const char* Text;
        int Stored;
    };
    // From a field showing 120.
    const TTyped cases[] = {{"200", 200}, {"5", 120}, {"999", 99}, {"abc", 120}};
    // 200 is in range and kept. 5 is below 80, which the field allows while typing, but it falls
    // back to the former 120. Of 999 the third digit is refused, as 999 exceeds 250, and 99 stays.
    // Letters are refused outright, so 120 stays.
    for (const TTyped& typed : cases) {
        TNotesOpts dialog(nullptr, Options(false, false, false, 120));
        ShowActive(dialog);
        auto* width = Child<QSpinBox>(dialog, "WidthEdit");
        width->setFocus();
        // The keys go to the inner line edit so that they pass the field's validation one by one;
        // setValue() would skip that and just clamp the number.
        auto* edit = width->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, edit);
        // Selected text is replaced by the first key accepted; otherwise the digits would be added
        // to the 120 already there.
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(typed.Text));
        Child<QPushButton>(dialog, "ButtonOK")->click();
        EXPECT_EQ(typed.Stored, dialog.options().OutputWidth) << typed.Text;
    }
}

TEST(NotesOpts, EscDoesNothingAndEnterPressesOkOnlyWhenItHasTheFocus) {
    TNotesOpts dialog(nullptr, Options(false, false, false, 80));
    ShowActive(dialog);
    // A plain QDialog rejects itself on Esc, so the dialog has to handle this key itself to stay
    // open.
    PressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Enter on the check box, then in the width field: OK is no default button.
    PressKey(dialog, Qt::Key_Return);
    // Two Tabs lead from ShowAlignBox over ShowDLPMatricesBox to WidthEdit. Key_Enter is the
    // keypad's key and Key_Return the main one; both must leave the dialog open.
    PressKey(dialog, Qt::Key_Tab);
    PressKey(dialog, Qt::Key_Tab);
    PressKey(dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    PressKey(dialog, Qt::Key_Tab);
    ASSERT_EQ(QStringLiteral("ButtonOK"), FocusIn(dialog)->objectName());
    PressKey(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST(NotesOpts, CloseButtonStoresNothing) {
    TNotesOpts dialog(nullptr, Options(false, false, false, 80));
    ShowActive(dialog);
    Child<QCheckBox>(dialog, "ShowAlignBox")->click();
    Child<QSpinBox>(dialog, "WidthEdit")->setValue(200);
    // The box and the width were changed first, so there is something to lose. The rejected result
    // is what tells a caller not to take over the options.
    dialog.close();
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

// ---------------------------------------------------------------------------------------------
// Compute options

TOptionSettings WithTieRule(int tieRule) {
    TOptionSettings options;
    options.TieRule = tieRule;
    return options;
}

// The tests use an item's place in this list as its tie rule number. findChildren() follows the
// order of the group's children, normally the order in which they were created, so creating the
// buttons in another order would break that match.
QList<QRadioButton*> TieRuleItems(TRunOpts& dialog) {
    return Child<QGroupBox>(dialog, "RadioGroup1")->findChildren<QRadioButton*>();
}

// A stored tie rule and the item it must select, which is also the value stored again on OK.
struct TTieCase {
    int Stored;
    int Selected; // -1: none
};

class RunOptsTieRule : public testing::TestWithParam<TTieCase> {};

TEST_P(RunOptsTieRule, SelectsTheItemAndEnterStoresIt) {
    TRunOpts dialog(nullptr, WithTieRule(GetParam().Stored));
    const QList<QRadioButton*> items = TieRuleItems(dialog);
    ASSERT_EQ(4, items.size());
    // A Selected of -1 equals no index, so in those cases all four buttons must be unchecked.
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(i == GetParam().Selected, items[i]->isChecked()) << "item " << i;
    ShowActive(dialog);
    // OK has the focus as the dialog opens, so Enter presses it.
    PressKey(dialog, Qt::Key_Return);
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // The value read back is the selection and not the number stored before: 7 comes back as 3,
    // and -2 as -1.
    EXPECT_EQ(GetParam().Selected, dialog.tieRule());
    EXPECT_EQ(GetParam().Selected, dialog.options().TieRule);
}

// 0 to 3 select their own item, and anything larger selects the last: 7 and INT_MAX both give 3.
// Numbers below -1 select nothing and become -1, yet Enter still accepts the dialog.
INSTANTIATE_TEST_SUITE_P(Cases, RunOptsTieRule,
                         testing::Values(TTieCase{0, 0}, TTieCase{1, 1}, TTieCase{2, 2},
                                         TTieCase{3, 3}, TTieCase{7, 3}, TTieCase{INT_MAX, 3},
                                         TTieCase{-2, -1}, TTieCase{INT_MIN, -1}));

TEST(RunOpts, LooksAsDesigned) {
    TRunOpts dialog(nullptr, WithTieRule(0));
    EXPECT_EQ(QStringLiteral("Compute options"), dialog.windowTitle());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
    EXPECT_EQ(QStringLiteral("In case of ties"), Child<QGroupBox>(dialog, "RadioGroup1")->title());
    // A caption's position is the number kept in TieRule: 0 is substitutions, deletions,
    // insertions, and 3 puts insertions first. Reordering the captions would change what already
    // stored numbers mean.
    const QStringList captions = {
        QStringLiteral("1st subs, then del, then ins"),
        QStringLiteral("1st subs then ins, then del"),
        QStringLiteral("1st del,then sub, then ins"),
        QStringLiteral("1st ins, then subs, then del"),
    };
    const QList<QRadioButton*> items = TieRuleItems(dialog);
    ASSERT_EQ(captions.size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(captions[i], items[i]->text());
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(1, buttons.size());
    EXPECT_EQ(QStringLiteral("OK"), buttons[0]->text());
}

TEST(RunOpts, OkComesFirstThenTheRadioGroup) {
    // Rule 1 and not 0, so that entering the group at the selected item can be told from entering
    // it at the first one.
    TRunOpts dialog(nullptr, WithTieRule(1));
    ShowActive(dialog);
    EXPECT_EQ(QStringLiteral("ButtonOK"), FocusIn(dialog)->objectName());
    // Tab enters the group at the selected item; the arrow keys pick another one.
    PressKey(dialog, Qt::Key_Tab);
    EXPECT_EQ(TieRuleItems(dialog)[1], FocusIn(dialog));
    // An arrow key both moves the focus and checks the item it reaches, so tieRule() goes from 1
    // to 2 without a click.
    PressKey(dialog, Qt::Key_Down);
    EXPECT_EQ(2, dialog.tieRule());
    PressKey(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter presses OK only while OK has the focus";
    // The group is one stop: the next Tab leaves it, for the report's first field.
    PressKey(dialog, Qt::Key_Tab);
    EXPECT_EQ(QStringLiteral("IntervalLevel"), FocusIn(dialog)->objectName());
}

TEST(RunOpts, EscDoesNothingAndTheCloseButtonStoresNothing) {
    TRunOpts dialog(nullptr, WithTieRule(0));
    ShowActive(dialog);
    PressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Item 3 differs from the stored rule 0, so the dialog is closed with a change pending.
    TieRuleItems(dialog)[3]->click();
    dialog.close();
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

// ---------------------------------------------------------------------------------------------
// About box

TEST(AboutVarnik, ShowsItsTextLineByLineWithTheIconAndNoButton) {
    TAboutVarnik dialog(nullptr);
    EXPECT_EQ(QStringLiteral("About Varnik"), dialog.windowTitle());
    auto* memo = Child<QPlainTextEdit>(dialog, "Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // Stops the test before the fixed indexes below could run past the end of a shorter text.
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(QStringLiteral("Program Varnik, Version 1.1"), lines[0]);
    EXPECT_EQ(QStringLiteral("November 24, 2005"), lines[1]);
    EXPECT_EQ(QString(), lines[2]);
    // The closing part: description, empty line, four lines of literature.
    const qsizetype description =
        lines.indexOf(QStringLiteral("Program Varnik aligns two event sequences"));
    // indexOf() gives -1 when the line is missing, so this also guards the indexes taken from it.
    // The contact lines run from index 3 to just before the empty line: with the description at
    // 13, mid(3, 9) takes 3 to 11 and the empty line is 12.
    ASSERT_GT(description, 3);
    EXPECT_EQ(QString(), lines[description - 1]);
    EXPECT_EQ(QStringLiteral("and provides an alignment kappa."), lines[description + 1]);
    EXPECT_EQ(QString(), lines[description + 2]);
    // Seven lines from the description to the end: its own two, the empty one and four of
    // literature. A text of 20 lines thus has its description at index 13.
    EXPECT_EQ(description + 7, lines.size());
    // Contact blocks in between, each with an e-mail address.
    EXPECT_TRUE(lines.mid(3, description - 4).filter(QStringLiteral("@")).size() >= 1);

    auto* icon = Child<QLabel>(dialog, "Image1");
    EXPECT_EQ(QSize(32, 32), icon->pixmap().size());
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().isEmpty());
}

} // namespace

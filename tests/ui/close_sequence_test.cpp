// The window's side of the settings and the Notes file: the settings read at start and
// written at close, the option dialogs run from the Run menu, Save Notes file, and the close
// question. The dialogs are scripted; the files are real.

#include "core/io/RtfWriter.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/ErrorHandler.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <cerrno>
#include <system_error>

namespace {

using TAnswer = TDialogs::TAnswer;

// A file that cannot be opened reads as an empty array, just like an empty file, so callers must
// also check for expected content or for the file's existence.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A display option a test starts the window with, put into the store before it starts.
void StoreDisplayOption(const char* name) {
    PutStored(QLatin1String(name), QStringLiteral("1"));
}

// Whether a close has written the settings: a value no test puts into the store is there.
bool SettingsWritten() {
    // This holds only for tests that leave OutputWidth out of the store beforehand. A test that
    // stores its own width, as some of the settings tests do, would see true without any close.
    return Stored(QStringLiteral("OutputWidth")).isValid();
}

// ---------------------------------------------------------------------------------------------
// Settings at start and at close

using WindowSettings = TWindowTest;

// Nothing is stored beforehand, so the values come from the program's own defaults. No run has
// touched the notes, which is why the close asks no question.
TEST_F(WindowSettings, FirstCloseWritesTheDefaultsWithoutAsking) {
    EXPECT_EQ(QStringLiteral("C:\\"), Window().DataDirectory());
    EXPECT_EQ(80, Window().AnalysisOptions().OutputWidth);
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(dialogs.Questions.empty());
    // The two lists are matched by position and the loop counts over names, so a new setting needs
    // its text at the same place in texts.
    const QStringList names = {"Data Directory", "ShowAlign",   "ShowDLPMatrices",
                               "ShowKappaTable", "OutputWidth", "TieRule"};
    const QStringList texts = {"C:\\", "0", "0", "0", "80", "0"};
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(texts[i], Stored(names[i]).toString()) << names[i].toStdString();
}

// Flags and numbers are treated differently. A flag is reduced to on or off, so "2" reads as true
// and goes back as "1", while "word" reads as false and goes back as "0". The width 300 and the
// tie rule -2 come back unchanged, although the option dialogs would alter such values on OK.
TEST_F(WindowSettings, StoredValuesAreUsedAndWrittenBack) {
    PutStored("Data Directory", "D:\\Observations");
    PutStored("ShowAlign", "2");
    PutStored("ShowDLPMatrices", "word");
    PutStored("ShowKappaTable", "1");
    PutStored("OutputWidth", "300");
    PutStored("TieRule", "-2");
    EXPECT_EQ(QStringLiteral("D:\\Observations"), Window().DataDirectory());
    EXPECT_TRUE(Window().AnalysisOptions().ShowAlign);
    EXPECT_FALSE(Window().AnalysisOptions().ShowDLPMatrices);
    EXPECT_TRUE(Window().AnalysisOptions().ShowKappaTable);
    EXPECT_EQ(300, Window().AnalysisOptions().OutputWidth) << "a run uses the stored width";
    EXPECT_EQ(-2, Window().AnalysisOptions().TieRule);
    ASSERT_TRUE(Window().close());
    EXPECT_EQ("D:\\Observations", Stored("Data Directory").toString());
    EXPECT_EQ("1", Stored("ShowAlign").toString());
    EXPECT_EQ("0", Stored("ShowDLPMatrices").toString());
    EXPECT_EQ("300", Stored("OutputWidth").toString());
    EXPECT_EQ("-2", Stored("TieRule").toString());
}

// The two rounds differ only in how the dialogs end. Closing them keeps 300 and 7 as stored, while
// OK replaces them with 250 and 3, so out-of-range values last until a dialog is confirmed.
TEST_F(WindowSettings, OptionDialogsChangeTheOptionsOnlyWithOk) {
    PutStored("OutputWidth", "300");
    PutStored("TieRule", "7");
    // The close button: nothing changes.
    dialogs.PlayDialog = [](QDialog& dialog) {
        // Every box and item is clicked first, so unchanged options afterwards show that the edits
        // were dropped, not that there were none.
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            box->click();
        for (QRadioButton* item : dialog.findChildren<QRadioButton*>())
            item->click();
        dialog.close();
    };
    Command("NotesOptions").trigger();
    Command("RunOptions").trigger();
    // This is a copy of the options, so it has to be fetched again after the OK round.
    TOptionSettings options = Window().AnalysisOptions();
    EXPECT_FALSE(options.ShowAlign || options.ShowDLPMatrices || options.ShowKappaTable);
    EXPECT_EQ(300, options.OutputWidth);
    EXPECT_EQ(7, options.TieRule);

    // OK stores what the dialogs show: 250 for the width, item 3 for the tie rule.
    dialogs.PlayDialog = [](QDialog& dialog) {
        // One script plays both dialogs. The null check lets it pass over a dialog that has no
        // such box and still press OK there.
        if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("ShowDLPMatricesBox")))
            box->click();
        ClickOk(dialog);
    };
    Command("NotesOptions").trigger();
    Command("RunOptions").trigger();
    options = Window().AnalysisOptions();
    EXPECT_TRUE(options.ShowDLPMatrices);
    EXPECT_EQ(250, options.OutputWidth);
    EXPECT_EQ(3, options.TieRule);
    // Two commands in each of two rounds make four dialogs, so every command did open one.
    EXPECT_EQ(4, dialogs.DialogTitles.size());
    EXPECT_TRUE(dialogs.Errors.empty());

    ASSERT_TRUE(Window().close());
    EXPECT_EQ("1", Stored("ShowDLPMatrices").toString());
    EXPECT_EQ("250", Stored("OutputWidth").toString());
    EXPECT_EQ("3", Stored("TieRule").toString());
}

// OK stores what the dialog shows, not what was stored before: -2 matches no item and comes back
// as -1. Without the dialog, a close would have kept -2.
TEST_F(WindowSettings, NoTieRuleSelectedStoresMinusOne) {
    PutStored("TieRule", "-2");
    dialogs.PlayDialog = ClickOk;
    Command("RunOptions").trigger();
    EXPECT_EQ(-1, Window().AnalysisOptions().TieRule);
}

// Unlike 300, which is quietly brought down to 250, a width of 40000 raises an error and the field
// falls back to 80. OK then makes 80 the width in use.
TEST_F(WindowSettings, WidthBeyondTheFieldIsReportedAsTheDialogOpens) {
    PutStored("OutputWidth", "40000");
    bool errorShownBefore = false;
    dialogs.PlayDialog = [this, &errorShownBefore](QDialog& dialog) {
        // The count is taken while the dialog is being played. The check of the final count alone
        // would also accept an error raised after OK.
        errorShownBefore = dialogs.Errors.size() == 1;
        auto* width = dialog.findChild<QSpinBox*>(QStringLiteral("WidthEdit"));
        // A failed ASSERT leaves only this lambda, not the test, so OK would then not be pressed
        // and the checks after the command would still run.
        ASSERT_NE(nullptr, width);
        EXPECT_EQ(80, width->value());
        ClickOk(dialog);
    };
    Command("NotesOptions").trigger();
    EXPECT_TRUE(errorShownBefore);
    ASSERT_EQ(1u, dialogs.Errors.size());
    EXPECT_EQ(ApplicationTitle(), dialogs.Errors[0].Caption);
    EXPECT_EQ(QStringLiteral("Range check error."), dialogs.Errors[0].Text);
    EXPECT_EQ(80, Window().AnalysisOptions().OutputWidth);
}

// ---------------------------------------------------------------------------------------------
// Save Notes file

using WindowSave = TWindowTest;

TEST_F(WindowSave, WritesRichTextUnderAnyNameAndProposesTheLastName) {
    StoreDisplayOption("ShowAlign");
    OpenAndRun();
    ASSERT_TRUE(Window().NotesChanged());
    const QString name = FilePath("notes.txt");
    dialogs.FileAnswers = {name};
    Command("SaveNotesFile").trigger();
    EXPECT_FALSE(Window().NotesChanged());
    const QByteArray written = ReadFile(name);
    EXPECT_TRUE(written.startsWith("{\\rtf1")) << "a .txt name still holds Rich Text Format";
    EXPECT_EQ(varnik::NotesToRtf(Window().NotesLines()), written.toStdString());

    // Opening the pair has already used two file dialogs, so the save dialog is the third, at
    // index 2.
    ASSERT_EQ(3u, dialogs.FileDialogs.size());
    // This refers into the list of recorded dialogs, which the next save extends, so it must not
    // be used after that command.
    const TFileDialogSetup& save = dialogs.FileDialogs[2];
    EXPECT_EQ(TFileDialogSetup::TMode::Save, save.Mode);
    EXPECT_EQ(QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf"),
              save.Filter);
    EXPECT_EQ(QStringLiteral("txt"), save.DefaultExtension);

    // The next save proposes that name; cancelling it writes nothing and changes nothing.
    AlignEvents();
    // The flag has to be set again here. Otherwise the check after the cancelled save could not
    // show that cancelling leaves it alone.
    ASSERT_TRUE(Window().NotesChanged());
    // A null string as the answer stands for a cancelled file dialog.
    dialogs.FileAnswers = {QString()};
    Command("SaveNotesFile").trigger();
    EXPECT_EQ(name, dialogs.FileDialogs.back().FileName);
    EXPECT_TRUE(Window().NotesChanged());
    EXPECT_EQ(written, ReadFile(name));
}

// The folder in the path does not exist, so creating the file fails with ENOENT. The message
// quotes the path with native separators, then adds the system's reason and a full stop.
TEST_F(WindowSave, FailedSaveShowsTheFileAndTheReasonAndKeepsTheFlag) {
    StoreDisplayOption("ShowDLPMatrices");
    OpenAndRun();
    const QString name = FilePath("missing folder/notes.rtf");
    dialogs.FileAnswers = {name};
    Command("SaveNotesFile").trigger();
    ASSERT_EQ(1u, dialogs.Errors.size());
    EXPECT_EQ(ApplicationTitle(), dialogs.Errors[0].Caption);
    // The reason is the system's, in the user's language.
    const QString reason = QString::fromStdString(std::generic_category().message(ENOENT));
    EXPECT_EQ(QStringLiteral("Cannot create file \"") + QDir::toNativeSeparators(name) +
                  QStringLiteral("\". ") + reason + QStringLiteral("."),
              dialogs.Errors[0].Text);
    EXPECT_TRUE(Window().NotesChanged());
}

// ---------------------------------------------------------------------------------------------
// The close question

using WindowClose = TWindowTest;

// With no display option stored, the run leaves the notes unchanged, so there is nothing to ask
// about. The settings are written all the same.
TEST_F(WindowClose, NotAskedAfterARunWithAllDisplayOptionsOff) {
    OpenAndRun();
    EXPECT_FALSE(Window().NotesChanged());
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(dialogs.Questions.empty());
    EXPECT_TRUE(SettingsWritten());
}

// The rows fill these fields by position, and four of them are neighbouring bools, so a changed
// order here would still compile and silently alter the cases.
struct TCloseCase {
    const char* Name;
    TAnswer Answer;
    bool SaveDialogShown;
    bool SaveConfirmed;
    bool Closes; // and writes the settings
    bool FileWritten;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCloseCase. Failures then show the case's name instead of its bytes.
void PrintTo(const TCloseCase& closing, std::ostream* out) {
    *out << closing.Name;
}

class WindowCloseQuestion : public TWindowTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(WindowCloseQuestion, AfterAMatrixWasWritten) {
    const TCloseCase& closing = GetParam();
    StoreDisplayOption("ShowDLPMatrices");
    OpenAndRun();
    ASSERT_TRUE(Window().NotesChanged());
    const QString name = FilePath("notes.rtf");
    dialogs.QuestionAnswers = {closing.Answer};
    // An answer is queued only when a save dialog is due. The later check that the queue is empty
    // thus fails if the dialog never came.
    if (closing.SaveDialogShown)
        dialogs.FileAnswers = {closing.SaveConfirmed ? name : QString()};

    EXPECT_EQ(closing.Closes, Window().close());

    ASSERT_EQ(1u, dialogs.Questions.size());
    EXPECT_EQ(QStringLiteral("Confirm"), dialogs.Questions[0].Caption);
    EXPECT_EQ(QStringLiteral("Save Notes file?"), dialogs.Questions[0].Text);
    EXPECT_TRUE(dialogs.FileAnswers.isEmpty()) << "the save dialog was expected";
    EXPECT_EQ(closing.Closes, !Window().isVisible());
    EXPECT_EQ(closing.Closes, SettingsWritten()) << "settings are written only by a close";
    EXPECT_EQ(closing.FileWritten, QFile::exists(name));
    // Closing and clearing the flag are separate: the "no" case closes the window with the flag
    // still set.
    EXPECT_EQ(!closing.FileWritten, Window().NotesChanged()) << "only a written file clears it";
    if (closing.FileWritten) {
        EXPECT_EQ(varnik::NotesToRtf(Window().NotesLines()), ReadFile(name).toStdString());
    }
}

// The names become parts of test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, WindowCloseQuestion,
    testing::Values(TCloseCase{"cancel_keeps_the_window", TAnswer::Cancel, false, false, false,
                               false},
                    TCloseCase{"yes_then_cancelled_save_keeps_the_window", TAnswer::Yes, true,
                               false, false, false},
                    TCloseCase{"yes_then_save_closes", TAnswer::Yes, true, true, true, true},
                    TCloseCase{"no_closes_without_saving", TAnswer::No, false, false, true, false}),
    [](const testing::TestParamInfo<TCloseCase>& info) { return info.param.Name; });

// A failed save counts like a cancelled one: the close is refused, so the unsaved notes stay in
// the open window.
TEST_F(WindowClose, YesWithAFailedSaveKeepsTheWindowOpen) {
    StoreDisplayOption("ShowKappaTable");
    OpenAndRun();
    dialogs.QuestionAnswers = {TAnswer::Yes};
    dialogs.FileAnswers = {FilePath("missing folder/notes.rtf")};
    EXPECT_FALSE(Window().close());
    EXPECT_EQ(1u, dialogs.Errors.size());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().NotesChanged());
    EXPECT_FALSE(SettingsWritten());
}

TEST_F(WindowClose, ExitTakesTheSameWay) {
    StoreDisplayOption("ShowAlign");
    OpenAndRun();
    // The answers are used in order, Cancel for the first Exit and No for the second. Two recorded
    // questions show that a refused exit does not keep the next one from asking.
    dialogs.QuestionAnswers = {TAnswer::Cancel, TAnswer::No};
    Command("Exit").trigger();
    EXPECT_TRUE(Window().isVisible());
    Command("Exit").trigger();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(2u, dialogs.Questions.size());
    EXPECT_TRUE(SettingsWritten());
}

} // namespace

// The window's side of the settings and the Notes file: the settings read at start and
// written at close, the option dialogs run from the Run menu, Save Notes file, and the close
// question. The dialogs are scripted; the files are real.

#include "ErrorHandler.h"
#include "RtfWriter.h"
#include "ScriptedDialogs.h"
#include "SettingsStore.h"
#include "StoreFixture.h"
#include "VarnikF.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

namespace {

using TAnswer = TDialogs::TAnswer;

// VARNIK_GOLDEN_DIR must expand to a string literal, as QStringLiteral builds the string at
// compile time.
const QString GoldenDir = QStringLiteral(VARNIK_GOLDEN_DIR);

// A file that cannot be opened and an empty one both give an empty array, so a check on the result
// should expect some content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_NE requires it. A failed assertion leaves only this function, and
// the test that played the dialog goes on.
void ClickOk(QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    ASSERT_NE(nullptr, ok);
    ok->click();
}

class WindowTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
    }

    // Every file dialog and question a test brings up has its answer scripted.
    void TearDown() override {
        EXPECT_TRUE(dialogs_.Unscripted.isEmpty())
            << "unexpected: " << dialogs_.Unscripted.join(QStringLiteral(", ")).toStdString();
    }

    // The window is made at the first call, so stored values a test wants read at start must be
    // put before it. Later calls give the same window, also after close(), which hides it but
    // leaves its fields readable.
    TVarnikF& Window() {
        if (!window_) {
            window_ = std::make_unique<TVarnikF>(dialogs_);
            window_->show();
        }
        return *window_;
    }

    // Opens a pair of event files and aligns them, as File, Open 1st QVF file and Run,
    // Align events do.
    void OpenAndRun() {
        const QString pair = GoldenDir + QStringLiteral("/06-rand-021-k3/");
        // Opening a pair brings up two file dialogs, answered in this order. They stay in the
        // dialog record, so a save that follows is the third entry.
        dialogs_.FileAnswers = {pair + QStringLiteral("file1.qvf"),
                                pair + QStringLiteral("file2.qvf")};
        Window().OpenQVFoneClick();
        Window().Run1Click();
        Window().AlighWithDistanceClick();
        // Errors[0] is evaluated only when the assertion fails, that is, when the list has an
        // entry.
        ASSERT_TRUE(dialogs_.Errors.empty()) << dialogs_.Errors[0].Text.toStdString();
        // The kappa line is expected with every combination of display options, so it shows that
        // the run came to its end.
        ASSERT_TRUE(Window().Output->toPlainText().contains(QStringLiteral("Kappa = ")));
    }

    // Only builds the path. Nothing is created, so a name with a subfolder in it points into a
    // folder that does not exist.
    QString FilePath(const char* name) const { return folder_.filePath(QLatin1String(name)); }

    TScriptedDialogs dialogs_;
    QTemporaryDir folder_;

private:
    // Declared after dialogs_ and therefore destroyed before it, so the window never outlives the
    // dialogs it was given.
    std::unique_ptr<TVarnikF> window_;
};

// ---------------------------------------------------------------------------------------------
// Settings at start and at close

using WindowSettings = WindowTest;

TEST_F(WindowSettings, FirstCloseWritesTheDefaultsWithoutAsking) {
    EXPECT_EQ(QStringLiteral("C:\\"), Window().DataDirectory);
    EXPECT_EQ(80, Window().OutputWidth);
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(dialogs_.Questions.empty());
    // The two lists run in parallel: names[4], OutputWidth, is compared with texts[4], "80".
    // Switches are stored as "0" or "1".
    const QStringList names = {"Data Directory", "ShowAlign",   "ShowDLPMatrices",
                               "ShowKappaTable", "OutputWidth", "TieRule"};
    const QStringList texts = {"C:\\", "0", "0", "0", "80", "0"};
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(texts[i], Stored(names[i]).toString()) << names[i].toStdString();
}

TEST_F(WindowSettings, StoredValuesAreUsedAndWrittenBack) {
    PutStored("Data Directory", "D:\\Observations");
    // A number other than 0 counts as on, and the close writes it back as "1", not as the "2" it
    // was.
    PutStored("ShowAlign", "2");
    // Text that is no number reads as off and is written back as "0".
    PutStored("ShowDLPMatrices", "word");
    PutStored("ShowKappaTable", "1");
    PutStored("OutputWidth", "300");
    PutStored("TieRule", "-2");
    EXPECT_EQ(QStringLiteral("D:\\Observations"), Window().DataDirectory);
    EXPECT_TRUE(Window().ShowAlign);
    EXPECT_FALSE(Window().ShowDLPMatrices);
    EXPECT_TRUE(Window().ShowKappaTable);
    EXPECT_EQ(300, Window().AnalysisOptions().OutputWidth) << "a run uses the stored width";
    EXPECT_EQ(-2, Window().AnalysisOptions().TieRule);
    ASSERT_TRUE(Window().close());
    EXPECT_EQ("D:\\Observations", Stored("Data Directory").toString());
    EXPECT_EQ("1", Stored("ShowAlign").toString());
    EXPECT_EQ("0", Stored("ShowDLPMatrices").toString());
    EXPECT_EQ("300", Stored("OutputWidth").toString());
    EXPECT_EQ("-2", Stored("TieRule").toString());
}

TEST_F(WindowSettings, OptionDialogsChangeTheOptionsOnlyWithOk) {
    PutStored("OutputWidth", "300");
    PutStored("TieRule", "7");
    // The close button: nothing changes.
    dialogs_.PlayDialog = [](QDialog& dialog) {
        // One script plays both dialogs. findChildren gives an empty list where a dialog has no
        // such control, so each loop may simply do nothing.
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            box->click();
        for (QRadioButton* item : dialog.findChildren<QRadioButton*>())
            item->click();
        dialog.close();
    };
    Window().NotesOptionsClick();
    Window().RunOptionsClick();
    EXPECT_FALSE(Window().ShowAlign || Window().ShowDLPMatrices || Window().ShowKappaTable);
    EXPECT_EQ(300, Window().OutputWidth);
    EXPECT_EQ(7, Window().TieRule);

    // OK stores what the dialogs show: 250 for the width, item 3 for the tie rule.
    dialogs_.PlayDialog = [](QDialog& dialog) {
        // The box may be absent from the dialog being played. findChild then gives null and only
        // OK is clicked.
        if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("ShowDLPMatricesBox")))
            box->click();
        ClickOk(dialog);
    };
    // Nobody edits the width or the tie rule here. The stored 300 and 7 are more than the dialogs
    // show, so OK alone turns them into 250 and 3, while the close button above left them as they
    // were.
    Window().NotesOptionsClick();
    Window().RunOptionsClick();
    EXPECT_TRUE(Window().ShowDLPMatrices);
    EXPECT_EQ(250, Window().OutputWidth);
    EXPECT_EQ(3, Window().TieRule);
    // Two dialogs, each played once with the close button and once with OK.
    EXPECT_EQ(4, dialogs_.DialogTitles.size());
    EXPECT_TRUE(dialogs_.Errors.empty());

    ASSERT_TRUE(Window().close());
    EXPECT_EQ("1", Stored("ShowDLPMatrices").toString());
    EXPECT_EQ("250", Stored("OutputWidth").toString());
    EXPECT_EQ("3", Stored("TieRule").toString());
}

// A stored -2 matches no item of the dialog, unlike 7, which ends up as item 3. OK with nothing
// selected gives -1, so the stored number is not kept.
TEST_F(WindowSettings, NoTieRuleSelectedStoresMinusOne) {
    PutStored("TieRule", "-2");
    dialogs_.PlayDialog = ClickOk;
    Window().RunOptionsClick();
    EXPECT_EQ(-1, Window().TieRule);
}

TEST_F(WindowSettings, WidthBeyondTheFieldIsReportedAsTheDialogOpens) {
    PutStored("OutputWidth", "40000");
    bool errorShownBefore = false;
    dialogs_.PlayDialog = [this, &errorShownBefore](QDialog& dialog) {
        // Taken while the dialog is being played: one error at this point means the message came
        // before the user could act. The flag also stays false if the dialog never ran, so the
        // check after the call covers both.
        errorShownBefore = dialogs_.Errors.size() == 1;
        auto* width = dialog.findChild<QSpinBox*>(QStringLiteral("WidthEdit"));
        ASSERT_NE(nullptr, width);
        EXPECT_EQ(80, width->value());
        ClickOk(dialog);
    };
    Window().NotesOptionsClick();
    EXPECT_TRUE(errorShownBefore);
    ASSERT_EQ(1u, dialogs_.Errors.size());
    EXPECT_EQ(ApplicationTitle(), dialogs_.Errors[0].Caption);
    EXPECT_EQ(QStringLiteral("Range check error."), dialogs_.Errors[0].Text);
    // OK takes over the 80 left in the field, so the stored 40000 is gone from the options. A
    // width of 300, by contrast, is lowered to 250 with no message.
    EXPECT_EQ(80, Window().OutputWidth);
}

// ---------------------------------------------------------------------------------------------
// Save Notes file

using WindowSave = WindowTest;

TEST_F(WindowSave, WritesRichTextUnderAnyNameAndProposesTheLastName) {
    // With a display option on, the run marks the Notes as changed. With all of them off there
    // would be nothing to save.
    Window().ShowAlign = true;
    OpenAndRun();
    ASSERT_TRUE(Window().NotesChanged);
    const QString name = FilePath("notes.txt");
    dialogs_.FileAnswers = {name};
    Window().SaveNotesFileClick();
    EXPECT_FALSE(Window().NotesChanged);
    const QByteArray written = ReadFile(name);
    EXPECT_TRUE(written.startsWith("{\\rtf1")) << "a .txt name still holds Rich Text Format";
    EXPECT_EQ(varnik::NotesToRtf(Window().NotesLines()), written.toStdString());

    ASSERT_EQ(3u, dialogs_.FileDialogs.size());
    // This reference points into the dialog list, so it is used only before the next dialog adds
    // an entry.
    const TFileDialogSetup& save = dialogs_.FileDialogs[2];
    EXPECT_EQ(TFileDialogSetup::TMode::Save, save.Mode);
    EXPECT_EQ(QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf"),
              save.Filter);
    EXPECT_EQ(QStringLiteral("txt"), save.DefaultExtension);

    // The next save proposes that name; cancelling it writes nothing and changes nothing.
    Window().AlighWithDistanceClick();
    // The save cleared the flag and the second alignment sets it again. Without this the later
    // check that a cancelled save keeps it would prove nothing.
    ASSERT_TRUE(Window().NotesChanged);
    // An empty answer stands for a cancelled file dialog.
    dialogs_.FileAnswers = {QString()};
    Window().SaveNotesFileClick();
    EXPECT_EQ(name, dialogs_.FileDialogs.back().FileName);
    EXPECT_TRUE(Window().NotesChanged);
    EXPECT_EQ(written, ReadFile(name));
}

TEST_F(WindowSave, FailedSaveShowsTheFileAndTheReasonAndKeepsTheFlag) {
    Window().ShowDLPMatrices = true;
    OpenAndRun();
    // The parent folder does not exist, so creating the file fails whatever rights the test runs
    // with.
    const QString name = FilePath("missing folder/notes.rtf");
    dialogs_.FileAnswers = {name};
    Window().SaveNotesFileClick();
    ASSERT_EQ(1u, dialogs_.Errors.size());
    EXPECT_EQ(ApplicationTitle(), dialogs_.Errors[0].Caption);
    EXPECT_EQ(QStringLiteral("Cannot create file \"") + QDir::toNativeSeparators(name) +
                  QStringLiteral("\". No such file or directory."),
              dialogs_.Errors[0].Text);
    EXPECT_TRUE(Window().NotesChanged);
}

// ---------------------------------------------------------------------------------------------
// The close question

using WindowClose = WindowTest;

TEST_F(WindowClose, NotAskedAfterARunWithAllDisplayOptionsOff) {
    OpenAndRun();
    // The run did write its kappa line to the output, yet that alone does not count as a change
    // worth saving.
    EXPECT_FALSE(Window().NotesChanged);
    EXPECT_TRUE(Window().close());
    EXPECT_TRUE(dialogs_.Questions.empty());
    EXPECT_TRUE(SectionExists());
}

// One answer to the close question and what must follow from it. SaveConfirmed has a meaning only
// where SaveDialogShown is true.
struct TCloseCase {
    const char* Name;
    TAnswer Answer;
    bool SaveDialogShown;
    bool SaveConfirmed;
    bool Closes; // and writes the settings
    bool FileWritten;
};

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const TCloseCase& closing, std::ostream* out) {
    *out << closing.Name;
}

// TEST_P needs a fixture with a parameter, so this is a class of its own and not another alias of
// WindowTest.
class WindowCloseQuestion : public WindowTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(WindowCloseQuestion, AfterAMatrixWasWritten) {
    const TCloseCase& closing = GetParam();
    Window().ShowDLPMatrices = true;
    OpenAndRun();
    ASSERT_TRUE(Window().NotesChanged);
    const QString name = FilePath("notes.rtf");
    dialogs_.QuestionAnswers = {closing.Answer};
    // No answer is scripted where no save dialog is due, so one that appears anyway is recorded as
    // unscripted and fails in TearDown.
    if (closing.SaveDialogShown)
        dialogs_.FileAnswers = {closing.SaveConfirmed ? name : QString()};

    EXPECT_EQ(closing.Closes, Window().close());

    ASSERT_EQ(1u, dialogs_.Questions.size());
    EXPECT_EQ(QStringLiteral("Confirm"), dialogs_.Questions[0].Caption);
    EXPECT_EQ(QStringLiteral("Save Notes file?"), dialogs_.Questions[0].Text);
    // A scripted answer is removed when it is used. One left over means the save dialog never came
    // up.
    EXPECT_TRUE(dialogs_.FileAnswers.isEmpty()) << "the save dialog was expected";
    EXPECT_EQ(closing.Closes, !Window().isVisible());
    EXPECT_EQ(closing.Closes, SectionExists()) << "settings are written only by a close";
    EXPECT_EQ(closing.FileWritten, QFile::exists(name));
    // Answering No closes the window with the flag still set, so the flag follows the file and not
    // the close.
    EXPECT_EQ(!closing.FileWritten, Window().NotesChanged) << "only a written file clears it";
    if (closing.FileWritten) {
        EXPECT_EQ(varnik::NotesToRtf(Window().NotesLines()), ReadFile(name).toStdString());
    }
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, WindowCloseQuestion,
    testing::Values(TCloseCase{"cancel_keeps_the_window", TAnswer::Cancel, false, false, false,
                               false},
                    TCloseCase{"yes_then_cancelled_save_keeps_the_window", TAnswer::Yes, true,
                               false, false, false},
                    TCloseCase{"yes_then_save_closes", TAnswer::Yes, true, true, true, true},
                    TCloseCase{"no_closes_without_saving", TAnswer::No, false, false, true, false}),
    [](const testing::TestParamInfo<TCloseCase>& info) { return info.param.Name; });

// A failed save counts like a cancelled one: the error is shown, the close is called off and no
// settings are written, so the Notes are not lost.
TEST_F(WindowClose, YesWithAFailedSaveKeepsTheWindowOpen) {
    Window().ShowKappaTable = true;
    OpenAndRun();
    dialogs_.QuestionAnswers = {TAnswer::Yes};
    dialogs_.FileAnswers = {FilePath("missing folder/notes.rtf")};
    EXPECT_FALSE(Window().close());
    EXPECT_EQ(1u, dialogs_.Errors.size());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().NotesChanged);
    EXPECT_FALSE(SectionExists());
}

TEST_F(WindowClose, ExitTakesTheSameWay) {
    Window().ShowAlign = true;
    OpenAndRun();
    // One answer for each ExitClick. Cancel leaves the flag set, which is why the second call asks
    // again.
    dialogs_.QuestionAnswers = {TAnswer::Cancel, TAnswer::No};
    Window().ExitClick();
    EXPECT_TRUE(Window().isVisible());
    Window().ExitClick();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(2u, dialogs_.Questions.size());
    EXPECT_TRUE(SectionExists());
}

} // namespace

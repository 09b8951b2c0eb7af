// Opening the two files through the window: the dialogs, the status bar, the messages, the
// code table and what becomes available.

#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using TBoxes = std::vector<TScriptedDialogs::TBox>;

// Gives the box expected from a check of the data files, captioned Error. Boxes of the default
// error handler carry the caption Varnik, and the tests below compare those field by field.
TScriptedDialogs::TBox ErrorBox(const char* text) {
    return {"Error", QLatin1String(text)};
}

class TOpenTest : public TWindowTest {
protected:
    bool PairAvailable() {
        return Command("Weight1").isEnabled() && Command("Run1").isEnabled() && Pages().isEnabled();
    }
};

TEST_F(TWindowTest, AcceptedPairEnablesPagesAndMenusAndAppliesPresetZero) {
    OpenExamplePair();

    EXPECT_TRUE(dialogs.Errors.empty());
    ASSERT_EQ(dialogs.FileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.FileDialogs[0].Title, QStringLiteral("Open 1st QVF file"));
    EXPECT_EQ(dialogs.FileDialogs[1].Title, QStringLiteral("Open 2nd QVF file"));
    for (const TFileDialogSetup& shown : dialogs.FileDialogs) {
        EXPECT_TRUE(shown.FileName.isEmpty()) << "each dialog starts without a name";
        EXPECT_EQ(shown.Filter, QStringLiteral("*.qvf (QVIF files)|*.qvf|*.* (all)|*.*"));
        EXPECT_EQ(shown.DefaultExtension, QStringLiteral("QVF"));
    }
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("observer1.qvf"));
    EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("observer2.qvf"));
    EXPECT_TRUE(Command("OpenQVFone").isEnabled());
    EXPECT_TRUE(Command("OpenQVFtwo").isEnabled());
    EXPECT_TRUE(PairAvailable());

    // The code table, sorted, with first characters as abbreviations.
    ASSERT_EQ(Grid("GridCodes").gridRowCount(), 7);
    EXPECT_EQ(GridRow(Grid("GridCodes"), 0, 2), QStringList({"Code", "abr."}));
    EXPECT_EQ(GridRow(Grid("GridCodes"), 1, 2), QStringList({"Approach", "A"}));
    EXPECT_EQ(GridRow(Grid("GridCodes"), 6, 2), QStringList({"Withdraw", "W"}));

    // Preset 0 is in the weights and in the grid's cells, though the grid has not been
    // rebuilt yet.
    EXPECT_EQ(Window().AnalysisState().DistanceWeights[0][1], 2);
    EXPECT_EQ(Window().AnalysisState().DistanceWeights[1][2], 1);
    // The row count is still that of the grid before its rebuild, yet cells outside it can be
    // read. Because of the headings a cell sits one row and one column further than its weight:
    // DistanceWeights[0][1] is 2 and shows in cell (1, 2).
    EXPECT_EQ(Grid("GridDistance").gridRowCount(), 2);
    EXPECT_EQ(Grid("GridDistance").cellText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(Grid("GridDistance").cellText(7, 7), QStringLiteral("0"));
}

TEST_F(TWindowTest, RejectionsShowTheirMessagesAndEnableNothing) {
    // A semicolon ends a segment and a slash ends a session, so this text declares the codes A and
    // B and holds one session of two segments, A B and B.
    const std::string good = "Event A B ;\n A B ; B /\n";
    std::string hundredOne;
    for (int i = 0; i < 101; ++i)
        hundredOne += "A ";
    // Messages stand in the order the boxes appear, file 1 before file 2. Codes are matched with
    // regard to case. Where the sessions differ, the second file has two of them against one in
    // the first. Two files that both declare no codes do match, so they get as far as the check
    // for undefined codes and fail there.
    const struct {
        const char* name;
        std::string first; // "" cancels the dialog
        std::string second;
        TBoxes messages;
    } cases[] = {
        {"first dialog cancelled",
         "",
         good,
         {ErrorBox("1st file is not an Event sequential data file")}},
        {"first file no Event file",
         "XEvent A B ;\n A /\n",
         good,
         {ErrorBox("1st file is not an Event sequential data file")}},
        {"second dialog cancelled",
         good,
         "",
         {ErrorBox("2nd file is not an Event sequential data file")}},
        {"codes differ in case",
         good,
         "Event a B ;\n a B ; B /\n",
         {ErrorBox("Codes in 1st and 2nd files don't match.")}},
        {"undefined codes in both",
         "Event A B ;\n A C /\n",
         "Event A B ;\n D /\n",
         {ErrorBox("Undefined code in file 1"), ErrorBox("Undefined code in file 2")}},
        {"101 events in a segment",
         good,
         "Event A B ;\n A B ;\n" + hundredOne + "/\n",
         {ErrorBox("Session exceeds 100 events in file 2")}},
        {"sessions differ",
         good,
         "Event A B ;\n A B ; B / A /\n",
         {ErrorBox("Sessions or segments in 1st and 2nd files don't match.")}},
        {"both declare no codes",
         "Event ;\n A /\n",
         "Event ;\n A /\n",
         {ErrorBox("Undefined code in file 1"), ErrorBox("Undefined code in file 2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window is needed for each case because commands enabled by an earlier success
        // stay enabled, and an OpenQVFtwo left on by one case would spoil the next one's check.
        RestartWindow();
        dialogs.FileAnswers = {
            c.first.empty() ? QString() : WriteFile(QStringLiteral("first.qvf"), c.first),
            c.second.empty() ? QString() : WriteFile(QStringLiteral("second.qvf"), c.second)};
        Command("OpenQVFone").trigger();

        EXPECT_EQ(dialogs.Errors, c.messages);
        EXPECT_FALSE(PairAvailable());
        EXPECT_TRUE(Command("OpenQVFone").isEnabled());
        // The second open depends on the first file alone and becomes available even if the pair
        // is refused later. The first letter tells the cases apart: XEvent gives false, while
        // "Event ;" gives true though it declares no codes.
        EXPECT_EQ(Command("OpenQVFtwo").isEnabled(), !c.first.empty() && c.first[0] == 'E');
    }
}

TEST_F(TWindowTest, CodeListsThatDontMatchLeaveTheCodeTableAsItWas) {
    OpenExamplePair();
    // The edited abbreviation marks the table. Refilling it would put back the first character, A,
    // so the lower-case a checked at the end shows that the refused pair did not touch it.
    EditCell(Grid("GridCodes"), 1, 1, QStringLiteral("a"));
    OpenPair("Event A B ;\n A /\n", "Event A C ;\n A /\n");

    EXPECT_EQ(dialogs.Errors.back().Text,
              QStringLiteral("Codes in 1st and 2nd files don't match."));
    ASSERT_EQ(Grid("GridCodes").gridRowCount(), 7);
    EXPECT_EQ(GridRow(Grid("GridCodes"), 1, 2), QStringList({"Approach", "a"}));
    EXPECT_TRUE(PairAvailable()) << "an earlier success stays enabled";
}

TEST_F(TWindowTest, MoreThanTwentyFiveCodesFillTheTableThenStopWithTheRangeError) {
    std::string declaration = "Event";
    for (char code = 'A'; code <= 'Z'; ++code)
        declaration += std::string(" ") + code;
    declaration += " ;\n A /\n";
    OpenPair(declaration, declaration);

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
    // The heading and 26 codes, one more than the 25 accepted: the row of the 26th is already
    // filled when the error stops the command.
    EXPECT_EQ(Grid("GridCodes").gridRowCount(), 27);
    EXPECT_EQ(Grid("GridCodes").cellText(26, 0), QStringLiteral("Z"));
    EXPECT_FALSE(PairAvailable());
}

// The box of an input-road message is shown over a Define page that already lists the
// agreed codes, so the user sees which codes the files were checked against.
TEST_F(TWindowTest, AnInputRoadMessageShowsOverTheAgreedCodeTable) {
    QStringList shownDuringTheBox;
    int rowsDuringTheBox = 0;
    // The table is read inside the callback, while the box is up. Reading it after the command
    // would not tell whether it was filled before or after the message.
    dialogs.OnError = [&](const TScriptedDialogs::TBox&) {
        rowsDuringTheBox = Grid("GridCodes").gridRowCount();
        shownDuringTheBox = GridRow(Grid("GridCodes"), 1, 2) + GridRow(Grid("GridCodes"), 2, 2);
    };
    OpenPair("Event B A ;\n A C /\n", "Event A B ;\n A /\n");

    ASSERT_EQ(dialogs.Errors, TBoxes({ErrorBox("Undefined code in file 1")}));
    EXPECT_EQ(rowsDuringTheBox, 3);
    // Two grid rows joined into one list, in sorted order although the first file declares B
    // before A.
    EXPECT_EQ(shownDuringTheBox, QStringList({"A", "A", "B", "B"}));
}

// A declaration far beyond the limit stops with the same error, over a table of 26 codes
// rather than one of every code declared.
TEST_F(TWindowTest, AHugeDeclarationStopsWithTheRangeErrorOverTwentySixRows) {
    std::string declaration = "Event";
    for (int code = 0; code < 1000; ++code)
        declaration += " c" + std::to_string(code);
    declaration += " ;\n c1 /\n";
    OpenPair(declaration, declaration);

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Range check error."));
    EXPECT_EQ(Grid("GridCodes").gridRowCount(), 27);
    EXPECT_FALSE(PairAvailable());
}

// A FIFO would block the window for good: it is refused at once, and the window goes on.
TEST_F(TWindowTest, AFifoIsRefusedWithoutWaiting) {
    const QString fifo = folder.filePath(QStringLiteral("fifo.qvf"));
    // A failed mkfifo has to end the test here, before the thread exists: leaving the function
    // with a joinable std::thread would terminate the program.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the open wait for a writer, one comes after a while and writes nothing.
    std::atomic<bool> opened{false};
    // Looks at the flag up to 100 times, 100 ms apart, so a blocked open is let go after about ten
    // seconds instead of hanging the test.
    std::thread release([&] {
        for (int tenth = 0; tenth < 100 && !opened; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!opened) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody has it open
            // for reading, so this thread cannot block in turn. When a reader is waiting, the open
            // succeeds and lets it go on; closing without a write then gives it the end of the
            // file.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    });
    dialogs.FileAnswers = {fifo};
    Command("OpenQVFone").trigger();
    opened = true;
    // The join must come before the fatal check below, which may leave the function.
    release.join();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text,
              QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(fifo));
    EXPECT_TRUE(Command("OpenQVFone").isEnabled());
}

// A file no memory can hold (a terabyte with no data on the disk) ends the command with the
// default error handler's box, and the window goes on.
TEST_F(TWindowTest, RunningOutOfMemoryIsShownAndTheWindowGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reports the allocation itself";
#endif
    // Linux keeps its overcommit mode here. In mode 1 the kernel grants allocations of any size,
    // so the request for the file's terabyte would not fail as the test needs.
    QFile policy(QStringLiteral("/proc/sys/vm/overcommit_memory"));
    if (policy.open(QIODevice::ReadOnly) && policy.readAll().trimmed() == "1")
        GTEST_SKIP() << "memory is promised without limit here";
    const QString huge = WriteFile(QStringLiteral("huge.qvf"), "");
    // 2 to the power 40 is 1,099,511,627,776 bytes. The shift needs a 64-bit operand, as an int is
    // too narrow for it.
    ASSERT_TRUE(QFile::resize(huge, qint64{1} << 40));
    dialogs.FileAnswers = {huge};
    Command("OpenQVFone").trigger();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_EQ(dialogs.Errors[0].Text, QStringLiteral("Not enough memory."));
    OpenExamplePair();
    EXPECT_TRUE(PairAvailable());
}

TEST_F(TWindowTest, AFileThatCantBeReadStopsWithItsNameInTheStatusBar) {
    dialogs.FileAnswers = {folder.filePath(QStringLiteral("gone.qvf"))};
    Command("OpenQVFone").trigger();

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Varnik"));
    EXPECT_TRUE(dialogs.Errors[0].Text.contains(QStringLiteral("gone.qvf")));
    EXPECT_TRUE(dialogs.Errors[0].Text.endsWith(QLatin1Char('.')));
    // The name appears although reading fails, so the panel has to be set before the file is read.
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("gone.qvf"));
    EXPECT_FALSE(Command("OpenQVFtwo").isEnabled());
}

TEST_F(TWindowTest, OpeningAgainKeepsEverythingAvailableWhileTheSecondDialogShows) {
    OpenExamplePair();
    bool firstOpenAvailable = false;
    bool pairAvailable = false;
    // Set after the first pair is open, so it watches the second round. Both flags start false, so
    // the test also fails if the second dialog does not appear.
    dialogs.OnFileDialog = [&](const TFileDialogSetup& setup) {
        if (setup.Title == QStringLiteral("Open 2nd QVF file")) {
            firstOpenAvailable = Command("OpenQVFone").isEnabled();
            pairAvailable = PairAvailable();
        }
    };
    OpenExamplePair();

    EXPECT_TRUE(firstOpenAvailable) << "greyed only until the second file's open begins";
    EXPECT_TRUE(pairAvailable);
}

TEST_F(TWindowTest, OpenSecondFromTheMenuKeepsTheDialogsTitleAndName) {
    OpenPair("Event A B ;\n A /\n", "");
    const QString second = WriteFile(QStringLiteral("second.qvf"), "Event B A ;\n B /\n");
    dialogs.FileAnswers = {second};
    Command("OpenQVFtwo").trigger();

    ASSERT_EQ(dialogs.FileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.FileDialogs[2].Title, QStringLiteral("Open 2nd QVF file"));
    EXPECT_TRUE(PairAvailable());
    EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("second.qvf"));
}

TEST_F(TWindowTest, AfterTheOpenDialogsTheDefineGridHasTheKeyboard) {
    OpenExamplePair();
    // focusWidget names the child that would get the keyboard when the window becomes active, so
    // the check does not need the test's window to be the active one.
    EXPECT_EQ(Window().focusWidget(), &Grid("GridCodes"));
}

TEST_F(TWindowTest, OpenDialogsStartInTheFolderOfTheFileChosenLast) {
    const QString examples = QStringLiteral(VARNIK_EXAMPLES_DIR);
    // The second file is copied into the test's folder so that the two come from different folders
    // and the next start folder tells which was chosen last.
    const QString second = WriteFile(QStringLiteral("second.qvf"), ReadExample("observer2.qvf"));
    dialogs.FileAnswers = {examples + QStringLiteral("/observer1.qvf"), second};
    Command("OpenQVFone").trigger();
    dialogs.FileAnswers = {QString()}; // the next open starts where the second file was chosen
    Command("OpenQVFone").trigger();
    dialogs.FileAnswers = {QString()};
    Command("SaveNotesFile").trigger();

    ASSERT_EQ(dialogs.FileDialogs.size(), 4u);
    EXPECT_TRUE(dialogs.FileDialogs[0].Directory.isEmpty()) << "the working directory at first";
    EXPECT_EQ(QDir(dialogs.FileDialogs[1].Directory), QDir(examples));
    EXPECT_EQ(QDir(dialogs.FileDialogs[2].Directory), QDir(folder.path()));
    EXPECT_TRUE(dialogs.FileDialogs[3].Directory.isEmpty()) << "the save dialog is not moved";
    EXPECT_EQ(Window().DataDirectory(), QStringLiteral("C:\\")) << "the setting keeps its meaning";
}

} // namespace

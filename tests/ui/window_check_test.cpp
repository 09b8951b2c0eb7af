// File, Check files…: every problem of the files last chosen, as varnik-cli check lists them,
// in a sortable table; Copy, the double click, and the status bar's hint after a refused pair.

#include "cli/CheckCommand.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/CheckFilesDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends in a slash because the tests append a bare file name to it. The macro has to expand to a
// string literal, since it is joined to the text beside it at compile time.
const QString SeveralKinds =
    QStringLiteral(VARNIK_CHECK_FIXTURE_DIR "/several-kinds-in-both-files/");
const QString Hint = QStringLiteral("File, Check files\u2026 lists every problem.");

// Gives the path as bytes in the file system's encoding, the form in which the command takes its
// file arguments.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// What varnik-cli check writes for files.
std::string CliCheck(const QStringList& files) {
    // Runs the command inside the test process, its output caught in string streams. Problems are
    // expected on out, so text on err fails the test, though what out holds is still returned.
    std::vector<std::string> args;
    for (const QString& file : files)
        args.push_back(Local(file));
    std::ostringstream out;
    std::ostringstream err;
    varnik::cli::RunCheck(args, out, err);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// A table row as varnik-cli check writes a problem.
std::string RowLine(const QTableWidget& table, int row) {
    auto cell = [&table, row](int column) { return table.item(row, column)->text().toStdString(); };
    return cell(TCheckFilesDialog::FileColumn) + ":" + cell(TCheckFilesDialog::LineColumn) + ":" +
           cell(TCheckFilesDialog::ColumnColumn) + ": " + cell(TCheckFilesDialog::SeverityColumn) +
           ": " + cell(TCheckFilesDialog::MessageColumn);
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line break adds no empty line: "a\nb\n" gives two lines. The last element is
    // therefore the command's closing count.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class TCheckTest : public TWindowTest {
protected:
    // Runs File, Check files… and lets look play the user's part in its dialog.
    void CheckFiles(const std::function<void(TCheckFilesDialog&)>& look) {
        // The previous player is kept and put back after the trigger, because the one set here
        // refers to locals of this call and must not outlive it.
        const auto played = dialogs.PlayDialog;
        bool shown = false;
        dialogs.PlayDialog = [&](QDialog& dialog) {
            // A failed ASSERT leaves only the lambda it stands in. With another kind of dialog
            // shown stays false and the check at the end fails too; a failed ASSERT inside look
            // still lets the dialog be closed.
            auto* check = qobject_cast<TCheckFilesDialog*>(&dialog);
            ASSERT_NE(check, nullptr);
            shown = true;
            look(*check);
            dialog.close();
        };
        Command("CheckFiles").trigger();
        dialogs.PlayDialog = played;
        EXPECT_TRUE(shown);
    }

    // Answers the two open dialogs with a pair the window must refuse, which also makes these the
    // files last chosen. The ASSERTs end only this helper, not the test that calls it.
    void OpenRefusedPair() {
        dialogs.FileAnswers = {SeveralKinds + QStringLiteral("file1.qvf"),
                               SeveralKinds + QStringLiteral("file2.qvf")};
        Command("OpenQVFone").trigger();
        ASSERT_FALSE(dialogs.Errors.empty());
        ASSERT_FALSE(PairAvailable());
    }
};

TEST_F(TCheckTest, ListsWhatVarnikCliCheckListsForTheFilesLastChosen) {
    OpenRefusedPair();
    const QStringList files = {SeveralKinds + QStringLiteral("file1.qvf"),
                               SeveralKinds + QStringLiteral("file2.qvf")};
    // The expected text comes from the command itself rather than from literals, so a reworded
    // message needs no change here as long as both sides agree.
    const std::string cli = CliCheck(files);
    const std::vector<std::string> cliLines = TextLines(cli);
    CheckFiles([&](TCheckFilesDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check files"));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("ProblemTable"));
        ASSERT_NE(table, nullptr);
        // Every problem line of the command, in its order, then the count.
        ASSERT_EQ(static_cast<std::size_t>(table->rowCount()) + 1, cliLines.size());
        // Compared before any sorting, so the table's initial order has to be the command's order.
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_EQ(RowLine(*table, row), cliLines[static_cast<std::size_t>(row)]);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("ProblemSummary"))->text().toStdString(),
                  cliLines.back());
        // Copy puts the command's text on the clipboard.
        QApplication::clipboard()->clear();
        // The clipboard was cleared just before, so the text found there can only come from this
        // click.
        dialog.findChild<QPushButton*>(QStringLiteral("CopyProblems"))->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), cli);
    });
    // Both dialogs counted are those of the refused pair, so Check files added none.
    EXPECT_EQ(dialogs.FileDialogs.size(), 2u) << "no dialog asks for the files";
}

TEST_F(TCheckTest, SortsByAColumnAndADoubleClickOpensTheFileAtItsLine) {
    OpenRefusedPair();
    CheckFiles([&](TCheckFilesDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("ProblemTable"));
        ASSERT_NE(table, nullptr);
        table->sortItems(TCheckFilesDialog::LineColumn, Qt::DescendingOrder);
        std::vector<int> lines;
        for (int row = 0; row < table->rowCount(); ++row)
            lines.push_back(table->item(row, TCheckFilesDialog::LineColumn)->text().toInt());
        // A descending list read backwards is ascending, and equal lines pass. Sorted as text, 9
        // would come before 10 in descending order, and this would fail.
        EXPECT_TRUE(std::is_sorted(lines.rbegin(), lines.rend())) << "by number";

        // Sorting by another column moves the rows again, so the double click has to use the row
        // as it is shown now. Row 2 needs at least three problems in the fixture.
        table->sortItems(TCheckFilesDialog::MessageColumn, Qt::AscendingOrder);
        const int row = 2;
        const QString file = table->item(row, TCheckFilesDialog::FileColumn)->text();
        const int line = table->item(row, TCheckFilesDialog::LineColumn)->text().toInt();
        QTableWidgetItem* clicked = table->item(row, TCheckFilesDialog::LineColumn);
        // Scrolling comes before the rectangle is taken, because the rectangle is in viewport
        // coordinates and changes with the scroll position.
        table->scrollToItem(clicked);
        const QRect cell = table->visualItemRect(clicked);
        // The user's double click: a press (which picks the cell), then the double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // Exactly one opening: the single click before must not open the file, nor the double
        // click open it twice.
        ASSERT_EQ(dialogs.Edited.size(), 1u);
        EXPECT_EQ(dialogs.Edited[0].first, file);
        EXPECT_EQ(dialogs.Edited[0].second, line);
    });
}

// What the user reads in a cell: the text its column's delegate shows.
QString ShownText(QTableWidget& table, int row, int column) {
    // A column without a delegate of its own yields the table's default one, whose displayText
    // leaves a string as it is.
    const QModelIndex index = table.model()->index(row, column);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(table.itemDelegateForIndex(index));
    if (delegate == nullptr)
        return table.item(row, column)->text();
    return delegate->displayText(index.data(Qt::DisplayRole), QLocale());
}

TEST_F(TCheckTest, ShowsFileNamesWithThePathOnHoverAndWholeMessages) {
    OpenRefusedPair();
    CheckFiles([&](TCheckFilesDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("ProblemTable"));
        ASSERT_NE(table, nullptr);
        ASSERT_GT(table->rowCount(), 0);
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* file = table->item(row, TCheckFilesDialog::FileColumn);
            EXPECT_EQ(ShownText(*table, row, TCheckFilesDialog::FileColumn),
                      QFileInfo(file->text()).fileName());
            EXPECT_EQ(file->toolTip(), file->text()) << "the path on hover";
            // The message's row is high enough for the message wrapped at its column's width.
            const QTableWidgetItem* message = table->item(row, TCheckFilesDialog::MessageColumn);
            const int width = table->columnWidth(TCheckFilesDialog::MessageColumn);
            // The rectangle's height of 0 is no limit: the result grows with the wrapped lines.
            // Measuring a little narrower than the column can only ask for more height, not less.
            const QRect needed = table->fontMetrics().boundingRect(
                QRect(0, 0, width - 8, 0), Qt::TextWordWrap, message->text());
            EXPECT_GE(table->rowHeight(row), needed.height()) << message->text().toStdString();
        }
        EXPECT_GE(table->columnWidth(TCheckFilesDialog::MessageColumn),
                  table->columnWidth(TCheckFilesDialog::FileColumn))
            << "the message gets the room, not the path";
    });
}

TEST_F(TCheckTest, ReturnOnAProblemOpensItAndANoneFoundEditorIsSaid) {
    OpenRefusedPair();
    CheckFiles([&](TCheckFilesDialog& dialog) {
        // Key presses, focus and the isVisible checks below need a dialog that is really shown and
        // active.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("ProblemTable"));
        ASSERT_NE(table, nullptr);
        table->setFocus();
        // The current cell is in the message column, yet the file and line must come from the
        // other cells of row 1.
        table->setCurrentCell(1, TCheckFilesDialog::MessageColumn);
        QTest::keyClick(table, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Return opens the problem, it does not close the list";
        ASSERT_EQ(dialogs.Edited.size(), 1u);
        EXPECT_EQ(dialogs.Edited[0].first, table->item(1, TCheckFilesDialog::FileColumn)->text());
        EXPECT_EQ(dialogs.Edited[0].second,
                  table->item(1, TCheckFilesDialog::LineColumn)->text().toInt());

        // No editor: the list says so, with the file's name.
        dialogs.DesktopOpens = false;
        // Key_Enter is the keypad's key, distinct from Key_Return above, so both are covered.
        QTest::keyClick(table, Qt::Key_Enter);
        EXPECT_TRUE(dialog.isVisible());
        auto* said = dialog.findChild<QLabel*>(QStringLiteral("OpeningProblem"));
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        EXPECT_EQ(
            said->text(),
            QStringLiteral("No text editor was found to open %1.")
                .arg(QFileInfo(table->item(1, TCheckFilesDialog::FileColumn)->text()).fileName()));
    });
}

TEST_F(TCheckTest, WithoutChosenFilesItAsksForOneOrTwo) {
    const QString file = SeveralKinds + QStringLiteral("file2.qvf");
    dialogs.FileAnswers = {file, QString()}; // the second dialog cancelled: one file alone
    CheckFiles([&](TCheckFilesDialog& dialog) {
        EXPECT_EQ(dialog.ProblemText().toStdString(), CliCheck({file}));
    });
    ASSERT_EQ(dialogs.FileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.FileDialogs[0].Mode, TFileDialogSetup::TMode::Open);

    dialogs.FileAnswers = {QString()}; // cancelled: nothing to check, no dialog
    Command("CheckFiles").trigger();
    // The one title is from the first call. The file checked there did not become a chosen one, or
    // this second call would have listed it again.
    EXPECT_EQ(dialogs.DialogTitles.size(), 1);
    EXPECT_TRUE(dialogs.Errors.empty());
}

TEST_F(TCheckTest, StatusBarPointsAtCheckFilesAfterARefusedPairOnly) {
    EXPECT_EQ(Window().StatusHint(), QString());
    OpenRefusedPair();
    EXPECT_EQ(Window().StatusHint(), Hint);
    // The error boxes as they were, and the files' names in their panels.
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("file1.qvf"));
    EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("file2.qvf"));

    OpenPair(PairXY1, PairXY2);
    ASSERT_TRUE(PairAvailable());
    EXPECT_EQ(Window().StatusHint(), QString()) << "an accepted pair clears it";

    // The hint is already empty here, so this checks that a cancelled dialog does not bring it
    // back.
    dialogs.FileAnswers = {QString()}; // the open dialog cancelled: nothing was refused
    Command("OpenQVFone").trigger();
    EXPECT_EQ(Window().StatusHint(), QString());
}

} // namespace

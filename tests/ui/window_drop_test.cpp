// Event files dropped onto the window open as if chosen in the two open dialogs: the same
// checks, messages, status bar and enabling; anything else dropped is refused.

#include "tests/ui/support/WindowFixture.h"
#include "ui/FileDrop.h"
#include "ui/GivenFileDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// The window as the program builds it: over the dialogs that answer for given files, with
// the drop watcher.
class TWindowDropTest : public TWindowTest {
protected:
    // The watcher is bound to one window, so it is made only after the base SetUp has run. It gets
    // the same given object that WindowDialogs hands over, and that is how a dropped name reaches
    // the window's own open commands.
    void SetUp() override {
        TWindowTest::SetUp();
        drop = std::make_unique<TFileDrop>(Window(), given);
    }
    // The window asks given instead of the scripted dialogs. Since given wraps dialogs, a request
    // that no dropped file answers still goes to the script and is recorded there.
    TDialogs& WindowDialogs() override { return given; }
    // Starts a fresh window within one test, for loops over several cases. The watcher refers to
    // the old window, so it goes before the restart and is made anew after it. The records in
    // dialogs stay as they are, and a loop that checks them clears them itself.
    void NewWindow() {
        drop.reset();
        RestartWindow();
        drop = std::make_unique<TFileDrop>(Window(), given);
    }
    // The reverse order of SetUp: the watcher must be gone before the base takes the window down.
    void TearDown() override {
        drop.reset();
        TWindowTest::TearDown();
    }

    // Drags data over target and, when the drag is accepted, drops it there; true when it was
    // accepted. The open runs once the drop is over, as the event loop goes on.
    static bool DragAndDrop(QWidget& target, const QMimeData& data) {
        // A point in the target's own coordinates, as the events carry it.
        const QPoint centre = target.rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // The events are sent straight to the target and handled before sendEvent returns, so no
        // real drag and no mouse is needed.
        QCoreApplication::sendEvent(&target, &enter);
        // A widget that refuses the drag never gets a drop, so none is sent. The false returned
        // here means that nothing at all was delivered beyond the enter event.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &dropped);
        // Runs what the drop has posted, so a pair is open when the helper returns. A study's run
        // can take longer, and its tests wait for studyRunDone as well.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    // The caller owns the data. In a call such as DragAndDrop(Window(), *Files(...)) the temporary
    // lives until the whole expression ends, which covers both events and the processing after
    // them.
    static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        // File managers offer the names as text too, which the Notes would take.
        data->setText(paths.join(QLatin1Char('\n')));
        return data;
    }

    // Declared before drop, which uses it, so it is built first and destroyed last.
    TGivenFileDialogs given{dialogs};
    std::unique_ptr<TFileDrop> drop;
};

TEST_F(TWindowDropTest, TwoEventFilesOpenAsTheFirstAndTheSecondWhereverTheyAreDropped) {
    const QString first = WriteFile(QStringLiteral("first.qvf"), PairXY1);
    const QString second = WriteFile(QStringLiteral("second.qvf"), PairXY2);
    const struct {
        const char* where;
        // A function rather than a widget, because NewWindow replaces the window in each round:
        // the target has to be looked up in the window that is then current.
        std::function<QWidget*()> target;
    } places[] = {
        {"on the window", [this]() -> QWidget* { return &Window(); }},
        {"on the Notes", [this]() -> QWidget* { return Notes().viewport(); }},
        {"on the greyed code table", [this]() -> QWidget* { return &Grid("GridCodes"); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        // Without a new window the second and third places would find the pair of the first
        // already open, and the checks below would pass whatever the drop did.
        NewWindow();

        EXPECT_TRUE(DragAndDrop(*place.target(), *Files({first, second})));

        EXPECT_TRUE(PairAvailable());
        EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("first.qvf"));
        EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("second.qvf"));
        EXPECT_EQ(Grid("GridCodes").cellText(1, 0), QStringLiteral("X"));
        // Index 0 is the "-" entry, so this cell is the cost of inserting or deleting the first
        // code: 2 under preset 0, whose menu caption is "Ins=2, del=2, sub=1".
        EXPECT_EQ(Window().AnalysisState().DistanceWeights[0][1], 2) << "weight preset 0 applied";
        EXPECT_TRUE(Notes().toPlainText().isEmpty()) << "the Notes took no names";
        EXPECT_TRUE(dialogs.FileDialogs.empty()) << "no open dialog was shown";
        EXPECT_TRUE(dialogs.Errors.empty());
    }
}

TEST_F(TWindowDropTest, OneFileOpensAsTheFirstAndTheSecondOpenDialogFollows) {
    // The only scripted answer is meant for the second dialog. Were the first dialog shown too,
    // there would be two records below instead of one.
    dialogs.FileAnswers = {WriteFile(QStringLiteral("second.qvf"), PairXY2)};
    const QString first = WriteFile(QStringLiteral("first.qvf"), PairXY1);

    EXPECT_TRUE(DragAndDrop(Window(), *Files({first})));

    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.FileDialogs[0].Title, QStringLiteral("Open 2nd QVF file"));
    // The dropped name belongs to the first file and must not turn up as a suggestion for the
    // second.
    EXPECT_TRUE(dialogs.FileDialogs[0].FileName.isEmpty());
    EXPECT_TRUE(PairAvailable());
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("first.qvf"));
    EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("second.qvf"));
}

// A study's source (a BORIS project, an ELAN file, a tidy table) opens as File, Open study…
// opens it: its choice, then its run; no open dialog of the pair's road shows.
TEST_F(TWindowDropTest, OneStudySourceOpensAStudy) {
    const QString sources[] = {
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-observers/project.boris"),
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/tidy-table/sessions.csv"),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        NewWindow();
        // The records outlive the window, so what the previous source left is removed before this
        // one is checked.
        dialogs.FileDialogs.clear();
        dialogs.DialogTitles.clear();
        // Plays the user in the chooser: the defaults are accepted by pressing OK.
        dialogs.PlayDialog = [](QDialog& chooser) {
            chooser.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        };
        // Made before the drop, since the run may already end while DragAndDrop processes events.
        QSignalSpy done(&Window(), &TVarnikF::studyRunDone);

        EXPECT_TRUE(DragAndDrop(Window(), *Files({source})));

        EXPECT_EQ(dialogs.DialogTitles, QStringList{QStringLiteral("Open study")});
        // wait() sees only signals that come after it is called, so a run that has already ended
        // is recognised by the count. Otherwise up to 60 seconds are allowed.
        ASSERT_TRUE(done.count() == 1 || done.wait(60000));
        EXPECT_TRUE(dialogs.FileDialogs.empty()) << "no open dialog was shown";
        EXPECT_TRUE(dialogs.Errors.empty());
        EXPECT_FALSE(PairAvailable());
        // rfind with position 0 can match only at the start, so this asks whether the last line of
        // the Notes begins with "Kappa = ".
        EXPECT_TRUE(Window().NotesLines().back().rfind("Kappa = ", 0) == 0);
        EXPECT_TRUE(Command("SaveAgreementReport").isEnabled());
    }
}

// Two sources open as one study, as File, Open study… opens them chosen together; a batch
// manifest runs its pairs with no choice to make.
TEST_F(TWindowDropTest, TwoStudySourcesOrABatchManifestOpenAsFileOpenStudyOpensThem) {
    const QStringList days = WriteTwoDayTables();
    const struct {
        const char* Name;
        QStringList Files;
        // The titles expected, in order. The empty list of the manifest case demands that no
        // dialog appears, although PlayDialog would answer one.
        QStringList Dialogs;
    } cases[] = {
        {"two tidy tables", days, {QStringLiteral("Open study")}},
        {"a batch manifest", {QStringLiteral(VARNIK_BATCH_FIXTURE_DIR "/study/manifest.csv")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        NewWindow();
        dialogs.FileDialogs.clear();
        dialogs.DialogTitles.clear();
        dialogs.PlayDialog = [](QDialog& chooser) {
            chooser.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        };
        QSignalSpy done(&Window(), &TVarnikF::studyRunDone);

        EXPECT_TRUE(DragAndDrop(Window(), *Files(c.Files)));

        EXPECT_EQ(dialogs.DialogTitles, c.Dialogs);
        ASSERT_TRUE(done.count() == 1 || done.wait(60000));
        EXPECT_TRUE(dialogs.FileDialogs.empty()) << "no open dialog was shown";
        EXPECT_TRUE(dialogs.Errors.empty());
        EXPECT_FALSE(PairAvailable());
        EXPECT_TRUE(Window().findChild<QDockWidget*>(QStringLiteral("StudyFigures"))->isVisible());
        EXPECT_TRUE(Command("SaveAgreementReport").isEnabled());
    }
}

TEST_F(TWindowDropTest, ARejectedFileShowsTheSameBoxAsOpeningItAndLeavesNoNameBehind) {
    const QString notes = WriteFile(QStringLiteral("notes.txt"), "Dear diary ;\n");
    dialogs.FileAnswers = {notes};
    Command("OpenQVFone").trigger();
    // A copy, because the record is cleared before the drop. The box of the ordinary open is the
    // yardstick for the box of the drop.
    const std::vector<TScriptedDialogs::TBox> opened = dialogs.Errors;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Text, QStringLiteral("1st file is not an Event sequential data file"));
    dialogs.Errors.clear();
    dialogs.FileDialogs.clear();

    const QString second = WriteFile(QStringLiteral("second.qvf"), PairXY2);
    // The second file is a good one, so the box and the empty second panel below come from the
    // first file alone: its refusal ends the opening before the second is reached.
    EXPECT_TRUE(DragAndDrop(Window(), *Files({notes, second})));

    EXPECT_EQ(dialogs.Errors, opened);
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("notes.txt"));
    EXPECT_TRUE(Window().StatusPanelText(1).isEmpty());
    EXPECT_FALSE(PairAvailable());
    EXPECT_TRUE(dialogs.FileDialogs.empty());

    // The second name, left over, does not answer the user's next open dialog.
    Command("OpenQVFone").trigger();
    // One record only: the list was cleared before the drop, and the drop added none. The dialog
    // now shown is also unscripted, which proves that the name of second.qvf was not used for it.
    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.Unscripted, QStringList({"Open 1st QVF file"}));
    // This unanswered dialog was intended, so it is taken off the record.
    dialogs.Unscripted.clear();
}

TEST_F(TWindowDropTest, ARejectedSecondFileShowsItsMessage) {
    const QString first = WriteFile(QStringLiteral("first.qvf"), PairXY1);
    const QString other = WriteFile(QStringLiteral("other.qvf"), "Event X Z ;\n X Z /\n");

    EXPECT_TRUE(DragAndDrop(Window(), *Files({first, other})));

    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Error"));
    EXPECT_FALSE(PairAvailable());
    // Unlike a refusal of the first file, the second name does reach the status bar, as the second
    // open had begun.
    EXPECT_EQ(Window().StatusPanelText(1), QStringLiteral("other.qvf"));
}

TEST_F(TWindowDropTest, AnythingButOneOrTwoFilesIsRefused) {
    const QString first = WriteFile(QStringLiteral("first.qvf"), PairXY1);
    const QString second = WriteFile(QStringLiteral("second.qvf"), PairXY2);
    const QString third = WriteFile(QStringLiteral("third.qvf"), PairXY2);
    const struct {
        const char* what;
        QStringList files;
    } refused[] = {
        {"three files", {first, second, third}},
        {"a folder", {first, folder.path()}},
        {"a file that is gone", {first, folder.filePath(QStringLiteral("gone.qvf"))}},
    };
    // Each drag is tried on the window and on the Notes. The data carry the names as text too, so
    // the Notes would take a drag that was merely passed over instead of refused.
    for (const auto& drag : refused) {
        SCOPED_TRACE(drag.what);
        EXPECT_FALSE(DragAndDrop(Window(), *Files(drag.files)));
        EXPECT_FALSE(DragAndDrop(*Notes().viewport(), *Files(drag.files)));
    }
    // Two addresses, so the number alone would be acceptable; one that is not a local file is
    // enough to refuse the whole drag.
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/a.qvf"))});
    EXPECT_FALSE(DragAndDrop(Window(), mixed)) << "a drag with a web address";

    // The same two files are accepted in the first test, so only the disabled command can be the
    // reason for this refusal.
    Command("OpenQVFone").setEnabled(false);
    EXPECT_FALSE(DragAndDrop(Window(), *Files({first, second}))) << "Open 1st greyed";
    Command("OpenQVFone").setEnabled(true);

    // Checked once for all the refusals above: none of them showed a box or a dialog, or left a
    // name in the status bar.
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(dialogs.FileDialogs.empty());
    EXPECT_TRUE(Window().StatusPanelText(0).isEmpty());
    EXPECT_FALSE(PairAvailable());
}

TEST_F(TWindowDropTest, TextDraggedOntoTheNotesIsLeftToTheNotes) {
    OpenPair(PairXY1, PairXY2);
    ClickTab(TVarnikF::PageNotes);
    // Text without any file address, so there is nothing here for the watcher to open.
    QMimeData text;
    text.setText(QStringLiteral("a remark"));
    EXPECT_TRUE(DragAndDrop(*Notes().viewport(), text));
    EXPECT_TRUE(Notes().toPlainText().contains(QStringLiteral("a remark")));
    EXPECT_FALSE(DragAndDrop(Window(), text)) << "the window itself takes no text";
    // The open pair is untouched by either drag.
    EXPECT_EQ(Window().StatusPanelText(0), QStringLiteral("first.qvf"));
}

} // namespace

// Windows at their designed place where it fits on the screen, moved and shrunk onto the
// screen's available area where it does not.

#include "ui/ScreenFit.h"

#include "tests/ui/support/ScriptedDialogs.h"
#include "ui/AboutVarnik.h"
#include "ui/NotesOpts.h"
#include "ui/RunOpts.h"
#include "ui/VarnikF.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace varnik::ui;

namespace {

TEST(FitOnScreen, KeepsWhatFitsAndMovesAndShrinksTheRest) {
    const QRect screen(0, 0, 640, 450);
    const struct {
        const char* Name;
        QRect Designed;
        QRect Fitted;
    } cases[] = {
        {"fits", {264, 114, 300, 200}, {264, 114, 300, 200}},
        {"fills the screen exactly", {0, 0, 640, 450}, {0, 0, 640, 450}},
        {"past the right and bottom edges", {264, 114, 689, 428}, {0, 22, 640, 428}},
        {"past the bottom only", {416, 99, 200, 550}, {416, 0, 200, 450}},
        {"above and left of the screen", {-50, -20, 100, 100}, {0, 0, 100, 100}},
        {"larger every way", {10, 10, 2000, 2000}, {0, 0, 640, 450}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitOnScreen(c.Designed, screen), c.Fitted) << c.Name;
    // A screen that does not start at the origin (a second monitor, a panel on the left).
    EXPECT_EQ(FitOnScreen({264, 114, 689, 428}, {1280, 30, 800, 570}), QRect(1280, 114, 689, 428));
}

// A window shown as the program shows it lies wholly on the available area of its screen; where
// its designed place fits there it keeps it. Run at the platform's own scale and again at a
// scale at which the designed places run past the screen's edges.
void ExpectPlacedOnScreen(QWidget& window, const QRect& designed) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height()
        << " on a screen of " << available.width() << "x" << available.height();
    if (available.contains(designed.adjusted(0, 0, 40, 60))) {
        EXPECT_EQ(window.pos(), designed.topLeft()) << "fits: at its designed place";
        EXPECT_EQ(window.size(), designed.size());
    }
    if (designed.width() > available.width() || designed.height() > available.height()) {
        EXPECT_LT(window.width() * window.height(), designed.width() * designed.height())
            << "shrunk";
    }
}

TEST(PlaceOnScreen, TheMainWindowLiesOnTheScreen) {
    TScriptedDialogs dialogs;
    TVarnikF window(dialogs);
    ExpectPlacedOnScreen(window, QRect(264, 114, 689, 428));
}

TEST(PlaceOnScreen, TheAboutBoxLiesOnTheScreen) {
    TAboutVarnik about(nullptr);
    ExpectPlacedOnScreen(about, QRect(416, 99, 435, 550));
}

TEST(PlaceOnScreen, TheOptionDialogsLieCentredOnTheScreen) {
    const TOptionSettings options;
    TNotesOpts notesOptions(nullptr, options);
    TRunOpts runOptions(nullptr, options);
    for (QDialog* dialog :
         {static_cast<QDialog*>(&notesOptions), static_cast<QDialog*>(&runOptions)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QRect available = dialog->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(dialog->frameGeometry()));
        EXPECT_LE((dialog->geometry().center() - available.center()).manhattanLength(), 40);
    }
}

} // namespace

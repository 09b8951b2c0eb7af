// Windows at their designed place where it fits on the screen, moved and shrunk onto the
// screen's available area where it does not.

#include "ScreenFit.h"

#include <gtest/gtest.h>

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

} // namespace

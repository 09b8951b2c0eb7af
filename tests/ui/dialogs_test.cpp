// The dialog interface's helpers: Qt's form of the file dialogs' filters, and the answers
// for event files given on the command line or dropped onto the window.

#include "Dialogs.h"
#include "GivenFileDialogs.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(QtNameFilters, TurnsDescriptionPatternPairsIntoQtFilters) {
    EXPECT_EQ(QtNameFilters(QStringLiteral("*.qvf (QVIF files)|*.qvf|*.* (all)|*.*")),
              QStringList({"*.qvf (QVIF files) (*.qvf)", "*.* (all) (*)"}));
    EXPECT_EQ(
        QtNameFilters(QStringLiteral("*.txt (text file)|*.txt|*.rtf (Rich Text Format)|*.rtf")),
        QStringList({"*.txt (text file) (*.txt)", "*.rtf (Rich Text Format) (*.rtf)"}));
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

TEST(GivenFileDialogs, AnswersTheNextOpenDialogsThenHandsOver) {
    TScriptedDialogs real;
    real.FileAnswers = {QString(), QStringLiteral("/chosen/by/user.qvf")};
    TGivenFileDialogs dialogs(real, {QStringLiteral("a.qvf"), QStringLiteral("b.qvf")});

    TFileDialogSetup open;
    TFileDialogSetup save;
    save.Mode = TFileDialogSetup::TMode::Save;
    EXPECT_FALSE(dialogs.execFileDialog(nullptr, save)) << "a save dialog is the user's";
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("a.qvf"));
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("b.qvf"));
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    EXPECT_EQ(open.FileName, QStringLiteral("/chosen/by/user.qvf"));
    EXPECT_EQ(real.FileDialogs.size(), 2u);
}

TEST(GivenFileDialogs, DiscardsNamesLeftOverByARejectedStart) {
    TScriptedDialogs real;
    TGivenFileDialogs dialogs(real, {QStringLiteral("a.qvf"), QStringLiteral("b.qvf")});
    TFileDialogSetup open;
    ASSERT_TRUE(dialogs.execFileDialog(nullptr, open));
    dialogs.discardUnusedNames();
    EXPECT_FALSE(dialogs.execFileDialog(nullptr, open)) << "the user's dialog, cancelled";
    EXPECT_EQ(real.FileDialogs.size(), 1u);
}

} // namespace

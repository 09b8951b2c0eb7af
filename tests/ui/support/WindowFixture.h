#pragma once
// A main window on the offscreen platform with scripted dialogs, and event files written
// into a temporary folder for it to open.

#include "ScriptedDialogs.h"
#include "StringGrid.h"
#include "VarnikF.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Two codes X and Y, one session of two segments.
inline constexpr const char* PairXY1 = "Event X Y ;\n X Y X ; Y Y /\n";
inline constexpr const char* PairXY2 = "Event Y X ;\n X X ; Y X Y /\n";

class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes text into a file of the temporary folder; returns its path.
    QString WriteFile(const QString& name, const std::string& text);
    // Answers the two open dialogs with the given texts and runs Open 1st QVF file.
    void OpenPair(const std::string& text1, const std::string& text2);
    // Answers them with the sample pair in examples/.
    void OpenExamplePair();
    // A user's click on page's tab.
    void ClickTab(int page);
    // Opens the Run menu as the user does, and closes it again.
    void OpenRunMenu();
    // Types text into cell (row, column) of grid as the user's edit.
    static void EditCell(TStringGrid& grid, int row, int column, const QString& text);
    // Cells (row, 0..columns-1) of grid.
    static QStringList GridRow(const TStringGrid& grid, int row, int columns);
    // The Notes lines that the core writes for the files the window has open, with the
    // window's options and weights.
    std::vector<std::string> CoreNotesLines(const std::string& text1, const std::string& text2);

    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TVarnikF> window;
};

std::string ReadExample(const char* name);

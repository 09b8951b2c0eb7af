#include "WindowFixture.h"

#include "Abbreviations.h"
#include "AlignmentRun.h"
#include "NotesSink.h"
#include "Road.h"
#include "Weights.h"

#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

void TWindowTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    window = std::make_unique<TVarnikF>(dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void TWindowTest::TearDown() {
    // Destroying the window skips its close sequence: tests of that sequence call close().
    window.reset();
}

QString TWindowTest::WriteFile(const QString& name, const std::string& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

void TWindowTest::OpenPair(const std::string& text1, const std::string& text2) {
    dialogs.FileAnswers = {WriteFile(QStringLiteral("first.qvf"), text1),
                           WriteFile(QStringLiteral("second.qvf"), text2)};
    window->OpenQVFoneClick();
}

void TWindowTest::OpenExamplePair() {
    dialogs.FileAnswers = {QStringLiteral(VARNIK_EXAMPLES_DIR "/observer1.qvf"),
                           QStringLiteral(VARNIK_EXAMPLES_DIR "/observer2.qvf")};
    window->OpenQVFoneClick();
}

std::string ReadExample(const char* name) {
    QFile file(QStringLiteral(VARNIK_EXAMPLES_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

void TWindowTest::ClickTab(int page) {
    QTabBar* bar = window->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

void TWindowTest::OpenRunMenu() {
    window->Run1->popup(window->mapToGlobal(QPoint(0, 0)));
    window->Run1->hide();
}

void TWindowTest::EditCell(TStringGrid& grid, int row, int column, const QString& text) {
    grid.item(row - 1, column - 1)->setText(text);
}

QStringList TWindowTest::GridRow(const TStringGrid& grid, int row, int columns) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells.append(grid.cellText(row, column));
    return cells;
}

std::vector<std::string> TWindowTest::CoreNotesLines(const std::string& text1,
                                                     const std::string& text2) {
    varnik::TAnalysisState state;
    EXPECT_TRUE(varnik::OpenFilePair(state, varnik::TLineList::FromText(text1),
                                     varnik::TLineList::FromText(text2)));
    state.CodeTable = window->State.CodeTable; // the abbreviations as edited in the window
    varnik::CaptureAbbreviations(state);
    varnik::TNotesLines notes;
    varnik::RunAlignment(state, window->State.DistanceWeights, window->AnalysisOptions(), notes);
    return notes.Lines;
}

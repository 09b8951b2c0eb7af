// A run whose Notes receive about 200,000 lines (the alignment display on, a large generated
// pair), once through the window's Align events into Output on the offscreen platform, once
// through the core alone with the lines counted. The window's run must end, every line in
// Output, within 3 s, and cost at most three times the core's (its own share at most twice
// the core's time). first_pass_ms is the first pass of the event loop after the command,
// where the view starts laying the lines out.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "core/align/Abbreviations.h"

#include "core/align/Weights.h"
#include "core/base/NotesSink.h"
#include "core/run/Road.h"
#include "tests/ui/support/ScriptedDialogs.h"
#include "ui/SettingsStore.h"
#include "ui/VarnikF.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace varnik::ui;

namespace {

constexpr long TargetLines = 200'000;

varnik::TAnalysisOptions DisplayOptions() {
    varnik::TAnalysisOptions options;
    options.ShowAlign = true;
    return options;
}

bool OpenGeneratedPair(varnik::TAnalysisState& state, const varnik::bench::TGeneratedPair& pair) {
    return varnik::OpenFilePair(state, varnik::TLineList::FromText(pair.First),
                                varnik::TLineList::FromText(pair.Second))
        .Accepted();
}

// Opens a pair into state and counts the lines one run writes.
std::size_t CountRunLines(const varnik::bench::TGeneratedPair& pair) {
    varnik::TAnalysisState state;
    if (!OpenGeneratedPair(state, pair))
        return 0;
    varnik::TNotesCounter notes;
    varnik::RunAcceptedPair(state, varnik::TWeightPreset::InsertDelete2Substitute1,
                            DisplayOptions(), notes);
    return notes.LineCount;
}

// A generated pair whose run writes about TargetLines lines, made once.
const varnik::bench::TGeneratedPair& NotesPair() {
    static const varnik::bench::TGeneratedPair pair = [] {
        varnik::bench::TPairShape shape;
        shape.Events = 100'000;
        const auto trial = varnik::bench::GenerateFilePair(shape);
        const double linesPerEvent =
            static_cast<double>(CountRunLines(trial)) / static_cast<double>(shape.Events);
        shape.Events = static_cast<long>(static_cast<double>(TargetLines) / linesPerEvent);
        return varnik::bench::GenerateFilePair(shape);
    }();
    return pair;
}

void CoreWithCounter(benchmark::State& run) {
    const auto& pair = NotesPair();
    varnik::TAnalysisState state;
    if (!OpenGeneratedPair(state, pair)) {
        run.SkipWithError("the generated pair was refused");
        return;
    }
    varnik::CaptureAbbreviations(state);
    std::size_t lines = 0;
    for (auto _ : run) {
        varnik::TNotesCounter notes;
        varnik::RunAlignment(state, state.DistanceWeights, DisplayOptions(), notes);
        lines = notes.LineCount;
    }
    run.counters["notes_lines"] = static_cast<double>(lines);
}

QString WriteFile(const QTemporaryDir& folder, const char* name, const std::string& text) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

void WindowAlignEvents(benchmark::State& run) {
    const auto& pair = NotesPair();
    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    dialogs.FileAnswers = {WriteFile(folder, "first.qvf", pair.First),
                           WriteFile(folder, "second.qvf", pair.Second)};
    // The window starts with the alignment display on, as read from its settings.
    TVarnikSettings settings;
    settings.Options.ShowAlign = true;
    WriteVarnikSettings(settings);
    TVarnikF window(dialogs);
    auto& output = *window.findChild<QTextEdit*>(QStringLiteral("Output"));
    window.show();
    window.OpenQVFoneClick();
    window.ShowNotesAndCaptureAbbreviations(); // the Notes page, as opening the Run menu shows it
    if (!dialogs.Errors.empty()) {
        run.SkipWithError("the generated pair was refused");
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        output.clear();
        run.ResumeTiming();
        window.AlignEventsClick();
        // The view lays the new lines out in steps while the event loop runs: the first pass
        // of the loop after the command must be short, or the window would seem to hang.
        run.PauseTiming();
        QElapsedTimer firstPass;
        firstPass.start();
        QApplication::processEvents();
        run.counters["first_pass_ms"] = static_cast<double>(firstPass.elapsed());
        run.ResumeTiming();
    }
    run.counters["notes_lines"] = static_cast<double>(output.document()->blockCount());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome; // the window reads its settings: keep the user's out of it
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication application(argc, argv);

    using varnik::bench::TRatioTarget;
    benchmark::RegisterBenchmark("notes/core_counter", CoreWithCounter)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("notes/window_output", WindowAlignEvents)
        ->Unit(benchmark::kMillisecond);
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"window run / 3 s budget", "notes/window_output", "", TRatioTarget::AtMost, 3.0},
         {"window run / core run", "notes/window_output", "notes/core_counter",
          TRatioTarget::AtMost, 3.0}});
}

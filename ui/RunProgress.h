#pragma once
// Progress of a long run in the status bar. A run is one command on the GUI thread, so the
// bar is only repainted: no event is handled until the run ends. Runs shorter than about half
// a second show nothing.

#include "core/run/AlignmentRun.h"

#include <QElapsedTimer>

class QProgressBar;

namespace varnik::ui {

class TRunProgressBar : public varnik::TRunProgress {
public:
    static constexpr qint64 ShowAfterMilliseconds = 500;

    // bar lies in the status bar, hidden but with its place kept, so showing it needs no
    // layout pass (which would wait for the event loop). The bar shows from the first report
    // after showAfter milliseconds, and hides again when the run is over.
    explicit TRunProgressBar(QProgressBar& bar, qint64 showAfter = ShowAfterMilliseconds);
    ~TRunProgressBar() override;
    TRunProgressBar(const TRunProgressBar&) = delete;
    TRunProgressBar& operator=(const TRunProgressBar&) = delete;

    void ReportProgress(double fraction) override;

private:
    QProgressBar& bar_;
    qint64 showAfter_;
    QElapsedTimer sinceStart_;
};

class TNotesView;

// A run's progress in the window: at every report the Notes lines written so far go into the
// Notes, so the time spent appending them falls within the run, under the progress bar,
// rather than after it with nothing shown.
class TRunFeedback : public varnik::TRunProgress {
public:
    TRunFeedback(QProgressBar& bar, TNotesView& notes,
                 qint64 showAfter = TRunProgressBar::ShowAfterMilliseconds);

    void ReportProgress(double fraction) override;
    // The run is over: its last lines go into the Notes while the bar still shows.
    void Finish();

private:
    TRunProgressBar bar_;
    TNotesView& notes_;
};

} // namespace varnik::ui

/*
 * Draws a run's progress directly from the run's own reports. TRunFeedback passes each report on
 * to its bar after flushing the Notes, and its destruction hides the bar through TRunProgressBar.
 */
#include "ui/RunProgress.h"

#include "ui/NotesView.h"

#include <QProgressBar>

#include <cmath>

namespace varnik::ui {

TRunProgressBar::TRunProgressBar(QProgressBar& bar, qint64 showAfter)
    : bar_(bar), showAfter_(showAfter) {
    sinceStart_.start();
}

TRunProgressBar::~TRunProgressBar() {
    bar_.hide();
}

void TRunProgressBar::ReportProgress(double fraction) {
    if (sinceStart_.elapsed() < showAfter_)
        return;
    // Rounded to the nearest whole per cent: 0.426 shows as 43.
    const int percent = static_cast<int>(std::lround(fraction * 100.0));
    if (bar_.isHidden())
        bar_.show();
    bar_.setValue(percent);
    bar_.repaint();
}

TRunFeedback::TRunFeedback(QProgressBar& bar, TNotesView& notes, qint64 showAfter)
    : bar_(bar, showAfter), notes_(notes) {}

void TRunFeedback::ReportProgress(double fraction) {
    notes_.Flush();
    bar_.ReportProgress(fraction);
}

void TRunFeedback::Finish() {
    // A run shorter than the delay shows no bar here either, but its last lines are still flushed.
    bar_.ReportProgress(1.0);
    notes_.Flush();
}

} // namespace varnik::ui

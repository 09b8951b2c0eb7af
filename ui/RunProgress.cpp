#include "RunProgress.h"

#include <QProgressBar>

#include <cmath>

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
    const int percent = static_cast<int>(std::lround(fraction * 100.0));
    if (bar_.isHidden())
        bar_.show();
    bar_.setValue(percent);
    bar_.repaint();
}

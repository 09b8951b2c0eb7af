#include "RunProgress.h"

#include <QProgressBar>

#include <cmath>

TRunProgressBar::TRunProgressBar(QProgressBar& bar) : bar_(bar) {
    sinceStart_.start();
}

TRunProgressBar::~TRunProgressBar() {
    bar_.hide();
}

void TRunProgressBar::ReportProgress(double fraction) {
    if (sinceStart_.elapsed() < ShowAfterMilliseconds)
        return;
    const int percent = static_cast<int>(std::lround(fraction * 100.0));
    if (bar_.isHidden())
        bar_.show();
    bar_.setValue(percent);
    bar_.repaint();
}

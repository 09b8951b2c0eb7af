// Progress of a long run: shown only past the threshold, repainted at once, hidden at the end.

#include "RunProgress.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

TEST(RunProgressBar, ShowsOnlyOnceTheRunHasTakenLongEnough) {
    QProgressBar bar;
    bar.setRange(0, 100);
    bar.hide();
    {
        TRunProgressBar shortRun(bar); // reports long before half a second
        shortRun.ReportProgress(0.5);
        EXPECT_TRUE(bar.isHidden());
    }
    {
        TRunProgressBar longRun(bar, 0);
        longRun.ReportProgress(0.25);
        EXPECT_FALSE(bar.isHidden());
        EXPECT_EQ(bar.value(), 25);
        longRun.ReportProgress(0.999);
        EXPECT_EQ(bar.value(), 100);
    }
    EXPECT_TRUE(bar.isHidden()) << "the run is over";
}

} // namespace

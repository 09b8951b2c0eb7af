#include "ui/ReportSaving.h"

#include "report/ReportFolder.h"

#include <QThread>

#include <exception>
#include <new>
#include <utility>

namespace varnik::ui {

bool WriteAgreementReport(varnik::TPairReport& report, const varnik::TPairReportOptions& options,
                          const std::string& folder, const std::atomic<bool>& cancelled,
                          varnik::TAnalysisState* nullState) {
    if (cancelled)
        return false;
    varnik::SummarisePairReport(options, report, nullState);
    // The summing up is the long part; a cancel meanwhile still writes nothing.
    if (cancelled)
        return false;
    // From here on a cancel has no effect: the folder is written through unless writing throws.
    varnik::report::WriteReportFolder(report, folder);
    return true;
}

TReportSaving::TReportSaving(std::shared_ptr<const varnik::TPairReport> report,
                             std::shared_ptr<varnik::TAnalysisState> nullState,
                             varnik::TPairReportOptions options, std::string folder,
                             QObject* parent)
    : TReportSaving(
          [report = std::move(report), nullState = std::move(nullState),
           options = std::move(options), folder](const std::atomic<bool>& cancelled) mutable {
              // The replicates' loops look at the flag, so a cancel ends the work at once.
              options.Bootstrap.Cancel = &cancelled;
              options.Null.Cancel = &cancelled;
              // The window's copy stays as the run left it, for the next save.
              varnik::TPairReport copy = *report;
              return WriteAgreementReport(copy, options, folder, cancelled, nullState.get());
          },
          folder, parent) {}

TReportSaving::TReportSaving(TWork work, std::string folder, QObject* parent)
    : QObject(parent), work_(std::move(work)), folder_(std::move(folder)) {}

TReportSaving::~TReportSaving() {
    // Set before the wait, so a worker still summing up ends without writing. The wait keeps the
    // members that Work uses alive until it has ended.
    cancelled_ = true;
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
    }
}

void TReportSaving::Start() {
    // To be called once per object: the destructor waits for the one thread held here.
    thread_ = QThread::create([this] { Work(); });
    // Emitted on the worker's thread, delivered on this object's.
    connect(thread_, &QThread::finished, this, &TReportSaving::Done, Qt::QueuedConnection);
    thread_->start();
}

void TReportSaving::Work() {
    try {
        outcome_ = work_(cancelled_) ? TOutcome::Written : TOutcome::Cancelled;
    } catch (const std::bad_alloc&) {
        outcome_ = TOutcome::Failed;
        error_ = "Not enough memory";
    } catch (const std::exception& error) {
        outcome_ = TOutcome::Failed;
        error_ = error.what();
    }
}

void TReportSaving::Done() {
    emit Finished(outcome_, QString::fromStdString(error_));
}

} // namespace varnik::ui

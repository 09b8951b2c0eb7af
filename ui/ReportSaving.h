#pragma once
// File, Save agreement report…: the window's last run summed up (agreement summary, interval,
// chance baseline) and written as a report folder by a worker thread, so the window stays
// responsive and the user can cancel meanwhile. The folder is the one varnik-cli
// --report-dir writes for the same files and options.

#include "core/run/PairReport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace varnik::ui {

// The worker's part, on the calling thread: sums report up and writes its folder, unless
// cancelled is set first; false when it was cancelled before the folder was begun. Throws
// what writing throws (FileError).
// nullState: where the permutation null aligns (NullStateOf the run's state).
bool WriteAgreementReport(varnik::TPairReport& report, const varnik::TPairReportOptions& options,
                          const std::string& folder, const std::atomic<bool>& cancelled,
                          varnik::TAnalysisState* nullState);

class TReportSaving : public QObject {
    Q_OBJECT

public:
    enum class TOutcome { Written, Cancelled, Failed };
    // The worker's part: writes the folder unless cancelled is set first; false when it was
    // cancelled. Throws what writing throws.
    using TWork = std::function<bool(const std::atomic<bool>& cancelled)>;

    // report: the last run, kept when it ended (HasReport); options: the interval's and the
    // baseline's.
    // nullState: the run's kept segments and weights for the permutation null; the worker is
    // its only user while it works.
    TReportSaving(std::shared_ptr<const varnik::TPairReport> report,
                  std::shared_ptr<varnik::TAnalysisState> nullState,
                  varnik::TPairReportOptions options, std::string folder,
                  QObject* parent = nullptr);
    // Any other report: work writes it into folder.
    TReportSaving(TWork work, std::string folder, QObject* parent = nullptr);
    // Cancels the work and waits for the worker to end.
    ~TReportSaving() override;
    TReportSaving(const TReportSaving&) = delete;
    TReportSaving& operator=(const TReportSaving&) = delete;

    void Start();
    // The worker stops within a replicate; the folder is not written when it has not begun it
    // yet.
    void Cancel() { cancelled_ = true; }
    const std::string& Folder() const { return folder_; }

signals:
    // Once, on this object's thread, when the worker has ended. error: the failure's text.
    void Finished(varnik::ui::TReportSaving::TOutcome outcome, const QString& error);

private:
    void Work();
    void Done();

    TWork work_;
    std::string folder_;
    std::atomic<bool> cancelled_ = false;
    QThread* thread_ = nullptr;
    // Set by the worker, read once it has ended.
    TOutcome outcome_ = TOutcome::Cancelled;
    std::string error_;
};

} // namespace varnik::ui

#include "cli/CliApp.h"

#include "cli/BatchCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliOptions.h"
#include "cli/ImportCommand.h"
#include "cli/OptionTable.h"
#include "cli/TimedCommand.h"
#include "core/base/Errors.h"
#include "core/base/Version.h"
#include "core/input/EventFile.h"
#include "core/io/RtfWriter.h"
#include "core/run/PairReport.h"
#include "report/ReportFolder.h"

#include <cerrno>
#include <istream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace varnik::cli {
namespace {

std::string VersionText() {
    return std::string("varnik-cli ") + ProgramVersion + "\n";
}

// Notes go to stdout as they are written, so a run that stops keeps what came before;
// they also go straight into the Notes file when one is to be saved.
class TStreamNotes : public TNotesSink {
public:
    TStreamNotes(std::ostream& out, TRtfNotesFile* file) : out_(out), file_(file) {}
    void AppendLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.put('\n');
        if (file_ != nullptr)
            file_->AppendLine(line);
    }
    void MarkNotesChanged() override {}

private:
    std::ostream& out_;
    TRtfNotesFile* file_;
};

ExitStatus ExitStatusOf(TPairStatus status) {
    switch (status) {
    case TPairStatus::KappaWritten:
        return ExitSuccess;
    case TPairStatus::Rejected:
        return ExitRefused;
    case TPairStatus::Unreadable:
        break;
    }
    return ExitUsage;
}

bool SaveReport(const TPairReport& pair, const std::string& folder, std::ostream& err) {
    try {
        report::WriteReportFolder(pair, folder);
        return true;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return false;
    }
}

// The same Rich Text Format file as the desktop program's Save Notes file, written as the
// run goes; it is put in place only when the pair ran. A file that cannot be written is
// reported after the run, as a save would be.
std::unique_ptr<TRtfNotesFile> StartNotesFile(const std::string& path, std::string& failure) {
    if (path.empty())
        return nullptr;
    try {
        return std::make_unique<TRtfNotesFile>(path);
    } catch (const FileError& error) {
        failure = WithFinalPeriod(error.what());
        return nullptr;
    }
}

bool FinishNotesFile(TRtfNotesFile* file, std::string failure, std::ostream& err) {
    if (file != nullptr) {
        try {
            file->Commit();
        } catch (const FileError& error) {
            failure = WithFinalPeriod(error.what());
        }
    }
    if (failure.empty())
        return true;
    err << failure << '\n';
    return false;
}

// "-" is standard input.
TLineLoader LoaderOf(const std::string& path, std::istream& in) {
    if (path != "-")
        return nullptr;
    return [path, &in] { return ReadEventLines(in, path); };
}

TPairReportOptions PairOptions(const TCliOptions& options, std::istream& in) {
    TPairReportOptions pair = PairReportOptionsOf(options);
    // Without a report the pair runs as it always did: no results kept, no bootstrap.
    pair.Summarise = !options.ReportDir.empty();
    pair.KeepColumns = pair.Summarise;
    pair.LoadFile1 = LoaderOf(options.File1, in);
    pair.LoadFile2 = LoaderOf(options.File2, in);
    return pair;
}

// After a refusal's message: where the first problem behind it is.
void PointAtFirstProblem(const TCliOptions& options, std::ostream& err) {
    if (options.File1 == "-" || options.File2 == "-")
        return; // standard input has been read and is gone
    const std::string line = FirstProblemLine(options.File1, options.File2);
    if (!line.empty())
        err << line << '\n';
}

int Analyse(const TCliOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string notesFailure;
    const std::unique_ptr<TRtfNotesFile> notesFile =
        StartNotesFile(options.NotesFile, notesFailure);
    TStreamNotes notes(out, notesFile.get());
    const TPairReport pair =
        RunPairReport(options.File1, options.File2, PairOptions(options, in), notes);
    if (!pair.Messages.empty())
        out.flush(); // the Notes written before a stop come first
    for (const std::string& message : pair.Messages)
        err << message << '\n';
    if (pair.Status == TPairStatus::Rejected) // refused, or the run stopped
        PointAtFirstProblem(options, err);
    if (!pair.Ran)
        return ExitStatusOf(pair.Status);
    int status = ExitStatusOf(pair.Status);
    // Also after a stop: the Notes then hold what the run wrote before it.
    if (!FinishNotesFile(notesFile.get(), notesFailure, err))
        status = ExitUsage;
    if (!options.ReportDir.empty() && pair.HasReport() && !SaveReport(pair, options.ReportDir, err))
        status = ExitUsage;
    return status;
}

int RunPair(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err, const std::string& decimalSeparator) {
    std::string usageError;
    std::optional<TCliOptions> options = ParseCliOptions(args, usageError);
    if (!options) {
        return UsageError("", usageError, err);
    }
    if (options->Help) {
        out << UsageText();
        return ExitSuccess;
    }
    if (options->Version) {
        out << VersionText();
        return ExitSuccess;
    }
    options->Analysis.DecimalSeparator = decimalSeparator;
    return Analyse(*options, in, out, err);
}

// Standard output that could not be written (a full disk, a closed pipe) fails the run.
int CheckOutput(int status, std::ostream& out, std::ostream& err) {
    out.flush();
    if (out)
        return status;
    // Once more, to learn the reason: what could not be written is still waiting.
    out.clear();
    errno = 0;
    out.flush();
    const int error = errno != 0 ? errno : EIO;
    err << "Cannot write standard output: " << std::generic_category().message(error) << '\n';
    return ExitUsage;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const std::string& decimalSeparator) {
    int status = ExitUsage;
    try {
        if (!args.empty() && args.front() == "check")
            status = RunCheck({args.begin() + 1, args.end()}, out, err);
        else if (!args.empty() && args.front() == "batch")
            status = RunBatch({args.begin() + 1, args.end()}, out, err);
        else if (!args.empty() && args.front() == "import")
            status = RunImport({args.begin() + 1, args.end()}, out, err);
        else if (!args.empty() && args.front() == "timed")
            status = RunTimed({args.begin() + 1, args.end()}, out, err, decimalSeparator);
        else
            status = RunPair(args, in, out, err, decimalSeparator);
    } catch (const std::bad_alloc&) {
        err << NotEnoughMemoryText << '\n';
        return ExitUsage;
    }
    return CheckOutput(status, out, err);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator) {
    std::istringstream nothing;
    return RunCli(args, nothing, out, err, decimalSeparator);
}

} // namespace varnik::cli

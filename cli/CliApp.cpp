#include "CliApp.h"

#include "CliOptions.h"
#include "Errors.h"
#include "EventFile.h"
#include "Road.h"
#include "RtfWriter.h"
#include "Version.h"

#include <cerrno>
#include <iostream>
#include <memory>
#include <new>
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

void WriteMessages(const TStepOutcome& outcome, std::ostream& err) {
    for (const std::string& message : outcome.Messages)
        err << message << '\n';
}

// "-" is standard input.
TLineLoader LoaderOf(const std::string& path) {
    if (path == "-")
        return [path] { return ReadEventLines(std::cin, path); };
    return [path] { return LoadEventLines(path); };
}

// The same Rich Text Format file as the desktop program's Save Notes file, written as the
// run goes. A file that cannot be written is reported after the run, as a save would be.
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

int Analyse(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    TAnalysisState state;
    try {
        const TStepOutcome opened =
            OpenFilePair(state, LoaderOf(options.File1), LoaderOf(options.File2));
        WriteMessages(opened, err);
        if (!opened)
            return ExitRejected;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    } catch (const VarnikError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitRejected;
    }
    std::string notesFailure;
    const std::unique_ptr<TRtfNotesFile> notesFile =
        StartNotesFile(options.NotesFile, notesFailure);
    TStreamNotes notes(out, notesFile.get());
    int status = ExitKappaWritten;
    try {
        RunAcceptedPair(state, options.Preset, options.Analysis, notes);
    } catch (const VarnikError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        status = ExitRejected;
    }
    // Also after a stop: the Notes then hold what the run wrote before it.
    if (!FinishNotesFile(notesFile.get(), notesFailure, err))
        status = ExitUsage;
    return status;
}

int RunOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::string& decimalSeparator) {
    std::string usageError;
    std::optional<TCliOptions> options = ParseCliOptions(args, usageError);
    if (!options) {
        err << "varnik-cli: " << usageError << "\nTry 'varnik-cli --help'.\n";
        return ExitUsage;
    }
    if (options->Help) {
        out << UsageText();
        return ExitKappaWritten;
    }
    if (options->Version) {
        out << VersionText();
        return ExitKappaWritten;
    }
    options->Analysis.DecimalSeparator = decimalSeparator;
    return Analyse(*options, out, err);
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

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator) {
    int status = ExitUsage;
    try {
        status = RunOptions(args, out, err, decimalSeparator);
    } catch (const std::bad_alloc&) {
        err << NotEnoughMemoryText << '\n';
        return ExitUsage;
    }
    return CheckOutput(status, out, err);
}

} // namespace varnik::cli

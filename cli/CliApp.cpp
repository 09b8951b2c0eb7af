#include "CliApp.h"

#include "BatchCommand.h"
#include "CheckCommand.h"
#include "CliOptions.h"
#include "Errors.h"
#include "PairReport.h"
#include "ReportFolder.h"
#include "RtfWriter.h"
#include "Version.h"

#include <ostream>
#include <string>
#include <vector>

namespace varnik::cli {
namespace {

std::string VersionText() {
    return std::string("varnik-cli ") + ProgramVersion + "\n";
}

// Notes go to stdout as they are written, so a run that stops keeps what came before;
// they are also kept when a Notes file is to be saved.
class TStreamNotes : public TNotesSink {
public:
    TStreamNotes(std::ostream& out, std::vector<std::string>* kept) : out_(out), kept_(kept) {}
    void AppendLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.put('\n');
        if (kept_ != nullptr)
            kept_->emplace_back(line);
    }
    void MarkNotesChanged() override {}

private:
    std::ostream& out_;
    std::vector<std::string>* kept_;
};

bool SaveReport(const TPairReport& pair, const std::string& folder, std::ostream& err) {
    try {
        report::WriteReportFolder(pair, folder);
        return true;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return false;
    }
}

// The same Rich Text Format file as the desktop program's Save Notes file.
bool SaveNotesFile(const std::string& path, const std::vector<std::string>& lines,
                   std::ostream& err) {
    try {
        WriteFileAtomically(path, NotesToRtf(lines));
        return true;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return false;
    }
}

TPairReportOptions PairOptions(const TCliOptions& options) {
    TPairReportOptions pair;
    pair.Preset = options.Preset;
    pair.Analysis = options.Analysis;
    // Without a report the pair runs as it always did: no results kept, no bootstrap.
    pair.Summarise = !options.ReportDir.empty();
    pair.KeepColumns = pair.Summarise;
    pair.Bootstrap = options.Bootstrap;
    pair.Unit = options.BootstrapUnit;
    return pair;
}

// After a refusal's message: where the first problem behind it is.
void PointAtFirstProblem(const TCliOptions& options, std::ostream& err) {
    const std::string line = FirstProblemLine(options.File1, options.File2);
    if (!line.empty())
        err << line << '\n';
}

int Analyse(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> notesLines;
    TStreamNotes notes(out, options.NotesFile.empty() ? nullptr : &notesLines);
    const TPairReport pair =
        RunPairReport(options.File1, options.File2, PairOptions(options), notes);
    if (!pair.Messages.empty())
        out.flush(); // the Notes written before a stop come first
    for (const std::string& message : pair.Messages)
        err << message << '\n';
    if (!pair.Ran) {
        if (pair.Status == TPairStatus::Rejected)
            PointAtFirstProblem(options, err);
        return pair.ExitStatus();
    }
    int status = pair.ExitStatus();
    // Also after a stop: the Notes then hold what the run wrote before it.
    if (!options.NotesFile.empty() && !SaveNotesFile(options.NotesFile, notesLines, err))
        status = ExitUsage;
    if (!options.ReportDir.empty() && pair.HasReport() && !SaveReport(pair, options.ReportDir, err))
        status = ExitUsage;
    return status;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator) {
    if (!args.empty() && args.front() == "check")
        return RunCheck({args.begin() + 1, args.end()}, out, err);
    if (!args.empty() && args.front() == "batch")
        return RunBatch({args.begin() + 1, args.end()}, out, err);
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
    const int status = Analyse(*options, out, err);
    out.flush();
    return status;
}

} // namespace varnik::cli

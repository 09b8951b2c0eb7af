#include "CliApp.h"

#include "CliOptions.h"
#include "Errors.h"
#include "Road.h"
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

void WriteMessages(const TStepOutcome& outcome, std::ostream& err) {
    for (const std::string& message : outcome.Messages)
        err << message << '\n';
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

int Analyse(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    TAnalysisState state;
    std::vector<std::string> notesLines;
    TStreamNotes notes(out, options.NotesFile.empty() ? nullptr : &notesLines);
    try {
        const TStepOutcome opened = OpenFilePairFromPaths(state, options.File1, options.File2);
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
    int status = ExitKappaWritten;
    try {
        RunAcceptedPair(state, options.Preset, options.Analysis, notes);
    } catch (const VarnikError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        status = ExitRejected;
    }
    // Also after a stop: the Notes then hold what the run wrote before it.
    if (!options.NotesFile.empty() && !SaveNotesFile(options.NotesFile, notesLines, err))
        status = ExitUsage;
    return status;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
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
    const int status = Analyse(*options, out, err);
    out.flush();
    return status;
}

} // namespace varnik::cli

/*
 * Reads observation sources of several formats and writes them as event files with manifests that
 * a batch can run. Import first refuses an output folder that would swallow a source, then reads
 * all sources, and writes only if reading gave no errors. Problems from reading and from writing
 * are listed on err as each step ends, warnings included. Sources with team sessions go to the
 * team writer, all others to the pair writer. TellWritten ends a successful import with the
 * commands to run next.
 */
#include "cli/ImportCommand.h"

#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"

#include "core/base/Errors.h"
#include "core/io/InputsSpared.h"
#include "import/EventFileWriter.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"

#include <algorithm>
#include <memory>
#include <ostream>

namespace varnik::cli {
namespace {

struct TImportOptions {
    std::vector<std::string> Sources;
    std::string Out;
    sources::TSegmentBy SegmentBy; // --segment-by; by default a session is one segment
    sources::TImportSelectors Selectors;
};

void ListProblems(const std::vector<sources::TImportProblem>& problems, std::ostream& err) {
    for (const sources::TImportProblem& problem : problems)
        err << sources::ImportProblemLine(problem) << '\n';
}

// Warnings are not counted: two warnings and one error give 1.
std::size_t Errors(const std::vector<sources::TImportProblem>& problems) {
    return static_cast<std::size_t>(
        std::count_if(problems.begin(), problems.end(), [](const sources::TImportProblem& p) {
            return p.Severity == TSeverity::Error;
        }));
}

// Returns the status along with printing the count, so a caller can end with it directly. The
// problems themselves must have been listed before.
int NothingWritten(const std::vector<sources::TImportProblem>& problems, std::ostream& err) {
    const std::size_t errors = Errors(problems);
    err << "Nothing imported: " << errors << (errors == 1 ? " error.\n" : " errors.\n");
    return ExitUsage;
}

// What was written and the two analyses it is ready for, the timed one first: it reads the
// sources' times whole, where the event files' segments are a cut of them.
void TellWritten(const sources::TWriteResult& written, const TImportOptions& options,
                 std::ostream& out) {
    // Each entry of Pairs is called a session once there are more than two observers. One entry of
    // three observers reads "Wrote 1 session of 3 observers' event files", one of two observers
    // "Wrote 1 pair of event files".
    if (written.Observers > 2)
        out << "Wrote " << written.Pairs.size()
            << (written.Pairs.size() == 1 ? " session" : " sessions") << " of " << written.Observers
            << " observers' event files to " << options.Out << ".\n";
    else
        out << "Wrote " << written.Pairs.size() << (written.Pairs.size() == 1 ? " pair" : " pairs")
            << " of event files to " << options.Out << ".\n";
    // The timed command is offered only when the writer reports a timed manifest.
    if (written.TimedManifest)
        out << "The timed analysis (events paired within a tolerance, no segments): "
               "varnik-cli batch --manifest "
            << options.Out << "/timed-manifest.csv\n";
    // The remark on the cut appears only if a --segment-by was chosen; with whole sessions there
    // is no cut for the kappa to depend on.
    out << "The analysis of the event files' segments"
        << (options.SegmentBy.Kind == sources::TSegmentBy::TKind::Whole
                ? ""
                : " (its kappa depends on the --segment-by cut; the timed analysis needs none)")
        << ": varnik-cli batch --manifest " << options.Out << "/manifest.csv\n";
}

// The steps must stay in this order: the folder test comes before any reading or writing, and the
// error test between reading and writing keeps a faulty source from replacing the folder's
// contents.
int Import(const TImportOptions& options, std::ostream& out, std::ostream& err) {
    // The folder is replaced whole: a source in it would go with it.
    if (const std::string read = InputReplacedBy(options.Out, options.Sources); !read.empty()) {
        // Says "is" when the output path and the source are the same file, "holds" when the source
        // lies inside the folder.
        err << "Cannot create folder \"" << options.Out << "\". It "
            << (SameFile(options.Out, read) ? "is" : "holds") << " \"" << read
            << "\", which the import reads.\n";
        return ExitUsage;
    }
    // A source of three or more observers is read as varnik-cli timed reads it: a team.
    sources::TImportSelectors selectors = options.Selectors;
    // Set on a copy, so options.Selectors stays as the user gave it; that form is what the writers
    // receive below.
    selectors.Teams = true;
    const sources::TImportResult imported = sources::ImportSources(options.Sources, selectors);
    // Listed before the error test, so warnings are shown for an import that succeeds too.
    ListProblems(imported.Problems, err);
    if (imported.HasErrors())
        return NothingWritten(imported.Problems, err);
    try {
        const sources::TImportedSources read{options.Sources, options.Selectors};
        // Whether the import found team sessions decides the writer; both give the same result
        // type, so the rest is shared.
        const sources::TWriteResult written =
            imported.Team.Sessions.empty()
                ? sources::WriteEventFiles(imported.Study, options.SegmentBy, options.Out, read)
                : sources::WriteTeamEventFiles(imported.Team, options.SegmentBy, options.Out, read);
        // The writer has problems of its own, apart from those of reading. An error among them
        // ends the import with ExitUsage even though every source was read.
        ListProblems(written.Problems, err);
        if (written.HasErrors())
            return NothingWritten(written.Problems, err);
        TellWritten(written, options, out);
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    return ExitSuccess;
}

// The option callbacks and the returned closure share one TImportOptions, filled while the table
// parses and read when the closure runs.
TCommandRun BindImport(CLI::App& table, const TCommand& command) {
    auto options = std::make_shared<TImportOptions>();
    table.add_option("SOURCE", options->Sources, "the files to import")->required();
    AddValue(table, "--out", "DIR", "the folder to write (made when missing)",
             TakeName(options->Out, "--out needs a folder name"))
        ->required();
    AddValue(table, "--segment-by", "HOW",
             "segments of at most 100 events: code:NAME (a boundary code),\n" + HelpContinuation +
                 "column (the table's segment column) or seconds:S (windows of\n" +
                 HelpContinuation + "S seconds)",
             [options](const std::string& value) {
                 std::string usage;
                 const std::optional<sources::TSegmentBy> by =
                     sources::ParseSegmentBy(value, usage);
                 // The parser leaves its reason in usage. Throwing here makes a bad value a parse
                 // error, before any source is opened, and SegmentBy keeps its default.
                 if (!by)
                     throw CLI::ValidationError(usage);
                 options->SegmentBy = *by;
             });
    // The two null targets belong to the analysis options and the report folder. This command
    // lists only the Selectors group, so the third is the one it fills.
    AddGroups(table, command.Groups, {nullptr, nullptr, &options->Selectors});
    return [options](const TCommandStreams& streams) {
        return Import(*options, streams.Out, streams.Err);
    };
}

} // namespace

// The exit text has no status 1 because Import returns only success or ExitUsage; a source with
// errors counts as the latter.
TCommand ImportCommand() {
    return {
        "import",
        "varnik-cli import SOURCE... [selectors] --out DIR",
        "Writes the sessions of BORIS projects (.boris, .boris.gz) and exports (CSV, TSV, XLSX,\n"
        "ODS), the Observer XT's exports, ELAN files (.eaf), Praat TextGrids, Datavyu files\n"
        "(.opf, CSV) or tidy tables (CSV: session,observer,onset,code[,segment,offset]) as pairs\n"
        "of event files, with DIR/manifest.csv for varnik-cli batch, DIR/timed-manifest.csv for\n"
        "its timed analysis of the sources and DIR/codes.csv.\n",
        "\n"
        "Exit status: 0 files written (warnings allowed), 2 bad usage or a source with\n"
        "errors (every error is listed; nothing is written).\n",
        {TOptionGroup::Selectors},
        BindImport};
}

} // namespace varnik::cli

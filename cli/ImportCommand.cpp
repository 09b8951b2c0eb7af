#include "cli/ImportCommand.h"

#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"

#include "core/base/Errors.h"
#include "core/io/InputsSpared.h"
#include "import/EventFileWriter.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

namespace varnik::cli {
namespace {

struct TImportOptions {
    std::vector<std::string> Sources;
    std::string Out;
    std::string SegmentBy;
    sources::TImportSelectors Selectors;
};

void DescribeApp(CLI::App& app, TImportOptions& options) {
    app.name("varnik-cli import");
    app.description(
        "Writes the sessions of BORIS projects (.boris) and exports (CSV/TSV), ELAN files (.eaf)\n"
        "or tidy tables (CSV: session,observer,onset,code[,segment,offset]) as pairs of event\n"
        "files, with DIR/manifest.csv for varnik-cli batch and DIR/codes.csv.");
    app.add_option("SOURCE", options.Sources, "the files to import")->required();
    app.add_option("--out", options.Out, "the folder to write (made when missing)")->required();
    app.add_option("--segment-by", options.SegmentBy,
                   "segments of at most 100 events: code:NAME (a boundary code), column (the "
                   "table's segment column) or seconds:S (windows of S seconds)");
    sources::AddSelectorOptions(app, options.Selectors);
    app.footer("Exit status: 0 files written (warnings allowed), 2 bad usage or a source with\n"
               "errors (every error is listed; nothing is written).");
}

void ListProblems(const std::vector<sources::TImportProblem>& problems, std::ostream& err) {
    for (const sources::TImportProblem& problem : problems)
        err << sources::ImportProblemLine(problem) << '\n';
}

std::size_t Errors(const std::vector<sources::TImportProblem>& problems) {
    return static_cast<std::size_t>(
        std::count_if(problems.begin(), problems.end(), [](const sources::TImportProblem& p) {
            return p.Severity == TSeverity::Error;
        }));
}

int NothingWritten(const std::vector<sources::TImportProblem>& problems, std::ostream& err) {
    const std::size_t errors = Errors(problems);
    err << "Nothing imported: " << errors << (errors == 1 ? " error.\n" : " errors.\n");
    return ExitUsage;
}

} // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app;
    TImportOptions options;
    DescribeApp(app, options);
    if (const std::optional<int> answered = ParseOrAnswer(app, args, "import", out, err))
        return *answered;
    sources::TSegmentBy by;
    if (!options.SegmentBy.empty()) {
        std::string usage;
        const auto parsed = sources::ParseSegmentBy(options.SegmentBy, usage);
        if (!parsed) {
            return UsageError("import", usage, err);
        }
        by = *parsed;
    }
    // The folder is replaced whole: a source in it would go with it.
    if (const std::string read = InputReplacedBy(options.Out, options.Sources); !read.empty()) {
        err << "Cannot create folder \"" << options.Out << "\". It "
            << (SameFile(options.Out, read) ? "is" : "holds") << " \"" << read
            << "\", which the import reads.\n";
        return ExitUsage;
    }
    const sources::TImportResult imported =
        sources::ImportSources(options.Sources, options.Selectors);
    ListProblems(imported.Problems, err);
    if (imported.HasErrors())
        return NothingWritten(imported.Problems, err);
    try {
        const sources::TWriteResult written =
            sources::WriteEventFiles(imported.Study, by, options.Out);
        ListProblems(written.Problems, err);
        if (written.HasErrors())
            return NothingWritten(written.Problems, err);
        out << "Wrote " << written.Pairs.size() << (written.Pairs.size() == 1 ? " pair" : " pairs")
            << " of event files to " << options.Out
            << "; run them with: varnik-cli batch --manifest " << options.Out << "/manifest.csv\n";
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    return ExitSuccess;
}

} // namespace varnik::cli

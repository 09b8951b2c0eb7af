/*
 * Declares the batch command's options and checks them in two stages. Handlers bound to the parser
 * store each value and refuse a malformed one at once; after parsing, CheckBatchOptions applies
 * the rules between options and fills in the number of jobs. The table's format is not an option
 * of its own but is read from the output name.
 */
#include "cli/BatchOptions.h"

#include "cli/OptionTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <thread>

namespace varnik::cli {
namespace {

// Bounds both an explicit --jobs and the default taken from the machine.
constexpr int MaxJobs = 1024;

// hardware_concurrency may return 0 when the number of cores is unknown; one job is used then.
int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
}

// The whole text must be a number: "8x" stops before the end, "+8" is not accepted by from_chars,
// and a value too large for int sets the error code. Zero is refused as well, which leaves 0 free
// to mean that no number was given.
int Jobs(const std::string& value) {
    if (value.empty())
        throw CLI::ValidationError("--jobs needs a number");
    int jobs = 0;
    const char* end = value.data() + value.size();
    const auto [stop, failure] = std::from_chars(value.data(), end, jobs);
    if (value.empty() || failure != std::errc() || stop != end || jobs < 1 || jobs > MaxJobs)
        throw CLI::ValidationError("--jobs takes a whole number from 1 to " +
                                   std::to_string(MaxJobs) + ", not '" + value + "'");
    return jobs;
}

} // namespace

// The handlers keep references to options, and the parser one to files, so both must outlive the
// parsing of the command line.
void BindBatchOptions(CLI::App& table, const std::vector<TOptionGroup>& groups,
                      TBatchOptions& options, std::vector<std::string>& files) {
    AddValue(
        table, "--manifest", "FILE",
        "a CSV table with the columns id, file1, file2 (more columns are\n" + HelpContinuation +
            "carried through); relative paths are taken from its folder;\n" + HelpContinuation +
            "with the columns id and source instead (and the selectors of\n" + HelpContinuation +
            "varnik-cli timed as columns): a study of timed pairs",
        TakeName(options.Manifest, "--manifest needs a name"));
    table
        .add_option_function<std::vector<std::string>>(
            "--pair-dirs",
            [&options](const std::vector<std::string>& dirs) {
                if (dirs.size() != 2 || dirs[0].empty() || dirs[1].empty())
                    throw CLI::ValidationError("--pair-dirs needs two folder names");
                options.PairDir1 = dirs[0];
                options.PairDir2 = dirs[1];
            },
            "every file of D1 with an equally named file in D2 is a pair")
        ->expected(2)
        ->allow_extra_args(false)
        ->type_name("D1 D2");
    AddValue(table, "--jobs", "N", "pairs run at once (default: the number of cores)",
             [&options](const std::string& value) { options.Jobs = Jobs(value); });
    AddValue(table, "--out", "FILE",
             "the table (default or -: stdout); a name ending in .json gives\n" + HelpContinuation +
                 "JSON",
             TakeName(options.Out, "--out needs a name"));
    AddGroups(table, groups, {&options.Pair, &options.ReportDir, nullptr, &options.Tolerance});
    // get_option throws for an unknown name, so this must follow AddGroups, and groups must
    // contain the report folder and tolerance groups.
    table.get_option("--report-dir")
        ->description("each pair's report folder as DIR/<id>/ (replaced whole), the\n" +
                      HelpContinuation + "study page as DIR/index.html; one batch at a time");
    table.get_option("--tolerance")
        ->description("timed manifest: seconds two paired events' onsets may differ by at\n" +
                      HelpContinuation + "most, where a row gives none (default 2)");
    // Stray names are collected here so that CheckBatchOptions can refuse them with a message
    // pointing to the right options.
    table.add_option("files", files);
}

bool CheckBatchOptions(const std::vector<std::string>& files, TBatchOptions& options,
                       std::string& error) {
    if (!files.empty()) {
        error = "batch takes no event file names; list the pairs with --manifest or --pair-dirs";
        return false;
    }
    // Equal means both sources were given or neither. Testing the first folder is enough, because
    // the --pair-dirs handler sets both together and refuses empty names.
    if (options.Manifest.empty() == options.PairDir1.empty()) {
        error = "batch needs either --manifest FILE or --pair-dirs DIR1 DIR2";
        return false;
    }
    if (options.Jobs == 0)
        options.Jobs = DefaultJobs();
    return true;
}

bool WantsJson(const TBatchOptions& options) {
    const std::string& out = options.Out;
    // Keeps size() - 5 from wrapping around; "-" and an empty name end here and give CSV.
    if (out.size() < 5)
        return false;
    std::string ending = out.substr(out.size() - 5);
    // The ending is compared without regard to case, so "study.JSON" gives JSON. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".json";
}

} // namespace varnik::cli

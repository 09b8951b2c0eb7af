#include "cli/BatchOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <thread>

namespace varnik::cli {

const char* const BatchUsageText =
    "Usage: varnik-cli batch [options] [--jobs N] [--out FILE] [--report-dir DIR]\n"
    "                        (--manifest FILE | --pair-dirs DIR1 DIR2)\n"
    "Runs every pair of a study and writes one table: a row per pair and a last row with\n"
    "the pooled figures of all pairs that ran.\n"
    "\n"
    "  --manifest FILE     a CSV table with the columns id, file1, file2 (more columns are\n"
    "                        carried through); relative paths are taken from its folder\n"
    "  --pair-dirs D1 D2   every file of D1 with an equally named file in D2 is a pair\n"
    "  --jobs N            pairs run at once (default: the number of cores)\n"
    "  --out FILE          the table (default or -: stdout); a name ending in .json gives\n"
    "                        JSON\n"
    "  --report-dir DIR    each pair's report folder as DIR/<id>/ (replaced whole), the\n"
    "                        study page as DIR/index.html; one batch at a time\n"
    "  --help              show this text\n"
    "The analysis options of a single-pair run (--preset, --tie-rule, --width, ...) apply\n"
    "to every pair; see varnik-cli --help.\n"
    "\n"
    "Exit status: 0 every pair ran, 1 a pair was rejected, unreadable, unpaired or its report\n"
    "folder could not be written (unwritable),\n"
    "2 bad usage, a manifest that cannot be read, or a file that cannot be written.\n";

namespace {

constexpr int MaxJobs = 1024;

// Placeholders for the two file names a single-pair run needs; never opened.
const std::vector<std::string> NoFiles{"--", "batch-file-1", "batch-file-2"};

int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
}

bool ParseJobs(const std::string& text, int& jobs) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, jobs);
    return !text.empty() && failure == std::errc() && stop == end && jobs >= 1 && jobs <= MaxJobs;
}

class TBatchArgs {
public:
    TBatchArgs(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    std::optional<TBatchOptions> Parse() {
        TBatchOptions options;
        std::vector<std::string> analysis;
        for (i_ = 0; i_ < args_.size(); ++i_) {
            name_ = args_[i_];
            inline_.reset();
            if (const std::size_t equals = name_.find('=');
                name_.rfind("--", 0) == 0 && equals != std::string::npos) {
                inline_ = name_.substr(equals + 1);
                name_.resize(equals);
            }
            bool good = true;
            if (name_ == "--manifest")
                good = TakeValue(options.Manifest);
            else if (name_ == "--pair-dirs")
                good = TakePairDirs(options);
            else if (name_ == "--out")
                good = TakeValue(options.Out);
            else if (name_ == "--report-dir")
                good = TakeValue(options.ReportDir);
            else if (name_ == "--jobs")
                good = TakeJobs(options.Jobs);
            else if (name_ == "--help" && !inline_)
                options.Help = true;
            else
                analysis.push_back(args_[i_]);
            if (!good)
                return std::nullopt;
        }
        if (options.Help)
            return options;
        return Finish(std::move(options), std::move(analysis));
    }

private:
    bool TakeValue(std::string& value, const char* what = "a name") {
        if (inline_)
            value = *inline_;
        else if (i_ + 1 < args_.size())
            value = args_[++i_];
        else
            value.clear();
        if (value.empty())
            error_ = name_ + " needs " + what;
        return !value.empty();
    }

    bool TakePairDirs(TBatchOptions& options) {
        if (inline_ || i_ + 2 >= args_.size() || args_[i_ + 1].empty() || args_[i_ + 2].empty()) {
            error_ = "--pair-dirs needs two folder names";
            return false;
        }
        options.PairDir1 = args_[++i_];
        options.PairDir2 = args_[++i_];
        return true;
    }

    bool TakeJobs(int& jobs) {
        std::string value;
        if (!TakeValue(value, "a number"))
            return false;
        if (!ParseJobs(value, jobs)) {
            error_ = "--jobs takes a whole number from 1 to " + std::to_string(MaxJobs) +
                     ", not '" + value + "'";
            return false;
        }
        return true;
    }

    std::optional<TBatchOptions> Finish(TBatchOptions options, std::vector<std::string> analysis) {
        const bool manifest = !options.Manifest.empty();
        const bool dirs = !options.PairDir1.empty();
        if (manifest == dirs) {
            error_ = "batch needs either --manifest FILE or --pair-dirs DIR1 DIR2";
            return std::nullopt;
        }
        analysis.insert(analysis.end(), NoFiles.begin(), NoFiles.end());
        std::optional<TCliOptions> pair = ParseCliOptions(analysis, error_);
        if (!pair) {
            if (error_.rfind("expected two event files", 0) == 0)
                error_ = "batch takes no event file names; list the pairs with --manifest or "
                         "--pair-dirs";
            return std::nullopt;
        }
        if (!pair->NotesFile.empty() || pair->Version) {
            error_ =
                std::string(pair->Version ? "--version" : "--notes") + " is not a batch option";
            return std::nullopt;
        }
        options.Pair = std::move(*pair);
        if (options.Jobs == 0)
            options.Jobs = DefaultJobs();
        return options;
    }

    const std::vector<std::string>& args_;
    std::string& error_;
    std::size_t i_ = 0;
    std::string name_;
    std::optional<std::string> inline_;
};

} // namespace

std::optional<TBatchOptions> ParseBatchOptions(const std::vector<std::string>& args,
                                               std::string& error) {
    return TBatchArgs(args, error).Parse();
}

bool WantsJson(const TBatchOptions& options) {
    const std::string& out = options.Out;
    if (out.size() < 5)
        return false;
    std::string ending = out.substr(out.size() - 5);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".json";
}

} // namespace varnik::cli

#include "cli/CliOptions.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

namespace varnik::cli {

// A million replicates already take minutes on a large pair; more is a typing slip.
constexpr int MaxReplicates = 1000000;

namespace {

// "0: <caption>   1: <caption>" lines of the presets or tie rules, perLine on a line.
template <std::size_t N>
std::string CaptionLines(const std::array<std::string_view, N>& captions, std::size_t perLine) {
    std::string lines;
    for (std::size_t i = 0; i < N; ++i) {
        lines += i % perLine == 0 ? "                        " : "   ";
        lines += std::to_string(i) + ": ";
        lines += captions[i];
        if ((i + 1) % perLine == 0 || i + 1 == N)
            lines += '\n';
    }
    return lines;
}

} // namespace

std::string UsageText() {
    return "Usage: varnik-cli [options] FILE1 FILE2\n"
           "       varnik-cli check [--format text|json] FILE1 [FILE2]\n"
           "       varnik-cli batch [options] (--manifest FILE | --pair-dirs DIR1 DIR2)\n"
           "Aligns the event sequences of two observers' files and reports the alignment kappa;\n"
           "check lists every problem of the files with its line and column; batch runs every\n"
           "pair of a study into one table (see varnik-cli batch --help).\n"
           "One of the two files may be '-', standard input.\n"
           "\n"
           "Options:\n"
           "  --preset N          weight preset 0..3 (default 0)\n" +
           CaptionLines(WeightPresetCaptions, 2) +
           "  --tie-rule N        tie rule 0..3 (default 0)\n" + CaptionLines(TieRuleCaptions, 1) +
           "  --width N           alignment display width (default " +
           std::to_string(DefaultOutputWidth) +
           ")\n"
           "  --show-align        write the alignment display of each segment pair\n"
           "  --show-dlp          write the D, L and P matrices of each segment pair\n"
           "  --show-kappa-table  write the agreement matrix before the kappa line\n"
           "  --notes FILE        also save the Notes as a Rich Text Format file\n"
           "  --report-dir DIR    also write the agreement report (JSON, CSV, HTML) into DIR\n"
           "  --bootstrap B       replicates of the kappa's interval (default 2000, 0 none)\n"
           "  --confidence C      level of the kappa interval, 0 < C < 1 (default 0.95)\n"
           "  --seed S            seed of the bootstrap (default 1)\n"
           "  --bootstrap-unit U  what the bootstrap draws: segment (default) or session\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "\n"
           "Exit status: 0 kappa written, 1 files rejected or the run stopped on an error,\n"
           "2 bad usage or a file that cannot be read or written.\n";
}

namespace {

bool ParseWholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// Splits "--name=value" into name and value.
void SplitInlineValue(std::string& name, std::optional<std::string>& value) {
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
    }
}

// A plain decimal fraction ("0.9", ".95"), read the same under every locale.
bool ParseLevel(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && error == std::errc() && stop == end && value > 0.0 && value < 1.0;
}

bool ParseSeed(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

} // namespace

std::optional<TCliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    TCliOptions options;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (onlyFiles || name.size() < 2 || name[0] != '-') {
            files.push_back(name);
            continue;
        }
        if (name == "--") {
            onlyFiles = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        SplitInlineValue(name, inlineValue);
        auto takeValue = [&](std::string& value) {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        auto takeNumber = [&](int& number, int low, int high) {
            std::string value;
            if (!takeValue(value)) {
                error = name + " needs a value";
                return false;
            }
            if (!ParseWholeNumber(value, number) || number < low || number > high) {
                error = name + " takes a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not '" + value + "'";
                return false;
            }
            return true;
        };
        const bool flag = !inlineValue;
        if (name == "--preset") {
            int number = 0;
            if (!takeNumber(number, 0, 3))
                return std::nullopt;
            options.Preset = *WeightPresetFromNumber(number);
        } else if (name == "--tie-rule") {
            int number = 0;
            if (!takeNumber(number, 0, 3))
                return std::nullopt;
            options.Analysis.TieRule = *TieRuleFromNumber(number);
        } else if (name == "--width") {
            // Any whole number: the alignment display takes 80 for a width below 1.
            if (!takeNumber(options.Analysis.OutputWidth, INT_MIN, INT_MAX))
                return std::nullopt;
        } else if (name == "--notes") {
            if (!takeValue(options.NotesFile) || options.NotesFile.empty()) {
                error = "--notes needs a file name";
                return std::nullopt;
            }
        } else if (name == "--report-dir") {
            if (!takeValue(options.ReportDir) || options.ReportDir.empty()) {
                error = "--report-dir needs a folder name";
                return std::nullopt;
            }
        } else if (name == "--bootstrap") {
            if (!takeNumber(options.Bootstrap.Replicates, 0, MaxReplicates))
                return std::nullopt;
        } else if (name == "--confidence") {
            std::string value;
            if (!takeValue(value) || !ParseLevel(value, options.Bootstrap.Level)) {
                error = "--confidence takes a number between 0 and 1, not '" + value + "'";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            std::string value;
            if (!takeValue(value) || !ParseSeed(value, options.Bootstrap.Seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not '" +
                        value + "'";
                return std::nullopt;
            }
        } else if (name == "--bootstrap-unit") {
            std::string value;
            takeValue(value);
            if (value == "segment") {
                options.BootstrapUnit = TBootstrapUnit::Segment;
            } else if (value == "session") {
                options.BootstrapUnit = TBootstrapUnit::Session;
            } else {
                error = "--bootstrap-unit takes segment or session, not '" + value + "'";
                return std::nullopt;
            }
        } else if (name == "--show-align" && flag) {
            options.Analysis.ShowAlign = true;
        } else if (name == "--show-dlp" && flag) {
            options.Analysis.ShowDLPMatrices = true;
        } else if (name == "--show-kappa-table" && flag) {
            options.Analysis.ShowKappaTable = true;
        } else if (name == "--help" && flag) {
            options.Help = true;
        } else if (name == "--version" && flag) {
            options.Version = true;
        } else {
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
    }
    if (options.Help || options.Version)
        return options;
    if (files.size() != 2) {
        error = "expected two event files, got " + std::to_string(files.size());
        return std::nullopt;
    }
    if (files[0] == "-" && files[1] == "-") {
        error = "only one of the two files can be standard input ('-')";
        return std::nullopt;
    }
    options.File1 = files[0];
    options.File2 = files[1];
    return options;
}

} // namespace varnik::cli

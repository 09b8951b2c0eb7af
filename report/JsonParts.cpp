/*
 * Turns agreement figures into JSON values and makes the folder a report goes into. The objects
 * are ordered, so keys come out in the order they are added here, and reordering the statements
 * reorders the report. A figure that does not exist is written as null under its usual key, so a
 * reader finds the same keys whether or not the kappa is defined.
 */
#include "report/JsonParts.h"

#include "core/agreement/KappaInterval.h"
#include "core/base/Errors.h"
#include "report/CodeColumns.h"
#include "report/ReportText.h"

#include <filesystem>
#include <variant>

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

// The three alternatives of TCodeCell are tried in turn. The last std::get throws if a new
// alternative is added to the variant but not handled here.
TJson CodeCellJson(const TCodeCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return ValidUtf8(*text);
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return *count;
    return OrNull(std::get<std::optional<double>>(cell));
}

} // namespace

TJson OrNull(const std::optional<double>& value) {
    return value ? TJson(*value) : TJson(nullptr);
}

TJson TextOrNull(const std::string& text) {
    return text.empty() ? TJson(nullptr) : TJson(ValidUtf8(text));
}

TJson Texts(const std::vector<std::string>& texts) {
    TJson array = TJson::array();
    for (const std::string& text : texts)
        array.push_back(ValidUtf8(text));
    return array;
}

TJson CodeJson(const TCodeAgreement& code) {
    TJson json = TJson::object();
    // The column list alone sets the keys and their order, so a new column there shows up here
    // without a change.
    for (const TCodeColumn& column : CodeColumns)
        json[std::string(column.Name)] = CodeCellJson(column.Cell(code));
    return json;
}

void AddKappaFigures(TJson& json, const TAgreementSummary& summary) {
    json["n"] = summary.N;
    json["agreements"] = summary.Agreements;
    json["observed_disagreements"] = summary.So;
    json["expected_disagreements"] = summary.Se;
    json["p_o"] = summary.Po;
    json["p_e"] = summary.Pe;
    json["kappa"] = OrNull(summary.Kappa);
    json["kappa_text"] = TextOrNull(summary.KappaText);
    json["kappa_undefined_reason"] = TextOrNull(summary.UndefinedReason);
    json["iterations"] = summary.Iterations;
    json["converged"] = summary.Converged;
}

TJson IntervalJson(const std::optional<TKappaInterval>& interval, TBootstrapUnit unit) {
    if (!interval)
        return nullptr;
    const TKappaInterval& ci = *interval;
    // A list of pairs that each begin with a string becomes a JSON object. An interval that is not
    // Defined still gives all its keys, with low and high null.
    return {{"level", ci.Level},
            {"method", IntervalMethodName(ci.Method)},
            {"low", ci.Defined ? TJson(ci.Low) : TJson(nullptr)},
            {"high", ci.Defined ? TJson(ci.High) : TJson(nullptr)},
            {"replicates", ci.Replicates},
            {"undefined", ci.Undefined},
            {"seed", ci.Seed},
            {"seed_text", std::to_string(ci.Seed)},
            {"unit", BootstrapUnitName(unit)},
            {"units", ci.Units},
            {"reason", TextOrNull(ci.Reason)},
            {"caveats", Texts(IntervalCaveats(ci, unit))}};
}

void MakeReportFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code form reports a failure without throwing, and a folder that already exists is
    // no error.
    fs::create_directories(folder, error);
    // If no error was reported but the path is not a folder, the message ends in "Not a
    // directory".
    if (error || !fs::is_directory(folder))
        throw FileError("Cannot create folder \"" + folder + "\". " +
                        (error ? error.message() : std::string("Not a directory")));
}

} // namespace varnik::report

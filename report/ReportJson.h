#pragma once
// report.json: every figure of the agreement report, machine-readable. Each key is described
// in docs/report-format.md.

#include "core/run/PairReport.h"

#include <nlohmann/json.hpp>

#include <string>

namespace varnik::report {

// The version of the layout below; raised when a key changes meaning or goes away (new keys
// do not raise it).
constexpr int ReportFormatVersion = 1;

nlohmann::ordered_json ReportJson(const TPairReport& pair);

// ReportJson, indented by 2, with a final line end.
std::string ReportJsonText(const TPairReport& pair);

} // namespace varnik::report

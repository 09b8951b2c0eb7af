#pragma once
// report.json: every figure of the agreement report, machine-readable, in one layout for a
// pair and a timed study. Each key is described in docs/report-format.md and checked by
// docs/report.schema.json.

#include "report/Report.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace varnik::report {

// The version of the layout below; raised when a key changes meaning or goes away (new keys
// do not raise it). 2: a timed study's report has the keys of a pair's.
constexpr int ReportFormatVersion = 2;

nlohmann::ordered_json ReportJson(const TReport& report);

// ReportJson, indented by 2, with a final line end.
std::string ReportJsonText(const TReport& report);
// The same text given to write in pieces as it is made, never held whole.
void WriteReportJson(const TReport& report, const std::function<void(std::string_view)>& write);

} // namespace varnik::report

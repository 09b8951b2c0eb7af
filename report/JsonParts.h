#pragma once
// The pieces report.json and the timed report.json share: numbers or null, texts as valid
// UTF-8, and a code's row by the one list of per-code columns.

#include "core/agreement/AgreementSummary.h"
#include "core/agreement/KappaNull.h"
#include "core/run/PairReport.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace varnik::report {

nlohmann::ordered_json OrNull(const std::optional<double>& value);
// An empty text is null.
nlohmann::ordered_json TextOrNull(const std::string& text);
nlohmann::ordered_json Texts(const std::vector<std::string>& texts);
// A code's figures, keyed by the per-code columns (CodeColumns.h).
nlohmann::ordered_json CodeJson(const TCodeAgreement& code);

// The kappa's figures, in this order: n, agreements, so, se, p_o, p_e, kappa, kappa_text,
// kappa_undefined_reason, iterations, converged.
void AddKappaFigures(nlohmann::ordered_json& json, const TAgreementSummary& summary);

// The kappa's interval drawn by unit: null when there is none; its seed also as text, since
// readers that hold numbers as doubles lose a seed above 2^53.
nlohmann::ordered_json IntervalJson(const std::optional<TKappaInterval>& interval,
                                    TBootstrapUnit unit);

// A permutation null's figures as report.json's "null" (ReportJson.cpp); null when there is none.
nlohmann::ordered_json KappaNullJson(const std::optional<TKappaNull>& null);

// Makes folder (and its parents) for a report; FileError "Cannot create folder ..." otherwise.
void MakeReportFolder(const std::string& folder);

} // namespace varnik::report

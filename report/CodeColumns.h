#pragma once
// The columns of the per-code agreement table, in order, under the names report.json's
// "codes" and codes.csv both give them: one list, so the two files cannot drift apart.

#include "core/agreement/AgreementSummary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnik::report {

// A cell: a name, a count, or a proportion that may be undefined.
using TCodeCell = std::variant<std::string, std::int64_t, std::optional<double>>;

struct TCodeColumn {
    std::string_view Name;
    TCodeCell (*Cell)(const TCodeAgreement& code);
};

inline const std::array<TCodeColumn, 10> CodeColumns{{
    {"code", [](const TCodeAgreement& c) -> TCodeCell { return c.Code; }},
    {"abbreviation", [](const TCodeAgreement& c) -> TCodeCell { return c.Abbreviation; }},
    {"observer1", [](const TCodeAgreement& c) -> TCodeCell { return c.Observer1; }},
    {"observer2", [](const TCodeAgreement& c) -> TCodeCell { return c.Observer2; }},
    {"agreements", [](const TCodeAgreement& c) -> TCodeCell { return c.Agreements; }},
    {"omissions", [](const TCodeAgreement& c) -> TCodeCell { return c.Omissions; }},
    {"commissions", [](const TCodeAgreement& c) -> TCodeCell { return c.Commissions; }},
    {"confusions_given", [](const TCodeAgreement& c) -> TCodeCell { return c.ConfusionsGiven; }},
    {"confusions_received",
     [](const TCodeAgreement& c) -> TCodeCell { return c.ConfusionsReceived; }},
    {"specific_agreement",
     [](const TCodeAgreement& c) -> TCodeCell { return c.SpecificAgreement; }},
}};

} // namespace varnik::report

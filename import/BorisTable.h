#pragma once
// BORIS's tabular event export (CSV or TSV, one row per event): the columns are found by their
// header names, "Observation id", "Subject", "Behavior", "Time" and "Behavior type" (POINT,
// START, STOP; older exports call it "Status"), with "Media file name" (or "Media file path")
// and "Modifiers" (or "Modifier #1", ...) when present. Older exports put a few lines of
// observation details above the header; they are passed over.

#include "import/SourceRead.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

inline constexpr const char* BorisTableColumns =
    "Subject, Behavior, Time and Behavior type (or Status), with Observation id when a file "
    "holds more than one observation";

// The BORIS columns the first line lacks, of Subject, Behavior, Time and Behavior type.
std::vector<std::string> MissingBorisColumns(std::string_view text, char delimiter);

// True when one of the first lines is a header with BORIS's columns.
bool LooksLikeBorisTable(std::string_view text, char delimiter);

TSourceRead ReadBorisTables(const std::vector<TNamedText>& files,
                            const TImportSelectors& selectors);

// The observations of an export, in order of their first row: its Observation id column, else
// an older export's id line above the header, else the file's name.
std::vector<std::string> BorisTableObservations(const TNamedText& file);

} // namespace varnik::sources

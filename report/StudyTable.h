#pragma once
// A study's table as it is written, row by row as the pairs finish: CSV (RFC 4180, "." as
// decimal separator whatever the locale, numbers at full precision, empty where undefined)
// or a JSON array of objects with the same keys in the same order (null where undefined).

#include "core/study/StudyRow.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace varnik::cli {

class TStudyTableWriter {
public:
    virtual ~TStudyTableWriter() = default;
    // manifestColumns: the manifest's header; the result columns (ResultColumns) follow.
    virtual void Begin(const std::vector<std::string>& manifestColumns) = 0;
    // A row's text, made on any thread once Begin has run; PutRow writes it in its place.
    virtual std::string RowText(const TStudyRow& row) const = 0;
    virtual void PutRow(const std::string& text) = 0;
    void Row(const TStudyRow& row) { PutRow(RowText(row)); }
    virtual void End() = 0;
};

// timed: a timed study's table, whose result columns end with TimedStudyColumns.
std::unique_ptr<TStudyTableWriter> MakeCsvTableWriter(std::ostream& out, bool timed = false);
std::unique_ptr<TStudyTableWriter> MakeJsonTableWriter(std::ostream& out, bool timed = false);

} // namespace varnik::cli

/*
 * Turns study rows into the text of a CSV or JSON table and writes it to the caller's stream.
 * Begin writes the header or the opening bracket and, for JSON, prepares the member keys; RowText
 * builds a row's text without changing the writer; PutRow puts that text on the stream, and End
 * closes the table and flushes. RowText can thus run apart from the output, while Begin, PutRow
 * and End share the stream and have to be called in that order, one at a time. The timed flag
 * given at construction selects result columns and cells alike, which keeps headings and values in
 * step.
 */
#include "report/StudyTable.h"

#include "report/ReportText.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace varnik::cli {
namespace {

// A result value as the CSV table writes it: empty where undefined, numbers in the
// shortest text that reads back as the same value.
std::string CellText(const TStudyCell& cell) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, double>) {
                return report::NumberText(value);
            } else {
                return report::IntegerText(value);
            }
        },
        cell);
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += report::CsvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

// A cell without a value becomes null. Strings pass through ValidUtf8 first because dump(), which
// RowText calls on the result, throws on bytes that are not valid UTF-8.
nlohmann::ordered_json CellJson(const TStudyCell& cell) {
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                return report::ValidUtf8(value);
            else
                return value;
        },
        cell);
}

class TCsvTableWriter : public TStudyTableWriter {
public:
    TCsvTableWriter(std::ostream& out, bool timed) : out_(out), timed_(timed) {}

    void Begin(const std::vector<std::string>& manifestColumns) override {
        std::vector<std::string> header = manifestColumns;
        // Only position ties a value to its heading, so ResultColumns has to name the columns in
        // the order in which ResultCells gives the values for the same timed_.
        for (const std::string_view column : ResultColumns(timed_))
            header.emplace_back(column);
        out_ << CsvLine(header);
    }

    std::string RowText(const TStudyRow& row) const override {
        std::vector<std::string> fields = row.Values;
        for (const TStudyCell& cell : ResultCells(row, timed_))
            fields.push_back(CellText(cell));
        return CsvLine(fields);
    }

    void PutRow(const std::string& text) override { out_ << text; }

    void End() override { out_.flush(); }

private:
    std::ostream& out_;
    bool timed_;
};

class TJsonTableWriter : public TStudyTableWriter {
public:
    TJsonTableWriter(std::ostream& out, bool timed) : out_(out), timed_(timed) {}

    // The keys are written once, as JSON text; each row is then written member by member,
    // in time linear in its size (a JSON object that looks its keys up is not, for a
    // manifest of very many columns). The manifest's columns are distinct and differ from
    // the result columns, so no key repeats.
    void Begin(const std::vector<std::string>& manifestColumns) override {
        keys_.clear();
        // A key is stored quoted, escaped and with its colon, so that RowText can append it as it
        // stands.
        for (const std::string& column : manifestColumns)
            keys_.push_back(nlohmann::json(report::ValidUtf8(column)).dump() + ':');
        for (const std::string_view column : ResultColumns(timed_))
            keys_.push_back(nlohmann::json(std::string(column)).dump() + ':');
        manifestColumns_ = manifestColumns.size();
        out_ << '[';
    }

    std::string RowText(const TStudyRow& row) const override {
        std::string object = "{";
        bool firstMember = true;
        const auto member = [&](std::size_t key, const std::string& value) {
            object += firstMember ? "" : ",";
            object += keys_[key];
            object += value;
            firstMember = false;
        };
        // The double bound keeps a manifest value from being written under a result column's key:
        // values beyond the manifest's columns are dropped, and a row that is too short leaves out
        // the members it lacks.
        for (std::size_t c = 0; c < manifestColumns_ && c < row.Values.size(); ++c)
            member(c, nlohmann::json(report::ValidUtf8(row.Values[c])).dump());
        const auto cells = ResultCells(row, timed_);
        // Result keys are counted from manifestColumns_, not from the number of values written.
        // With 3 manifest columns and a row of 2 values, keys 0 and 1 are used and the results
        // still start at key 3.
        for (std::size_t c = 0; c < cells.size(); ++c)
            member(manifestColumns_ + c, CellJson(cells[c]).dump());
        object += '}';
        return object;
    }

    void PutRow(const std::string& text) override {
        // The separator goes in front of a row, so that no row needs to know whether another
        // follows. Rows A and B give "[", "\nA", ",\nB" and then "\n]\n" from End.
        out_ << (first_ ? "\n" : ",\n") << text;
        first_ = false;
    }

    void End() override {
        // Without a row the output is "[]\n", still a valid array.
        out_ << (first_ ? "]\n" : "\n]\n");
        out_.flush();
    }

private:
    std::ostream& out_;
    std::vector<std::string> keys_;
    std::size_t manifestColumns_ = 0;
    bool first_ = true;
    bool timed_;
};

} // namespace

// The writer keeps a reference to out, which must outlive it; nothing is written before Begin.
std::unique_ptr<TStudyTableWriter> MakeCsvTableWriter(std::ostream& out, bool timed) {
    return std::make_unique<TCsvTableWriter>(out, timed);
}

std::unique_ptr<TStudyTableWriter> MakeJsonTableWriter(std::ostream& out, bool timed) {
    return std::make_unique<TJsonTableWriter>(out, timed);
}

} // namespace varnik::cli

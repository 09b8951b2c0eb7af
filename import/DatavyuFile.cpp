/*
 * Parses Datavyu's database text line by line into columns of timed events and makes a session of
 * the chosen columns. A cell belongs to the column whose line came last before it, so the order of
 * the lines carries the structure. ReadDatavyuFiles parses all the files first, since the choice
 * needs the column names of each, and goes on only without errors. DatavyuColumnNames runs the
 * same parser with a read of its own and keeps nothing but the names.
 */
#include "import/DatavyuFile.h"

#include "core/state/SharedTexts.h"

#include "import/TierChoice.h"
#include "import/TimeText.h"

#include <algorithm>
#include <optional>

namespace varnik::sources {
namespace {

struct TColumn {
    std::string Name;
    std::vector<std::string> Arguments; // a matrix column's
    std::vector<TTimedEvent> Events;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "00:01:02:500": 62.5 seconds.
std::optional<double> CellTime(std::string_view text) {
    if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != ':')
        return std::nullopt;
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 11}) {
        if (!IsDigit(text[i]))
            return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // Two digits allow hours up to 99 and three allow 999 milliseconds, so only minutes and
    // seconds can be out of range: "00:60:00:000" is no time.
    if (number(3, 2) > 59 || number(6, 2) > 59)
        return std::nullopt;
    return number(0, 2) * 3600.0 + number(3, 2) * 60.0 + number(6, 2) + number(9, 3) / 1000.0;
}

bool IsCellLine(std::string_view line) {
    return line.size() >= 26 && CellTime(line.substr(0, 12)) && line[12] == ',';
}

// "gesture (MATRIX,true,)-code01|NOMINAL,code02|TEXT": the name may itself hold " (", so the
// type is the last " (" that one of Datavyu's types follows.
std::optional<TColumn> ColumnHeader(std::string_view line) {
    // Searching from the right also steps over brackets in a matrix argument: in "g
    // (MATRIX,true,)-a (x)|NOMINAL" the " (x)" has no type after it, so the search moves left to "
    // (MATRIX,". Requiring at > 0 keeps the name from being empty and at - 1 from wrapping around.
    for (std::size_t at = line.rfind(" ("); at != std::string_view::npos && at > 0;
         at = line.rfind(" (", at - 1)) {
        const std::string_view rest = line.substr(at + 2);
        const bool typed = rest.rfind("MATRIX,", 0) == 0 || rest.rfind("TEXT,", 0) == 0 ||
                           rest.rfind("NOMINAL,", 0) == 0;
        const std::size_t close = rest.find(')');
        if (!typed || close == std::string_view::npos)
            continue;
        TColumn column{std::string(line.substr(0, at)), {}, {}};
        std::string_view arguments = rest.substr(close + 1);
        if (!arguments.empty() && arguments.front() == '-') {
            arguments.remove_prefix(1);
            while (!arguments.empty()) {
                const std::size_t comma = arguments.find(',');
                const std::string_view argument = arguments.substr(0, comma);
                // The part before "|" is the argument's name: "-code01|NOMINAL,code02|TEXT" gives
                // code01 and code02. An argument without "|" is kept whole.
                column.Arguments.emplace_back(argument.substr(0, argument.find('|')));
                if (comma == std::string_view::npos)
                    break;
                arguments.remove_prefix(comma + 1);
            }
        }
        return column;
    }
    return std::nullopt;
}

// A cell's value: its parts (a matrix cell's arguments, else the one value), "\x" read as x.
std::vector<std::string> ValueParts(std::string_view value, bool matrix) {
    // Without the outer brackets even a matrix column's value is read as one part, and its commas
    // stay in it.
    if (matrix && value.size() >= 2 && value.front() == '(' && value.back() == ')')
        value = value.substr(1, value.size() - 2);
    else
        matrix = false;
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The escape is tested before the comma, so "(a\,b,c)" gives the two parts "a,b" and "c".
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size())
            parts.back() += value[++i];
        else if (matrix && value[i] == ',')
            parts.emplace_back();
        else
            parts.back() += value[i];
    }
    return parts;
}

// The code of a cell: its arguments with a value, '|' between them (an argument left at
// Datavyu's placeholder "<name>" has none).
std::string CellCode(const std::vector<std::string>& parts) {
    std::string code;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = TrimmedBlanks(parts[i]);
        const bool placeholder = part.size() >= 2 && part.front() == '<' && part.back() == '>';
        // A skipped argument leaves no gap: "(a,<code02>,c)" gives "a|c". When all are skipped the
        // code is empty, which Cell counts as a cell without a value.
        if (part.empty() || placeholder)
            continue;
        if (!code.empty())
            code += '|';
        code += part;
    }
    return code;
}

class TDatavyuParser {
public:
    TDatavyuParser(const TNamedText& file, TSourceRead& read) : file_(file), read_(read) {}

    std::vector<TColumn> Parse() {
        std::vector<TColumn> columns;
        int line = 0;
        int empty = 0;
        std::string_view text = file_.Text;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view row = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            // Blank lines are counted before they are skipped, so that line numbers in messages
            // and event origins match the file.
            ++line;
            if (!row.empty() && row.back() == '\r')
                row.remove_suffix(1);
            if (row.empty() || (line == 1 && row.front() == '#'))
                continue;
            // The cell test has to come first: a cell whose value holds text like "see (TEXT,x)"
            // would also pass ColumnHeader and open a column by mistake.
            if (IsCellLine(row)) {
                if (columns.empty()) {
                    read_.Error(file_.File, line, {}, "a cell before the first column's line");
                    continue;
                }
                Cell(columns.back(), row, line, empty);
            } else if (std::optional<TColumn> column = ColumnHeader(row)) {
                columns.push_back(std::move(*column));
            } else {
                // An error does not end the loop, so one pass reports the bad lines of the whole
                // file; callers look at HasErrors afterwards.
                read_.Error(file_.File, line, {},
                            "neither a column's line (NAME (TYPE,VISIBLE,)) nor a cell "
                            "(hh:mm:ss:mmm,hh:mm:ss:mmm,VALUE)");
            }
        }
        if (empty > 0)
            read_.Warning(file_.File, 0, {},
                          std::to_string(empty) + (empty == 1
                                                       ? " cell has no value and is left out"
                                                       : " cells have no value and are left out"));
        return columns;
    }

private:
    void Cell(TColumn& column, std::string_view row, int line, int& empty) {
        const double onset = *CellTime(row.substr(0, 12));
        const double offset = *CellTime(row.substr(13, 12));
        // The value starts at 26, after two times of 12 characters and a comma behind each. Only a
        // column that declared arguments has its value split, so "(a,b)" in a TEXT column remains
        // one value, brackets included.
        const std::string code = CellCode(ValueParts(
            row.size() > 26 ? row.substr(26) : std::string_view(), !column.Arguments.empty()));
        if (code.empty()) {
            ++empty;
            return;
        }
        TTimedEvent event;
        event.Code = texts_.Kept(code);
        event.Onset = onset;
        // Datavyu leaves a point cell's offset at its onset or at 0.
        if (offset > onset)
            event.Offset = offset;
        event.Origin = {texts_.Kept(file_.File), line, 0, {}};
        column.Events.push_back(std::move(event));
    }

    const TNamedText& file_;
    TSharedTexts texts_; // the events' codes and file name
    TSourceRead& read_;
};

} // namespace

// Looks at the first two lines only: "#" with a digit, then a column's line. A spreadsheet without
// columns, or with a blank second line, is therefore not recognised.
bool LooksLikeDatavyu(std::string_view text) {
    if (text.size() < 3 || text[0] != '#' || !IsDigit(text[1]))
        return false;
    const std::size_t second = text.find('\n');
    if (second == std::string_view::npos)
        return false;
    std::string_view header = text.substr(second + 1);
    header = header.substr(0, header.find('\n'));
    if (!header.empty() && header.back() == '\r')
        header.remove_suffix(1);
    return ColumnHeader(header).has_value();
}

TSourceRead ReadDatavyuFiles(const std::vector<TNamedText>& files,
                             const std::vector<std::string>& columns, bool teams) {
    TSourceRead read;
    // sheets and names run parallel to files: entry i of each belongs to file i, and the File
    // index of a choice is used to look up sheets.
    std::vector<std::vector<TColumn>> sheets;
    std::vector<TFileTiers> names;
    for (const TNamedText& file : files) {
        sheets.push_back(TDatavyuParser(file, read).Parse());
        names.emplace_back();
        for (const TColumn& column : sheets.back())
            names.back().All.push_back(column.Name);
        names.back().Choosable = names.back().All;
    }
    if (read.HasErrors())
        return read;
    const std::vector<TTierChoice> choice =
        ChooseTiers(files, names, columns, "Datavyu files", read, teams);
    if (choice.empty() || read.HasErrors())
        return read;
    AddSessionOfTiers(
        files, choice,
        [&](const TTierChoice& chosen) -> const std::vector<TTimedEvent>& {
            const std::vector<TColumn>& sheet = sheets[chosen.File];
            // The search has to succeed, which relies on the chosen tier being one of the names
            // listed for that file. Of two columns with the same name, the first is taken.
            return std::find_if(sheet.begin(), sheet.end(),
                                [&](const TColumn& c) { return c.Name == chosen.Tier; })
                ->Events;
        },
        read);
    return read;
}

std::vector<std::string> DatavyuColumnNames(const TNamedText& file) {
    TSourceRead read;
    std::vector<std::string> names;
    for (const TColumn& column : TDatavyuParser(file, read).Parse())
        names.push_back(column.Name);
    // An error on any line empties the list, even when some columns were read well.
    return read.HasErrors() ? std::vector<std::string>{} : names;
}

} // namespace varnik::sources

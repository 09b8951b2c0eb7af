/*
 * Parses a whole CSV text in one forward pass. Records calls Record for each line, which calls
 * Field, which hands a quoted field to QuotedField; all of them move the same position and line
 * count. A field stops in front of its separator, and Record steps over it.
 */
#include "core/io/CsvReader.h"

namespace varnik {
namespace {

class TCsvParser {
public:
    explicit TCsvParser(std::string_view text) : text_(text) {
        // On a text shorter than three bytes substr returns what there is, so no length check is
        // needed.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    std::vector<TCsvRecord> Records() {
        std::vector<TCsvRecord> records;
        while (pos_ < text_.size()) {
            // A line with nothing on it; "" alone is a record of one empty field.
            const bool blank = AtLineEnd();
            // A blank line is parsed as well, because that steps over its line end and counts it.
            TCsvRecord record = Record();
            if (!blank)
                records.push_back(std::move(record));
        }
        return records;
    }

private:
    bool AtLineEnd() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }

    // Steps over one line end (CR LF counts as one).
    void SkipLineEnd() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
        ++line_;
    }

    TCsvRecord Record() {
        TCsvRecord record;
        record.Line = line_;
        while (true) {
            // After a last comma this still adds an empty field: "a," gives "a" and "".
            record.Fields.push_back(Field());
            if (pos_ >= text_.size())
                return record;
            if (AtLineEnd()) {
                SkipLineEnd();
                return record;
            }
            ++pos_; // the comma
        }
    }

    std::string Field() {
        if (pos_ < text_.size() && text_[pos_] == '"')
            return QuotedField();
        std::string field;
        while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
            if (text_[pos_] == '"')
                throw CsvError(line_, "a double quote inside a field that does not begin with "
                                      "one (quote the whole field and double the quote)");
            field += text_[pos_++];
        }
        return field;
    }

    std::string QuotedField() {
        // Kept because line_ moves on with line ends inside the quotes.
        const int opened = line_;
        ++pos_;
        std::string field;
        while (true) {
            if (pos_ >= text_.size())
                throw CsvError(opened, "the double quote that opens a field on this line is "
                                       "never closed");
            const char c = text_[pos_];
            if (c == '"') {
                // A pair stands for one quote: in "x""" the second and third quotes give x", and
                // the fourth closes the field.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            // CR LF is counted once, at its LF; both bytes stay in the field.
            if (c == '\n' || (c == '\r' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')))
                ++line_;
            field += c;
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd())
            throw CsvError(line_, "a character after the double quote that closes a field");
        return field;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<TCsvRecord> ParseCsv(std::string_view text) {
    return TCsvParser(text).Records();
}

} // namespace varnik

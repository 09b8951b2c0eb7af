// Tidy long tables: a header naming session, observer, onset and code; each source a study of
// its own.

#include "import/SourceFormat.h"
#include "import/TableText.h"
#include "import/TidyTable.h"

namespace varnik::sources {
namespace {

// Holds no state: every call works out the delimiter again from the path and text it is given, so
// one const instance serves all callers.
class TTidyTableFormat final : public TStandaloneSourceFormat {
public:
    std::string_view Name() const override { return "tidy table"; }

    bool Claims(std::string_view path, std::string_view text) const override {
        return LooksLikeTidyTable(text, DelimiterOf(path, text));
    }

    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Observers,
                TidyObservers(source.Text, DelimiterOf(source.File, source.Text))};
    }

    std::optional<TNearMiss> NearMiss(std::string_view path, std::string_view text) const override {
        const std::vector<std::string> missing = MissingTidyColumns(text, DelimiterOf(path, text));
        // Four missing columns means none of session, observer, onset and code is in the header,
        // so the text is no failed tidy table. A header with only session and onset lacks two and
        // gets a message naming them.
        if (missing.size() >= 4)
            return std::nullopt;
        return MissingColumns(missing, "a tidy table needs session, observer, onset and code; "
                                       "segment and offset are optional");
    }

private:
    TSourceRead ReadOne(const TNamedText& source,
                        const TImportSelectors& selectors) const override {
        return ReadTidyTable(source.File, source.Text, DelimiterOf(source.File, source.Text),
                             selectors.Observers, selectors.Teams);
    }
};

} // namespace

const TSourceFormat& TidyTableFormat() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TTidyTableFormat format;
    return format;
}

} // namespace varnik::sources

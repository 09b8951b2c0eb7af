// Datavyu's database text (a project's entry "db", or Datavyu's CSV): by its version line and
// first column's line; read together, so that one column of each of two files makes a pair.

#include "import/DatavyuFile.h"
#include "import/SourceFormat.h"

namespace varnik::sources {
namespace {

class TDatavyuFormat final : public TSourceFormat {
public:
    std::string_view Name() const override { return "Datavyu spreadsheet"; }

    bool Claims(std::string_view, std::string_view text) const override {
        return LooksLikeDatavyu(text);
    }

    bool ReadsSourcesTogether() const override { return true; }

    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Tiers, DatavyuColumnNames(source)};
    }

    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const override {
        return ReadDatavyuFiles(sources, selectors.Tiers, selectors.Teams);
    }
};

} // namespace

const TSourceFormat& DatavyuFormat() {
    static const TDatavyuFormat format;
    return format;
}

} // namespace varnik::sources

// Praat TextGrids: by their text header; read together, so that one tier of each of two files
// makes a pair.

#include "import/PraatTextGrid.h"
#include "import/SourceFormat.h"

namespace varnik::sources {
namespace {

class TPraatTextGridFormat final : public TSourceFormat {
public:
    std::string_view Name() const override { return "Praat TextGrid"; }

    bool Claims(std::string_view, std::string_view text) const override {
        return LooksLikePraatTextGrid(text);
    }

    bool ReadsSourcesTogether() const override { return true; }

    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Tiers, PraatTierNames(source)};
    }

    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const override {
        return ReadPraatTextGrids(sources, selectors.Tiers, selectors.Teams);
    }
};

} // namespace

const TSourceFormat& PraatTextGridFormat() {
    static const TPraatTextGridFormat format;
    return format;
}

} // namespace varnik::sources

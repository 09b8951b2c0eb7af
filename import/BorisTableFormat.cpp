// BORIS's tabular exports: a header with BORIS's columns near the top; read together, so that
// one observation in each of two exports makes a pair.

#include "import/BorisTable.h"
#include "import/SourceFormat.h"
#include "import/TableText.h"

namespace varnik::sources {
namespace {

class TBorisTableFormat final : public TSourceFormat {
public:
    std::string_view Name() const override { return "BORIS export"; }

    bool Claims(std::string_view path, std::string_view text) const override {
        return LooksLikeBorisTable(text, DelimiterOf(path, text));
    }

    bool ReadsSourcesTogether() const override { return true; }

    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Observations, BorisTableObservations(source)};
    }

    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const override {
        return ReadBorisTables(sources, selectors);
    }

    std::optional<TNearMiss> NearMiss(std::string_view path, std::string_view text) const override {
        const std::vector<std::string> missing = MissingBorisColumns(text, DelimiterOf(path, text));
        if (missing.size() >= 4)
            return std::nullopt;
        return MissingColumns(missing, "a BORIS export needs " + std::string(BorisTableColumns));
    }
};

} // namespace

const TSourceFormat& BorisTableFormat() {
    static const TBorisTableFormat format;
    return format;
}

} // namespace varnik::sources

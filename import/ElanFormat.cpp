// ELAN files: by the name's ending or the document element near the top; read together, so
// that one tier of each of two files makes a pair.

#include "import/ElanFile.h"
#include "import/SourceFormat.h"

namespace varnik::sources {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class TElanFormat final : public TSourceFormat {
public:
    std::string_view Name() const override { return "ELAN file"; }

    bool Claims(std::string_view path, std::string_view text) const override {
        return EndsWith(path, ".eaf") || EndsWith(path, ".EAF") ||
               text.substr(0, 4096).find("<ANNOTATION_DOCUMENT") != std::string_view::npos;
    }

    bool ReadsSourcesTogether() const override { return true; }

    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Tiers, ElanChoosableTiers(source.Text)};
    }

    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const override {
        return ReadElanFiles(sources, selectors.Tiers, selectors.Teams);
    }
};

} // namespace

const TSourceFormat& ElanFormat() {
    static const TElanFormat format;
    return format;
}

} // namespace varnik::sources

// BORIS projects: JSON with "observations", each source a study of its own.

#include "import/BorisProject.h"
#include "import/SourceFormat.h"

namespace varnik::sources {
namespace {

class TBorisProjectFormat final : public TSourceFormat {
public:
    std::string_view Name() const override { return "BORIS project"; }

    bool Claims(std::string_view path, std::string_view text) const override {
        return LooksLikeBorisProject(path, text);
    }

    bool ReadsSourcesTogether() const override { return false; }

    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const override {
        TSourceRead read;
        for (const TNamedText& source : sources)
            AppendRead(read, ReadBorisProject(source.File, source.Text, selectors));
        return read;
    }
};

} // namespace

const TSourceFormat& BorisProjectFormat() {
    static const TBorisProjectFormat format;
    return format;
}

} // namespace varnik::sources

// BORIS projects: JSON with "observations", each source a study of its own.

#include "import/BorisProject.h"
#include "import/SourceFormat.h"

namespace varnik::sources {
namespace {

class TBorisProjectFormat final : public TStandaloneSourceFormat {
public:
    std::string_view Name() const override { return "BORIS project"; }

    bool Claims(std::string_view path, std::string_view text) const override {
        return LooksLikeBorisProject(path, text);
    }

    // The ids come in the order the project lists them; for text that is no complete project the
    // list is empty, and no error is raised here.
    TSourceChoices Choices(const TNamedText& source) const override {
        return {TSourceChoices::TKind::Observations, BorisProjectObservations(source.Text)};
    }

private:
    TSourceRead ReadOne(const TNamedText& source,
                        const TImportSelectors& selectors) const override {
        return ReadBorisProject(source.File, source.Text, selectors);
    }
};

} // namespace

// Made on the first call and kept until the program ends, so a caller may hold the reference for
// as long as it runs.
const TSourceFormat& BorisProjectFormat() {
    static const TBorisProjectFormat format;
    return format;
}

} // namespace varnik::sources

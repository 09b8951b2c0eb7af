// The registry of source formats: a new format is its file (with its TSourceFormat) and one
// line here. The order is the order of detection: an ELAN file by its name or document
// element first, then a BORIS project's JSON, the text headers of Praat's and Datavyu's files,
// then the tables by their headers, a tidy table's before a BORIS or Observer XT export's.

#include "import/SourceFormat.h"

#include "core/base/Errors.h"

#include "import/BorisTable.h"
#include "import/SourceContainers.h"

namespace varnik::sources {

const std::vector<const TSourceFormat*>& SourceFormats() {
    static const std::vector<const TSourceFormat*> formats{
        &ElanFormat(),    &BorisProjectFormat(), &PraatTextGridFormat(),
        &DatavyuFormat(), &TidyTableFormat(),    &BorisTableFormat(),
    };
    return formats;
}

const TSourceFormat* DetectFormat(std::string_view path, std::string_view text) {
    for (const TSourceFormat* format : SourceFormats()) {
        if (format->Claims(path, text))
            return format;
    }
    return nullptr;
}

std::string UnknownSourceMessage(std::string_view path, std::string_view text) {
    std::optional<TNearMiss> nearest;
    for (const TSourceFormat* format : SourceFormats()) {
        std::optional<TNearMiss> miss = format->NearMiss(path, text);
        if (miss && (!nearest || miss->Missing < nearest->Missing))
            nearest = std::move(miss);
    }
    if (nearest)
        return nearest->Message;
    return "not a source that can be imported: a tidy table needs the columns session, "
           "observer, onset and code; a BORIS export needs " +
           std::string(BorisTableColumns) +
           "; a BORIS project is JSON with \"observations\"; an ELAN file is .eaf; a Praat "
           "TextGrid begins File type = \"ooTextFile\"; a Datavyu spreadsheet begins #4";
}

TSourceChoices SourceChoicesOf(const std::string& path) {
    try {
        TNamedText source{path, UnpackedSourceText(path, ReadSourceText(path))};
        const TSourceFormat* format = DetectFormat(path, source.Text);
        return format ? format->Choices(source) : TSourceChoices{};
    } catch (const VarnikError&) {
        return {}; // the import says what is wrong with it
    }
}

} // namespace varnik::sources

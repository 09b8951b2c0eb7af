#pragma once
// One kind of source the import reads (a BORIS project, BORIS exports, ELAN files, a tidy
// table). A format tells its own sources by their name and content and reads them into
// sessions; SourceFormats.h lists every format in the order detection asks them.

#include "import/ImportSources.h"
#include "import/SourceRead.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

// What a source that is nearly of a format lacks: how many of the parts the format needs
// (columns of a table), and the message that names them.
struct TNearMiss {
    std::size_t Missing = 0;
    std::string Message;
};

// What a source offers to compare before it is read as a study: a BORIS source's observations,
// the tiers (or columns) of a tier-based file, a tidy table's observers, in the source's order.
struct TSourceChoices {
    enum class TKind { None, Observations, Tiers, Observers };
    TKind Kind = TKind::None;
    std::vector<std::string> Names;
};

class TSourceFormat {
public:
    virtual ~TSourceFormat() = default;

    // The format's name in messages and tests ("ELAN file").
    virtual std::string_view Name() const = 0;

    // Whether the source is of this format: path is its name, text its content without a
    // byte-order mark.
    virtual bool Claims(std::string_view path, std::string_view text) const = 0;

    // True when the sources of one import are read together, as one study of this format
    // (one tier of each of two ELAN files, one observation in each of two BORIS exports);
    // false when each source is a study of its own.
    virtual bool ReadsSourcesTogether() const = 0;

    // Reads the sources (all of one import when ReadsSourcesTogether, else one). The
    // selectors are ones ImportSources takes: it refuses the others before any source is read.
    virtual TSourceRead Read(const std::vector<TNamedText>& sources,
                             const TImportSelectors& selectors) const = 0;

    // For a source no format claims: what it lacks to be of this one, when it comes near
    // (a table with some of the columns); nothing when this format cannot tell.
    virtual std::optional<TNearMiss> NearMiss(std::string_view path, std::string_view text) const;

    // The names the source offers to choose two of (TSourceChoices); Kind None where the
    // source cannot tell them (its reading then says why).
    virtual TSourceChoices Choices(const TNamedText& source) const = 0;
};

// A format whose every source stands alone (a study of its own): read one after another.
class TStandaloneSourceFormat : public TSourceFormat {
public:
    bool ReadsSourcesTogether() const final { return false; }
    TSourceRead Read(const std::vector<TNamedText>& sources,
                     const TImportSelectors& selectors) const final;

protected:
    virtual TSourceRead ReadOne(const TNamedText& source,
                                const TImportSelectors& selectors) const = 0;
};

// Adds what reading one more source gave to read: its sessions, problems and new codes.
void AppendRead(TSourceRead& read, TSourceRead&& more);

// "the header has no column 'a'" / "... columns 'a', 'b' and 'c'", then why in brackets.
TNearMiss MissingColumns(const std::vector<std::string>& names, std::string_view why);

// The formats, each defined in its own file beside its reader (ElanFormat.cpp, ...).
const TSourceFormat& BorisProjectFormat();
const TSourceFormat& BorisTableFormat();
const TSourceFormat& ElanFormat();
const TSourceFormat& TidyTableFormat();
const TSourceFormat& PraatTextGridFormat();
const TSourceFormat& DatavyuFormat();

// The registry (SourceFormats.cpp): every format, in the order detection asks them.
const std::vector<const TSourceFormat*>& SourceFormats();

// The names a source file offers (read, unpacked and told by its format as the import reads
// it); Kind None for a file no format claims or that cannot be read.
TSourceChoices SourceChoicesOf(const std::string& path);

// The first format that claims the source, or nullptr when none does.
const TSourceFormat* DetectFormat(std::string_view path, std::string_view text);

// Why no format claims the source: what the nearest format lacks, else what each needs.
std::string UnknownSourceMessage(std::string_view path, std::string_view text);

} // namespace varnik::sources

#pragma once
// What a run found, as values: every segment pair's lengths, LCS, GLD and tallies, and the
// fit behind the kappa line. Kept compactly (a few bytes per tallied cell), so the
// agreement report and batch runs need no second alignment and no Notes text.

#include "core/agreement/Agreement.h"
#include "core/align/Alignment.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnik {

// One cell of a segment pair's tallies: Cell = a * (MaxCodes + 1) + b for file-1 code a and
// file-2 code b (nil 0), and how many columns fell there.
struct TTallyCell {
    std::uint16_t Cell;
    std::uint16_t Count;

    int First() const { return Cell / (MaxCodes + 1); }
    int Second() const { return Cell % (MaxCodes + 1); }
};

struct TSegmentResult {
    int Session = 0; // 1-based
    int Segment = 0; // 1-based within the session, as in the Notes header
    int Length1 = 0; // events in file 1's segment
    int Length2 = 0;
    int Lcs = 0;
    std::int32_t Gld = 0;
    // The session labels the Notes header shows for this pair (file 1's, file 2's), as
    // indexes into TRunResult::Labels.
    std::uint32_t Label1 = 0;
    std::uint32_t Label2 = 0;
    // This pair's cells in TRunResult::Tallies, [TallyBegin, TallyEnd).
    std::uint32_t TallyBegin = 0;
    std::uint32_t TallyEnd = 0;

    // Columns of this pair's alignment: matches and substitutions (Lcs), then the events of
    // either file left without partner.
    int ColumnCount() const { return Length1 + Length2 - Lcs; }
};

struct TRunResult {
    std::vector<std::string> Labels; // distinct header labels, in order of first use
    std::vector<TSegmentResult> Segments;
    std::vector<TTallyCell> Tallies;
    int CodeCount = 0;
    // The fit behind the kappa line; set once the last pair has been tallied, also when kappa
    // is undefined (then the run stops with FloatError).
    TKappaFit Kappa;
    bool KappaFitted = false;
    // Set before the run to keep every pair's alignment columns too (for a report that shows
    // them), one after the other in segment order; off, the run keeps none.
    bool KeepColumns = false;
    std::vector<TAlignedColumn> Columns;

    std::span<const TTallyCell> TalliesOf(const TSegmentResult& segment) const {
        return {Tallies.data() + segment.TallyBegin, segment.TallyEnd - segment.TallyBegin};
    }
    int Sessions() const { return Segments.empty() ? 0 : Segments.back().Session; }
};

} // namespace varnik

// The timed alignment against the fill over the whole matrix: the band (scalar and, where
// the processor has it, AVX2) must give the distance, the pairs and the very alignment that
// filling every cell gives, with a diagonal step allowed only where the onsets lie within the
// tolerance. Then the whole timed run of a study made of the same events, at the same
// tolerance, must tally what the whole-matrix alignment of each session tallies.
//
// The input: a header of tie rule, weight preset, tolerance, code count and options, then two
// bytes per event (observer, code, step of the onset). Random weights in place of the preset
// are drawn from a hash of the input.

#include "core/align/AlignFill.h"
#include "core/align/TimedAlignment.h"
#include "core/align/Weights.h"
#include "core/base/NotesSink.h"
#include "core/run/TimedRun.h"
#include "fuzz/FuzzSupport.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using varnik::TTicks;

constexpr std::size_t MostEvents = 150; // per observer: the whole matrix stays small
constexpr TTicks QuarterSecond = 250'000;

struct TSequence {
    std::vector<varnik::TTimedCode> Codes;
    std::vector<TTicks> Onsets;
    varnik::TTimedSequenceView View() const { return {Codes, Onsets}; }
};

struct TCase {
    int TieRule = 0;
    varnik::TWeightPreset Preset = varnik::TWeightPreset::InsertDelete2Substitute1;
    TTicks Tolerance = 0;
    int CodeCount = 1;
    bool RandomWeights = false;
    std::array<TSequence, 2> Observers;
};

TTicks ToleranceOf(std::uint8_t byte) {
    if (byte == 255)
        return std::numeric_limits<TTicks>::max(); // every pair within it
    if (byte == 254)
        return 3'000'000'000'000'000'000; // beyond every onset difference
    return TTicks{byte} * 50'000;         // 0 to 12.65 s by 0.05 s: exact ties of onsets
}

std::optional<TCase> CaseOf(std::string_view input) {
    if (input.size() < 6)
        return std::nullopt;
    TCase c;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
    c.TieRule = byte(0) % 4;
    c.Preset = *varnik::WeightPresetFromNumber(byte(1) % 4);
    c.Tolerance = ToleranceOf(byte(2));
    c.CodeCount = 1 + byte(3) % varnik::MaxCodes;
    c.RandomWeights = byte(4) & 1;
    std::array<TTicks, 2> clock{(TTicks{byte(5)} - 128) * 1'000'000,
                                (TTicks{byte(5)} - 128) * 1'000'000};
    for (std::size_t at = 6; at + 1 < input.size(); at += 2) {
        const int observer = byte(at) & 1;
        TSequence& sequence = c.Observers[static_cast<std::size_t>(observer)];
        if (sequence.Codes.size() == MostEvents)
            continue;
        const std::uint8_t step = byte(at + 1);
        // Mostly steps of a quarter second, now and then a long pause.
        clock[static_cast<std::size_t>(observer)] +=
            (step >> 4) == 15 ? 100 * 1'000'000 : TTicks{step & 15} * QuarterSecond;
        sequence.Codes.push_back(
            static_cast<varnik::TTimedCode>(1 + (byte(at) >> 1) % c.CodeCount));
        sequence.Onsets.push_back(clock[static_cast<std::size_t>(observer)]);
    }
    return c;
}

varnik::TCodeWeights WeightsOf(const TCase& c, std::uint32_t hash) {
    varnik::TWeightMatrix preset{};
    varnik::ApplyWeightPreset(preset, c.CodeCount, c.Preset);
    varnik::TCodeWeights weights(preset, c.CodeCount);
    if (!c.RandomWeights)
        return weights;
    std::mt19937 random(hash);
    // Small weights make ties for the tie rules; now and then wide ones, beyond 32 bits
    // summed, for the wide gains.
    const bool wide = random() % 4 == 0;
    for (int a = 0; a <= c.CodeCount; ++a) {
        for (int b = 0; b <= c.CodeCount; ++b)
            weights[a][b] = wide ? static_cast<std::int32_t>(random())
                                 : static_cast<std::int32_t>(random() % 7) - 2;
    }
    return weights;
}

// The least-cost alignment of the whole matrix, with the aligner's tie orders: among equal
// candidates the first in the rule's order; where the diagonal is not allowed, the deletion
// or the insertion, whichever the rule names first on a tie.
varnik::TTimedAlignment WholeMatrix(const TSequence& s1, const TSequence& s2,
                                    const varnik::TCodeWeights& w, int rule, TTicks tolerance) {
    using varnik::TCandidate;
    const std::size_t n1 = s1.Codes.size(), n2 = s2.Codes.size();
    // D and P, row after row; a row holds n2 + 1 cells.
    std::vector<std::int64_t> dCells((n1 + 1) * (n2 + 1));
    std::vector<std::uint8_t> pCells((n1 + 1) * (n2 + 1));
    const auto d = [&](std::size_t i) { return dCells.data() + i * (n2 + 1); };
    const auto p = [&](std::size_t i) { return pCells.data() + i * (n2 + 1); };
    const auto& order = varnik::TieOrders[static_cast<std::size_t>(rule)];
    const auto moveOf = [](TCandidate c) -> std::uint8_t {
        return c == TCandidate::Diagonal   ? varnik::MoveDiagonal
               : c == TCandidate::Deletion ? varnik::MoveDeletion
                                           : varnik::MoveInsertion;
    };
    varnik::TTimedAlignment result;
    for (std::size_t i = 1; i <= n1; ++i)
        d(i)[0] = d(i - 1)[0] + w[s1.Codes[i - 1]][0];
    for (std::size_t j = 1; j <= n2; ++j)
        d(0)[j] = d(0)[j - 1] + w[0][s2.Codes[j - 1]];
    for (std::size_t i = 1; i <= n1; ++i) {
        for (std::size_t j = 1; j <= n2; ++j) {
            const int a = s1.Codes[i - 1], b = s2.Codes[j - 1];
            const TTicks gap = s1.Onsets[i - 1] > s2.Onsets[j - 1]
                                   ? s1.Onsets[i - 1] - s2.Onsets[j - 1]
                                   : s2.Onsets[j - 1] - s1.Onsets[i - 1];
            const bool allowed = gap <= tolerance;
            result.BandCells += allowed;
            bool first = true;
            for (TCandidate candidate : order) {
                if (candidate == TCandidate::Diagonal && !allowed)
                    continue;
                const std::int64_t cost =
                    candidate == TCandidate::Diagonal   ? d(i - 1)[j - 1] + w[a][b]
                    : candidate == TCandidate::Deletion ? d(i - 1)[j] + w[a][0]
                                                        : d(i)[j - 1] + w[0][b];
                if (first || cost < d(i)[j]) {
                    d(i)[j] = cost;
                    p(i)[j] = moveOf(candidate);
                    first = false;
                }
            }
        }
    }
    result.Gld = d(n1)[n2];
    std::size_t i = n1, j = n2;
    while (i > 0 || j > 0) {
        const std::uint8_t move = i == 0   ? std::uint8_t{varnik::MoveInsertion}
                                  : j == 0 ? std::uint8_t{varnik::MoveDeletion}
                                           : p(i)[j];
        const varnik::TTimedCode a = i > 0 ? s1.Codes[i - 1] : 0, b = j > 0 ? s2.Codes[j - 1] : 0;
        if (move == varnik::MoveDiagonal) {
            result.Columns.push_back(
                {static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), a, b, move});
            --i, --j, ++result.Lcs;
        } else if (move == varnik::MoveDeletion) {
            result.Columns.push_back({static_cast<std::int32_t>(i), 0, a, 0, move});
            --i;
        } else {
            result.Columns.push_back({0, static_cast<std::int32_t>(j), 0, b, move});
            --j;
        }
    }
    std::reverse(result.Columns.begin(), result.Columns.end());
    return result;
}

bool SameCounts(const varnik::TCodeMatrix& x, const varnik::TCodeMatrix& y) {
    return x == y;
}

bool SameColumns(const varnik::TTimedAlignment& x, const varnik::TTimedAlignment& y) {
    return std::equal(x.Columns.begin(), x.Columns.end(), y.Columns.begin(), y.Columns.end(),
                      [](const varnik::TTimedColumn& a, const varnik::TTimedColumn& b) {
                          return a.Event1 == b.Event1 && a.Event2 == b.Event2 &&
                                 a.First == b.First && a.Second == b.Second && a.Move == b.Move;
                      });
}

void CheckAligner(const TCase& c, const varnik::TCodeWeights& weights) {
    const varnik::TTimedAlignment expected =
        WholeMatrix(c.Observers[0], c.Observers[1], weights, c.TieRule, c.Tolerance);
    for (varnik::TFillPath path : {varnik::TFillPath::Scalar, varnik::TFillPath::Avx2}) {
        if (!varnik::ForceFillPath(path))
            continue;
        const varnik::TTimedAlignment band =
            varnik::AlignTimed(c.Observers[0].View(), c.Observers[1].View(), weights,
                               *varnik::TieRuleFromNumber(c.TieRule), c.Tolerance);
        FUZZ_REQUIRE(band.Gld == expected.Gld);
        FUZZ_REQUIRE(band.Lcs == expected.Lcs);
        FUZZ_REQUIRE(band.BandCells == expected.BandCells);
        FUZZ_REQUIRE(SameColumns(band, expected));
    }
    varnik::ForceFillPath(std::nullopt);
}

std::string CodeName(std::uint8_t code) {
    std::string name = "c";
    name += std::to_string(100 + code);
    return name;
}

// The study: the two observers' events as one session and, shifted by a second, as another;
// codes by name, onsets in seconds (quarter seconds: exact in binary).
varnik::TTimedStudy StudyOf(const TCase& c) {
    varnik::TTimedStudy study;
    for (int shift = 0; shift < 2; ++shift) {
        varnik::TTimedSession session;
        session.Name = std::to_string(shift);
        for (std::size_t o = 0; o < 2; ++o) {
            for (std::size_t e = 0; e < c.Observers[o].Codes.size(); ++e) {
                varnik::TTimedEvent event;
                event.Code = CodeName(c.Observers[o].Codes[e]);
                event.Onset =
                    static_cast<double>(c.Observers[o].Onsets[e] + shift * 1'000'000) / 1e6;
                session.Events[o].push_back(event);
            }
        }
        study.Sessions.push_back(session);
    }
    return study;
}

// The run's code indexes follow its own code table: map the case's codes through it.
TSequence Reindexed(const TSequence& sequence, const std::vector<std::string>& table) {
    TSequence out = sequence;
    for (varnik::TTimedCode& code : out.Codes) {
        const std::string name = CodeName(static_cast<std::uint8_t>(code));
        code = static_cast<varnik::TTimedCode>(std::find(table.begin(), table.end(), name) -
                                               table.begin());
        FUZZ_REQUIRE(code < table.size());
    }
    return out;
}

void CheckRun(const TCase& c) {
    varnik::TTimedRunOptions options;
    options.Tolerance =
        c.Tolerance > 3'000'000'000'000'000'000 ? 1e300 : static_cast<double>(c.Tolerance) / 1e6;
    options.Preset = c.Preset;
    options.Analysis.TieRule = *varnik::TieRuleFromNumber(c.TieRule);
    varnik::TNotesLines notes;
    const varnik::TTimedRunResult result = varnik::RunTimedStudy(StudyOf(c), options, notes);
    varnik::TCodeMatrix total(result.CodeCount);
    FUZZ_REQUIRE(result.Sessions.size() == 2);
    // Both sessions hold the same events, the second a second later for both observers.
    const varnik::TTimedAlignment expected = WholeMatrix(Reindexed(c.Observers[0], result.Codes),
                                                         Reindexed(c.Observers[1], result.Codes),
                                                         result.Weights, c.TieRule, c.Tolerance);
    for (const varnik::TTimedSessionResult& session : result.Sessions) {
        FUZZ_REQUIRE(session.Lcs == expected.Lcs);
        FUZZ_REQUIRE(session.Gld == expected.Gld);
        varnik::TCodeMatrix counts(result.CodeCount);
        for (const varnik::TTimedColumn& column : expected.Columns)
            ++counts[column.First][column.Second];
        FUZZ_REQUIRE(SameCounts(session.Counts.Matrix(), counts));
        for (int a = 0; a <= result.CodeCount; ++a) {
            for (int b = 0; b <= result.CodeCount; ++b)
                total[a][b] += counts[a][b];
        }
    }
    FUZZ_REQUIRE(SameCounts(result.Counts, total));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = varnik::fuzz::AsText(data, size);
    const std::optional<TCase> c = CaseOf(input);
    if (!c)
        return 0;
    CheckAligner(*c, WeightsOf(*c, varnik::fuzz::Hash(input)));
    CheckRun(*c);
    return 0;
}

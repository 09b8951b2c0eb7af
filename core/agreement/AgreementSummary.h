#pragma once
// What a researcher reports about observer agreement, computed from the agreement matrix of
// a run: per code how often each observer coded it, agreed on it, missed it or confused it,
// and overall the observed and expected agreement, the alignment kappa (the same fit as the
// kappa line) and, for comparison, Cohen's kappa over the paired events only.

#include "core/agreement/RunResult.h"
#include "core/base/CodeMatrix.h"
#include "core/base/CodeTallies.h"
#include "core/base/Limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// One code k = 1..K; O is the agreement matrix, rows file 1 (observer 1), columns file 2.
struct TCodeAgreement {
    std::string Code;
    std::string Abbreviation;
    std::int64_t Observer1 = 0;          // row total, O[k][*]
    std::int64_t Observer2 = 0;          // column total, O[*][k]
    std::int64_t Agreements = 0;         // O[k][k]
    std::int64_t Omissions = 0;          // O[k][0]: observer 2 has no event there
    std::int64_t Commissions = 0;        // O[0][k]: observer 1 has no event there
    std::int64_t ConfusionsGiven = 0;    // row off-diagonal, nil excluded
    std::int64_t ConfusionsReceived = 0; // column off-diagonal, nil excluded
    // 2 O[k][k] / (row total + column total); undefined when both totals are 0.
    std::optional<double> SpecificAgreement;
};

struct TAgreementSummary {
    std::int64_t N = 0;          // aligned columns: every cell of the matrix
    std::int64_t Agreements = 0; // the diagonal
    double So = 0.0;             // observed disagreements, as the kappa line computes them
    double Se = 0.0;             // expected disagreements, from the fit
    double Po = 0.0;             // 1 - SO/N (0 when N is 0)
    double Pe = 0.0;             // 1 - SE/N (0 when N is 0)
    std::optional<double> Kappa; // 1 - SO/SE; nothing when SE is 0 (0/0)
    std::string KappaText;       // as the kappa line writes it with "."; empty when undefined
    int Iterations = 0;
    bool Converged = false;
    // The kappa of the fit run to convergence (FitKappaConverged), beside the kappa line's;
    // nothing when 0/0.
    std::optional<double> ConvergedKappa;
    double ConvergedSe = 0.0;
    int ConvergedIterations = 0;
    // Cohen's kappa over the columns where both observers coded an event; nothing when its
    // denominator is 0.
    std::optional<double> CohenKappaPaired;
    std::vector<TCodeAgreement> Codes; // K rows, in code index order
    std::string UndefinedReason;       // why Kappa is nothing, as the run's message says it
};

// Why a kappa is 0/0 (SE = 0), in the words a study's row and the timed command use.
inline constexpr const char* KappaUndefinedWhy = "every aligned pair matches one and the same code";

// counts: the agreement matrix [0..k][0..k] (margins not read); codes and abbreviations:
// the K code names and abbreviations in code index order (missing ones are left empty).
// Throws RangeError for k outside 0..25, or beyond a table of any size.
TAgreementSummary SummariseAgreement(const TCountMatrix& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations);
TAgreementSummary SummariseAgreement(const TCodeMatrix& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations);
TAgreementSummary SummariseAgreement(const TCodeTallies& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations);

// The codes' rows summed, named "all": the events each observer coded, the agreements,
// omissions, commissions and confusions over every code, and the specific agreement over
// all of them, 2 agreements / (events of observer 1 + events of observer 2).
TCodeAgreement AllCodes(const TAgreementSummary& summary);

// The agreements of one segment pair: its tallies on the diagonal, nil excluded.
std::int64_t SegmentAgreements(const TRunResult& run, const TSegmentResult& segment);

// The agreement matrix of a run, summed from its segment pairs' tallies.
TCountMatrix RunAgreementCounts(const TRunResult& run);

} // namespace varnik

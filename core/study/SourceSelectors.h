#pragma once
// What to take from a study's timed sources (BORIS, ELAN, tidy tables): the selectors that
// varnik-cli import and timed take as options and a timed manifest as columns, as typed values.
// Their words are read here only, so the command line and the manifest accept the same ones.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// BORIS: how observations become sessions besides naming two of them.
enum class TPairBy {
    Named, // the two observations given, or the only two there are
    Media, // every two observations of one media file
};

// BORIS: what a state behaviour (start and stop) becomes.
enum class TStateEvents {
    Start,     // one event at its start, its stop the offset
    StartStop, // also an event of its own at the stop, coded "CODE-stop"
};

struct TSourceSelectors {
    // BORIS: the two observations by id.
    std::vector<std::string> Observations;
    TPairBy PairBy = TPairBy::Named;
    // BORIS: only this subject's events; empty: every subject.
    std::string Subject;
    TStateEvents StateEvents = TStateEvents::Start;
    // BORIS: append the modifiers to the code ("Groom|hand").
    bool WithModifiers = false;
    // ELAN, Praat, Datavyu: two tiers (columns) of one file, or one tier of two files.
    std::vector<std::string> Tiers;
    // Tidy table: the two observers to compare; empty: the two the table holds.
    std::vector<std::string> Observers;
    // Whether a source of three or more observers is read as a team (every observer of each
    // session) where a pair is refused: named k times, or more than two found where none are
    // named. False: the refusals of a pair study.
    bool Teams = false;
};

// "media"; nothing for any other word.
std::optional<TPairBy> PairByFromWord(std::string_view word);

// "start" or "start-stop"; nothing for any other word.
std::optional<TStateEvents> StateEventsFromWord(std::string_view word);

} // namespace varnik

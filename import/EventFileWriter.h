#pragma once
// A timed study written as event files: one pair per session (DIR/NAME.1.qvf and
// DIR/NAME.2.qvf), the manifest DIR/manifest.csv that varnik-cli batch runs as it is, and
// DIR/codes.csv, the code of every source beside the word that stands for it in the files;
// beside them DIR/timed-manifest.csv, one row that batch runs as varnik-cli timed runs the
// sources themselves, with no segments.
// Every event keeps its time as a group the reader skips: "Groom ( 12.345 )", or with its
// offset "Rest ( 14-20.5 )". A group after a segment's last event would be read before its
// ";", so there the time follows the ";" as the line's comment: "Play ; %( 9.25 )%"; each
// segment stands on a line of its own.

#include "core/state/TimedEvents.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnik::sources {

inline constexpr std::size_t MaxDeclaredCodes = 25;

struct TWrittenPair {
    std::string Id;
    std::string File1, File2; // relative to the folder
};

struct TWriteResult {
    std::vector<TImportProblem> Problems; // errors mean nothing was written
    std::vector<TWrittenPair> Pairs;
    bool TimedManifest = false; // timed-manifest.csv was written
    std::size_t Observers = 2;  // event files a session: a team's k
    bool HasErrors() const;
};

// The sources as read and the selectors they were read with: the row of the timed manifest.
struct TImportedSources {
    std::vector<std::string> Sources;
    TImportSelectors Selectors;
};

// A timed manifest holds at most a source and a source2: more sources get none.
inline constexpr std::size_t MaxTimedManifestSources = 2;

// The timed manifest's text: its header and one row, the sources as absolute paths (the
// manifest is read from its own folder), the selectors in the columns varnik-cli batch reads.
// team: the row is a team's (the column team, yes, and the selectors named beyond two).
std::string TimedManifestText(const std::string& id, const TImportedSources& imported,
                              bool team = false);

// Plans every file first (a file name too long is a problem of the plan); writes only when
// no problem is an error, as one unit: a new folder (TAtomicFolder) takes the place of dir
// with every pair, codes.csv and the manifest, or nothing changes. An existing dir must be
// empty or an earlier import (it holds manifest.csv). Throws FileError when the folder or a
// file cannot be written.
// imported: the sources and selectors, for timed-manifest.csv (none without it, or with more
// than MaxTimedManifestSources sources).
TWriteResult WriteEventFiles(const TTimedStudy& study, const TSegmentBy& by, const std::string& dir,
                             const std::optional<TImportedSources>& imported = std::nullopt);

// The same for a team of k >= 3 observers: every session's k files DIR/NAME.1.qvf to
// DIR/NAME.K.qvf, all with the same segments (CutSession's team), and a
// manifest of team rows (file1 to fileK, observer1 to observerK) that batch runs as it is.
TWriteResult WriteTeamEventFiles(const TTimedTeamStudy& team, const TSegmentBy& by,
                                 const std::string& dir,
                                 const std::optional<TImportedSources>& imported = std::nullopt);

// The text of one observer's event file for one session, cut as given.
std::string EventFileText(const TTimedSession& session, int observer,
                          const std::vector<TSegmentCut>& cuts,
                          const std::vector<std::string>& declared,
                          const std::map<std::string, std::string>& wordOf);

} // namespace varnik::sources

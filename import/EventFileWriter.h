#pragma once
// A timed study written as event files: one pair per session (DIR/NAME.1.qvf and
// DIR/NAME.2.qvf), the manifest DIR/manifest.csv that varnik-cli batch runs as it is, and
// DIR/codes.csv, the code of every source beside the word that stands for it in the files.
// Every event keeps its time as a group the reader skips: "Groom ( 12.345 )", or with its
// offset "Rest ( 14-20.5 )". A group after a segment's last event would be read before its
// ";", so there the time follows the ";" as the line's comment: "Play ; %( 9.25 )%"; each
// segment stands on a line of its own.

#include "core/state/TimedEvents.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"

#include <map>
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
    bool HasErrors() const;
};

// Plans every file first (a file name too long is a problem of the plan); writes only when
// no problem is an error, as one unit: a new folder (TAtomicFolder) takes the place of dir
// with every pair, codes.csv and the manifest, or nothing changes. An existing dir must be
// empty or an earlier import (it holds manifest.csv). Throws FileError when the folder or a
// file cannot be written.
TWriteResult WriteEventFiles(const TTimedStudy& study, const TSegmentBy& by,
                             const std::string& dir);

// The text of one observer's event file for one session, cut as given.
std::string EventFileText(const TTimedSession& session, int observer,
                          const std::vector<TSegmentCut>& cuts,
                          const std::vector<std::string>& declared,
                          const std::map<std::string, std::string>& wordOf);

} // namespace varnik::sources

#pragma once
// The pairs of a study: read from a manifest (a CSV table with the columns id, file1, file2
// and any others, carried through to the results; file3, file4 and on name a team row's
// further observers, a pair row leaving them empty; or, for timed data, id and source with the
// selector columns of TimedManifest.h) or found in two folders of equally named files.

#include "core/base/Errors.h"
#include "core/study/TimedManifest.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik {

struct TStudyPair {
    std::vector<std::string> Values; // the row, one value per column of the plan
    std::string Id;
    // The paths to open: relative manifest paths are taken from the manifest's folder.
    // Empty for the side a pair-dirs name is missing from (the pair is unpaired).
    std::string File1, File2;
    // A team row's k >= 3 event files (file1, file2, file3 and on, resolved as File1 and
    // File2); empty for a pair.
    std::vector<std::string> TeamFiles;
    std::string Unpaired; // why a pair-dirs name has no partner; empty for a pair
    // Why the id cannot name the pair's report folder (ReportFolderProblem); empty when it
    // can. The pair still runs; only its report folder is not written.
    std::string FolderProblem;
    // A timed manifest's pair: its sources and selectors (File1 and File2 are empty).
    std::optional<TTimedPairSources> Timed;

    // A row of three or more observers, run as a team study.
    bool IsTeam() const { return !TeamFiles.empty() || (Timed && Timed->Selectors.Teams); }
};

struct TStudyPlan {
    std::vector<std::string> Columns; // id, file1, file2 and others, as the manifest orders them
    std::vector<TStudyPair> Pairs;
    bool Timed = false; // read from a timed manifest: every pair has its Timed
};

// A manifest or a folder that cannot be used; the text names the file and the line, e.g.
// study.csv:1: the header has no column "file2" (it needs id, file1 and file2)
class StudyError : public VarnikError {
public:
    using VarnikError::VarnikError;
};

// Why id cannot name a report folder, as a clause ("the id \"..\" cannot name a folder");
// empty when it can: one plain folder name of at most 255 bytes without "/", "\\" or a
// control character, neither "." nor "..", nor a name the study's folder uses itself
// ("index.html", ".varnik" and what follows).
std::string ReportFolderProblem(const std::string& id);

// Throws FileError when the manifest cannot be read and StudyError for a malformed one: no
// header, a missing or repeated column, a column named like a result column, a record
// with a different number of fields, an empty or repeated id or the id "pooled" (the name
// of the table's last row), an empty file name or source, a team's file after an empty one
// or a file (or observer) named twice in a row, a selector value the selector
// does not take, no pairs at all. An id that cannot name a
// folder is kept, with its FolderProblem.
TStudyPlan ReadManifest(const std::string& path);

// Every regular file of dir1 whose name is also a regular file of dir2 (hidden names,
// starting with ".", are ignored), by name in byte order; the columns are id (the name),
// file1 and file2 (the folder joined with the name). A name found on one side only is a
// pair with the other path empty and Unpaired saying which folder lacks it; FolderProblem as
// for a manifest. Throws StudyError when
// a folder cannot be listed or neither holds a file.
TStudyPlan PairDirectories(const std::string& dir1, const std::string& dir2);

} // namespace varnik

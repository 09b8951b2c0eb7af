#pragma once
// Collects problems while the files are read: keeps the first few of each kind with their
// line and column and only counts the rest, so a file of a million wrong codes is checked in
// about the time it takes to read it.

#include "core/base/TextPlace.h"
#include "core/check/Problem.h"
#include "core/state/LineList.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace varnik {

class TProblemList {
public:
    explicit TProblemList(std::size_t keptPerKind);

    // A file whose problems are reported under name, with its lines as written; returns its
    // number for the calls below.
    int AddFile(std::string name, TLineList lines);
    const std::string& FileName(int file) const { return files_[Slot(file)].Name; }

    // Counts one problem of kind and says whether it is among those kept; only then is it
    // worth writing its message and passing it to Add.
    bool Wants(TProblemKind kind);
    // Keeps a problem Wants said yes to; returns its index for At.
    std::size_t Add(int file, TTextPlace place, TProblemKind kind, std::string message,
                    int session = 0, int segment = 0);
    TProblem& At(std::size_t index) { return report_.Problems[index]; }

    // "LINE:COL" of a place, for messages that point at a second place.
    std::string PlaceText(int file, TTextPlace place);
    // The text of a line as written (empty past the end).
    std::string_view LineText(int file, int line) const;

    TProblemReport Finish();

private:
    struct TFile {
        std::string Name;
        TLineList Lines;
        // The last column worked out: problems come mostly in file order, so counting goes on
        // from there instead of from the start of a long line.
        int CachedLine = -1;
        std::size_t CachedOffset = 0;
        int CachedColumn = 1;
    };
    std::size_t Slot(int file) const { return static_cast<std::size_t>(file - 1); }
    void Locate(TFile& file, TTextPlace place, int& line, int& column);

    std::size_t keptPerKind_;
    std::vector<TFile> files_;
    std::array<std::int64_t, 32> counts_{};
    std::vector<TProblemKind> kindsSeen_;
    TProblemReport report_;
};

} // namespace varnik

#pragma once
// Collects problems while the files are read: keeps the first few of each kind with their
// line and column and only counts the rest, so a file of a million wrong codes is checked in
// about the time it takes to read it.

#include "core/base/TextPlace.h"
#include "core/check/Problem.h"
#include "core/state/LineList.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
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
    std::string_view LineText(int file, int line);

    TProblemReport Finish();

private:
    // A line that problems were located in: its text, looked up once, and columns already
    // counted, so each line is counted through once however many problems stand in it and
    // in whatever order they are located.
    struct TLineColumns {
        std::string_view Text;
        // (byte offset, 0-based column), ascending; every offset follows an ASCII byte or
        // starts the line, so counting may go on from it.
        std::vector<std::pair<std::size_t, std::size_t>> Known{{0, 0}};
    };
    struct TFile {
        std::string Name;
        TLineList Lines;
        std::map<int, TLineColumns> Located;
    };
    std::size_t Slot(int file) const { return static_cast<std::size_t>(file - 1); }
    TLineColumns& Columns(TFile& file, int line);
    void Locate(TFile& file, TTextPlace place, int& line, int& column);

    std::size_t keptPerKind_;
    std::vector<TFile> files_;
    std::array<std::int64_t, 32> counts_{};
    std::vector<TProblemKind> kindsSeen_;
    TProblemReport report_;
};

} // namespace varnik

#pragma once
// Where a command's Notes go: standard output as they are written, so a run that stops keeps
// what came before, and on request (--notes) a Rich Text Format file, the desktop program's
// Save Notes file, written as the run goes and put in place when the run is done.

#include "core/base/NotesSink.h"
#include "core/io/RtfWriter.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace varnik::cli {

class TCommandNotes : public TNotesSink {
public:
    // path: the Notes file, "" for none. A file that cannot be started is told by Finish.
    TCommandNotes(std::ostream& out, const std::string& path);
    ~TCommandNotes() override;

    void AppendLine(std::string_view line) override;
    void MarkNotesChanged() override {}

    // Puts the Notes file in place (when there is one); false, with the reason on err, when
    // it could not be written.
    bool Finish(std::ostream& err);

private:
    std::ostream& out_;
    std::unique_ptr<TRtfNotesFile> file_;
    std::string failure_;
};

} // namespace varnik::cli

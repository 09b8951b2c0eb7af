/*
 * Copies each Notes line to a stream and, when a path was given, to an RTF file that Finish
 * commits; a failure to start or commit the file is held in failure_ until Finish reports it, so
 * the run itself goes on.
 */
#include "cli/NotesOutput.h"

#include "core/base/Errors.h"

#include <ostream>

namespace varnik::cli {

TCommandNotes::TCommandNotes(std::ostream& out, const std::string& path) : out_(out) {
    if (path.empty())
        return;
    try {
        file_ = std::make_unique<TRtfNotesFile>(path);
    } catch (const FileError& error) {
        failure_ = WithFinalPeriod(error.what());
    }
}

TCommandNotes::~TCommandNotes() = default;

void TCommandNotes::AppendLine(std::string_view line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    if (file_ != nullptr)
        file_->AppendLine(line);
}

// A file that cannot be written is reported after the run, as a save would be.
bool TCommandNotes::Finish(std::ostream& err) {
    if (file_ != nullptr) {
        try {
            file_->Commit();
        } catch (const FileError& error) {
            failure_ = WithFinalPeriod(error.what());
        }
        // Dropped after a failed commit too, so a second Finish does not commit again.
        file_.reset();
    }
    if (failure_.empty())
        return true;
    err << failure_ << '\n';
    return false;
}

} // namespace varnik::cli

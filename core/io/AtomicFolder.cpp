/*
 * Builds the new contents of a folder under a temporary name and swaps it in whole. The
 * constructor checks the target and makes the temporary folder, WriteFile fills it, and Commit
 * checks the target again before putting the new folder in place by one rename, an exchange of
 * names or two renames. The shared state holds the temporary names for both the interrupt's
 * removal and the destructor, which cleans up unless the commit went through. Creating entries and
 * swapping folders run inside interrupt steps, so a signal's removal waits for them to finish.
 */
#include "core/io/AtomicFolder.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/SystemFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace varnik {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowCannot(const char* what, const std::string& path,
                              const std::string& reason) {
    throw FileError(std::string("Cannot create ") + what + " \"" + path + "\". " + reason);
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// The names in an existing target folder; throws when it is not one we may replace whole.
std::vector<std::string> ReplaceableEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A missing target gives an empty list, as an empty folder does; Commit tells the two apart by
    // asking for the path's status again.
    if (!fs::exists(status))
        return names;
    // The status does not follow links, so even a link to a folder is refused here, with ENOTDIR;
    // a regular file gives EEXIST.
    if (!fs::is_directory(status))
        ThrowCannot("folder", path, Reason(fs::is_regular_file(status) ? EEXIST : ENOTDIR));
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path file = entry->path();
        if (!fs::is_regular_file(fs::symlink_status(file, error)))
            ThrowCannot("file", file.string(), "Not a regular file");
        names.push_back(file.filename().string());
    }
    if (error)
        ThrowCannot("folder", path, error.message());
    return names;
}

} // namespace

struct TAtomicFolder::TState {
    std::string Path;
    std::string Temporary;
    std::unique_ptr<TRemoveOnInterrupt> FolderRemoval;
    // Every name the temporary folder holds or will hold once it has taken the old
    // folder's place: the interrupt removes them before the folder.
    std::vector<std::unique_ptr<TRemoveOnInterrupt>> FileRemovals;
    std::vector<std::string> Names;
    // Set once the new folder stands at Path; from then on the destructor removes nothing.
    bool Committed = false;

    void Watch(const std::string& name) {
        FileRemovals.push_back(
            std::make_unique<TRemoveOnInterrupt>((fs::path(Temporary) / name).string()));
        Names.push_back(name);
    }

    // Removes the temporary folder and whatever it holds.
    void RemoveTemporary() {
        std::error_code ignored;
        for (const std::string& name : Names)
            fs::remove(fs::path(Temporary) / name, ignored);
        fs::remove_all(Temporary, ignored);
    }
};

TAtomicFolder::TAtomicFolder(const std::string& path) : state_(std::make_unique<TState>()) {
    TState& state = *state_;
    state.Path = path;
    // Called only for its refusal; Commit lists the names afresh, since the target can change in
    // between.
    ReplaceableEntries(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const TInterruptStep step;
        state.Temporary = TemporaryPathBeside(path);
        state.FolderRemoval = std::make_unique<TRemoveOnInterrupt>(
            state.Temporary, TRemoveOnInterrupt::TKind::Folder);
        std::error_code error;
        // A false result without an error means a folder of that name already exists, so the loop
        // tries another name; a real error throws at once. Creation is the last act, so a throwing
        // constructor, whose destructor never runs, leaves no folder behind.
        if (fs::create_directory(state.Temporary, error))
            return;
        state.FolderRemoval.reset();
        if (error)
            ThrowCannot("folder", path, error.message());
    }
    ThrowCannot("folder", path, Reason(EEXIST));
}

TAtomicFolder::~TAtomicFolder() {
    if (!state_->Committed)
        state_->RemoveTemporary();
}

void TAtomicFolder::WriteFile(const std::string& name, std::string_view content) {
    TState& state = *state_;
    const std::string file = (fs::path(state.Temporary) / name).string();
    // Errors name the path the file is meant to have, not its temporary one.
    const std::string shown = (fs::path(state.Path) / name).string();
    std::FILE* stream = nullptr;
    {
        // Arming the name and creating the file are one step, so the removal never runs between
        // them. Mode "x" makes a second write of the same name fail with EEXIST instead of
        // overwriting the first.
        const TInterruptStep step;
        state.Watch(name);
        stream = std::fopen(file.c_str(), "wbx");
    }
    if (stream == nullptr)
        ThrowCannot("file", shown, Reason(errno));
    int error = 0;
    if (!content.empty() &&
        std::fwrite(content.data(), 1, content.size(), stream) != content.size())
        error = errno ? errno : EIO;
    if (error == 0)
        error = SyncFile(stream);
    // The stream is closed even after an error, and the first error is the one reported.
    if (std::fclose(stream) != 0 && error == 0)
        error = errno ? errno : EIO;
    if (error != 0)
        ThrowCannot("file", shown, Reason(error));
}

void TAtomicFolder::Commit() {
    TState& state = *state_;
    // The new folder's entries reach the disk before it takes the old one's place.
    if (const int error = SyncFolder(state.Temporary); error != 0)
        ThrowCannot("folder", state.Path, Reason(error));
    // The swap of the two folders and the removal of the old one are one step.
    const TInterruptStep step;
    const std::vector<std::string> old = ReplaceableEntries(state.Path);
    std::error_code error;
    if (old.empty() && fs::exists(fs::symlink_status(state.Path, error)))
        fs::remove(state.Path, error); // an empty folder: nothing to keep
    // A target that was missing and an empty one just removed both come here: one rename is enough
    // and there are no old files to delete.
    if (!fs::exists(fs::symlink_status(state.Path, error))) {
        fs::rename(state.Temporary, state.Path, error);
        if (error)
            ThrowCannot("folder", state.Path, error.message());
        state.Committed = true;
        state.FileRemovals.clear();
        state.FolderRemoval.reset();
        SyncFolder(fs::path(state.Path).parent_path().string());
        return;
    }
    // After the swap the temporary name holds the old files: an interruption removes them.
    for (const std::string& name : old)
        state.Watch(name);
    std::string aside = state.Temporary;
    // Any nonzero result, not just ENOSYS, leads to the two renames below.
    int swapped = ExchangeFolders(state.Temporary, state.Path);
    if (swapped != 0) {
        // Where the system cannot swap two names: the old folder steps aside first.
        std::unique_ptr<TRemoveOnInterrupt> asideRemoval;
        aside = TemporaryPathBeside(state.Path);
        asideRemoval =
            std::make_unique<TRemoveOnInterrupt>(aside, TRemoveOnInterrupt::TKind::Folder);
        std::vector<std::unique_ptr<TRemoveOnInterrupt>> asideFiles;
        for (const std::string& name : old)
            asideFiles.push_back(
                std::make_unique<TRemoveOnInterrupt>((fs::path(aside) / name).string()));
        fs::rename(state.Path, aside, error);
        if (error)
            ThrowCannot("folder", state.Path, error.message());
        fs::rename(state.Temporary, state.Path, error);
        if (error) {
            std::error_code ignored;
            // Puts the old folder back under its name; the error thrown is still that of the
            // rename that failed.
            fs::rename(aside, state.Path, ignored);
            ThrowCannot("folder", state.Path, error.message());
        }
        state.Committed = true;
        for (const std::string& name : old)
            fs::remove(fs::path(aside) / name, error);
        fs::remove(aside, error);
    } else {
        // The new folder is already in place, so a failure to delete the old files is not thrown.
        state.Committed = true;
        for (const std::string& name : old)
            fs::remove(fs::path(state.Temporary) / name, error);
        // This removes a folder only when it is empty, so the old files have to go first.
        fs::remove(state.Temporary, error);
    }
    state.FileRemovals.clear();
    state.FolderRemoval.reset();
    SyncFolder(fs::path(state.Path).parent_path().string());
}

} // namespace varnik

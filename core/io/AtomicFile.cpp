#include "core/io/AtomicFile.h"

#include "core/base/Errors.h"
#include "core/io/SystemFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

namespace varnik {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& reason) {
    throw FileError("Cannot create file \"" + path + "\". " + reason);
}

std::string ErrnoReason(int error) {
    return std::generic_category().message(error);
}

fs::path TemporaryNameBeside(const fs::path& target) {
    std::random_device device;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string name = ".varnik-";
    std::uint64_t bits = (std::uint64_t{device()} << 32) | device();
    for (int i = 0; i < 12; ++i, bits >>= 4)
        name += digits[bits & 0xF];
    name += ".tmp";
    return target.parent_path() / name;
}

// The file a save really replaces: a symbolic link is followed to its final target, as an
// editor does, so the link itself stays.
fs::path FinalTarget(const std::string& path) {
    constexpr int MaxLinks = 40;
    fs::path target = path;
    for (int links = 0; links < MaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target;
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            ThrowCannotCreate(path, error.message());
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    ThrowCannotCreate(path, ErrnoReason(ELOOP));
}

// Refuses, before anything is written, a target that could not be replaced by a user
// allowed to write it: a folder, a FIFO, a device or a socket (replacing one with a
// regular file would break whatever uses it), or an existing file that is read-only to us.
void CheckTargetReplaceable(const std::string& path, const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status))
        ThrowCannotCreate(path, ErrnoReason(EISDIR));
    if (!fs::exists(status))
        return;
    if (!fs::is_regular_file(status))
        ThrowCannotCreate(path, "Not a regular file");
    // Opening for appending writes nothing and changes nothing.
    std::FILE* probe = std::fopen(target.string().c_str(), "ab");
    if (probe == nullptr)
        ThrowCannotCreate(path, ErrnoReason(errno));
    std::fclose(probe);
}

// Creates a new file that did not exist before ("x": never opens someone else's file). Its
// name is under the interrupt's care before the file exists, so no moment is left in which
// an interruption would leave it behind.
std::FILE* CreateTemporaryFile(const std::string& path, const fs::path& target, fs::path& temporary,
                               std::unique_ptr<TRemoveOnInterrupt>& removal) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const TInterruptStep step;
        temporary = TemporaryNameBeside(target);
        removal = std::make_unique<TRemoveOnInterrupt>(temporary.string());
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx"))
            return file;
        const int error = errno;
        removal.reset();
        if (error != EEXIST)
            ThrowCannotCreate(path, ErrnoReason(error));
    }
    ThrowCannotCreate(path, ErrnoReason(EEXIST));
}

} // namespace

struct TAtomicFile::TState {
    std::string Path;
    fs::path Target;
    fs::path Temporary;
    std::FILE* File = nullptr;
    std::unique_ptr<TRemoveOnInterrupt> RemoveOnInterrupt;
    int WriteError = 0;
    bool Committed = false;
};

TAtomicFile::TAtomicFile(const std::string& path) : state_(std::make_unique<TState>()) {
    state_->Path = path;
    state_->Target = FinalTarget(path);
    CheckTargetReplaceable(path, state_->Target);
    state_->File =
        CreateTemporaryFile(path, state_->Target, state_->Temporary, state_->RemoveOnInterrupt);
}

TAtomicFile::~TAtomicFile() {
    if (state_->Committed)
        return;
    if (state_->File != nullptr)
        std::fclose(state_->File);
    std::error_code ignored;
    fs::remove(state_->Temporary, ignored);
}

void TAtomicFile::Write(std::string_view text) {
    if (state_->WriteError != 0 || text.empty())
        return;
    if (std::fwrite(text.data(), 1, text.size(), state_->File) != text.size())
        state_->WriteError = errno ? errno : EIO;
}

void TAtomicFile::Commit() {
    TState& state = *state_;
    int error = state.WriteError;
    if (error == 0)
        error = SyncFile(state.File);
    const bool closed = std::fclose(state.File) == 0;
    state.File = nullptr;
    if (error == 0 && !closed)
        error = errno ? errno : EIO;
    if (error != 0)
        ThrowCannotCreate(state.Path, ErrnoReason(error));
    std::error_code ignored;
    // The new file keeps the old one's permissions, as an in-place write would.
    const fs::file_status old = fs::status(state.Target, ignored);
    if (fs::is_regular_file(old))
        fs::permissions(state.Temporary, old.permissions(), ignored);
    const TInterruptStep step;
    std::error_code renamed;
    fs::rename(state.Temporary, state.Target, renamed);
    if (renamed)
        ThrowCannotCreate(state.Path, renamed.message());
    state.Committed = true;
    state.RemoveOnInterrupt->Release();
    state.RemoveOnInterrupt.reset();
    SyncFolder(state.Target.parent_path().string());
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
    TAtomicFile file(path);
    file.Write(content);
    file.Commit();
}

void CheckFileReplaceable(const std::string& path) {
    CheckTargetReplaceable(path, FinalTarget(path));
}

std::string TemporaryPathBeside(const std::string& target) {
    return TemporaryNameBeside(target).string();
}

} // namespace varnik

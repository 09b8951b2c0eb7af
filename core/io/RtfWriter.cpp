#include "core/io/RtfWriter.h"

#include "core/base/Errors.h"
#include "core/base/IntegerText.h"
#include "core/base/Utf8.h"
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

// A fixed-pitch font, so the matrices and the alignment display keep their columns in a
// word processor; \fs20 is 10 points.
constexpr std::string_view DocumentStart =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
    "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
    "\\pard\\plain\\f0\\fs20\n";
constexpr std::string_view ParagraphEnd = "\\par\n";
constexpr std::string_view DocumentEnd = "}\n";

// \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows instead.
void AppendUnicodeUnit(std::string& rtf, char16_t unit) {
    rtf += "\\u";
    AppendInteger(rtf, static_cast<std::int16_t>(unit));
    rtf += '?';
}

void AppendHexByte(std::string& rtf, unsigned value) {
    constexpr std::string_view digits = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[(value >> 4) & 0xF];
    rtf += digits[value & 0xF];
}

void AppendCharacter(std::string& rtf, char32_t c) {
    if (c == '\t') {
        // The space ends the control word; a reader drops it.
        rtf += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
        rtf += '\\';
        rtf += static_cast<char>(c);
    } else if (c < 0x20) {
        AppendHexByte(rtf, static_cast<unsigned>(c));
    } else if (c < 0x80) {
        rtf += static_cast<char>(c);
    } else if (c < 0x10000) {
        AppendUnicodeUnit(rtf, static_cast<char16_t>(c));
    } else {
        const char32_t offset = c - 0x10000;
        AppendUnicodeUnit(rtf, static_cast<char16_t>(0xD800 + (offset >> 10)));
        AppendUnicodeUnit(rtf, static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
}

void AppendParagraph(std::string& rtf, std::string_view line) {
    while (!line.empty()) {
        const TDecodedCharacter character = DecodeCharacter(line);
        AppendCharacter(rtf, character.CodePoint);
        line.remove_prefix(character.Length);
    }
    rtf += ParagraphEnd;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& reason) {
    throw FileError("Cannot create file \"" + path + "\". " + reason);
}

std::string ErrnoReason(int error) {
    return std::generic_category().message(error);
}

// A short name of its own, so that a target name near the length limit still leaves room,
// and recognisably the program's, should a killed program leave it behind.
fs::path TemporaryNameBeside(const fs::path& target) {
    std::random_device device;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string name = ".varnik-notes-";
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

// Creates a new file that did not exist before ("x": never opens someone else's file).
std::FILE* CreateTemporaryFile(const std::string& path, const fs::path& target,
                               fs::path& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryNameBeside(target);
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    ThrowCannotCreate(path, ErrnoReason(errno));
}

} // namespace

std::string NotesToRtf(const std::vector<std::string>& lines) {
    std::size_t size = DocumentStart.size() + DocumentEnd.size();
    for (const std::string& line : lines)
        size += line.size() + ParagraphEnd.size();
    std::string rtf;
    rtf.reserve(size + size / 8);
    rtf += DocumentStart;
    for (const std::string& line : lines)
        AppendParagraph(rtf, line);
    rtf += DocumentEnd;
    return rtf;
}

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
    state_->File = CreateTemporaryFile(path, state_->Target, state_->Temporary);
    try {
        state_->RemoveOnInterrupt =
            std::make_unique<TRemoveOnInterrupt>(state_->Temporary.string());
    } catch (...) {
        std::fclose(state_->File);
        std::error_code ignored;
        fs::remove(state_->Temporary, ignored);
        throw;
    }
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

TRtfNotesFile::TRtfNotesFile(const std::string& path) : file_(path) {
    file_.Write(DocumentStart);
}

void TRtfNotesFile::AppendLine(std::string_view line) {
    paragraph_.clear();
    AppendParagraph(paragraph_, line);
    file_.Write(paragraph_);
}

void TRtfNotesFile::Commit() {
    file_.Write(DocumentEnd);
    file_.Commit();
}

} // namespace varnik

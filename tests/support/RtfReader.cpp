/*
 * Gets the lines of an RTF file by running unrtf as a child process and decoding what it prints.
 * ReadRtfLines has RunUnrtf write an output description, run the program and collect its output,
 * then cuts out the part between the body marks and gives it to TBodyDecoder. The description and
 * the decoder share the mark names, so a mark renamed or added on one side needs the same on the
 * other. Failures are reported through GoogleTest without an exception, so callers go on with
 * whatever lines came back.
 */
#include "tests/support/RtfReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace varnik::test {
namespace {

namespace fs = std::filesystem;

// Marks that no Notes line holds: "\x1e" name "\x1f".
const std::string MarkOpen = "\x1e";
// Each mark sign is one byte, and the decoder relies on that when it skips the opening one to
// reach the name.
const std::string MarkClose = "\x1f";

std::string Mark(const std::string& name) {
    return MarkOpen + name + MarkClose;
}

// unrtf's output description: each entry's name on a line, its text on the next line after
// a tab; "%" stands for the number of a \uN character. Everything not named prints nothing.
std::string OutputDescription() {
    // The comment entry opens a mark and leaves it open until comment_end, so the whole comment
    // text becomes the mark's name. Before the body it is cut away; inside the body the decoder
    // reports it as unexpected.
    const std::pair<const char*, std::string> entries[] = {
        {"comment_begin", MarkOpen + "comment"},
        {"comment_end", MarkClose},
        {"body_begin", Mark("body")},
        {"body_end", Mark("/body")},
        {"line_break", Mark("par")},
        {"forced_space", Mark("tab")},
        {"unisymbol_print", Mark("u%")},
        {"fontsize_begin", ""},
        {"fontsize_end", ""},
    };
    std::string text;
    for (const auto& [name, value] : entries)
        text += std::string(name) + "\n\t" + value + "\n";
    return text;
}

std::string RunUnrtf(const std::string& path) {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    const fs::path folder =
        fs::temp_directory_path() / ("varnik-unrtf-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the description is
    // complete on disk before unrtf starts.
    std::ofstream(folder / "varnik-lines.conf", std::ios::binary) << OutputDescription();
    const std::string command = std::string(VARNIK_UNRTF) + " -P '" + folder.string() +
                                "' -t varnik-lines '" + path + "' 2>/dev/null";
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    // Waits for the child to end, so the folder is removed only when unrtf no longer needs it. A
    // missing program also shows up here, as popen itself only starts the shell.
    const int status = ::pclose(pipe);
    fs::remove_all(folder);
    if (status != 0)
        ADD_FAILURE() << command << " failed with status " << status
                      << " (unrtf is installed by scripts/setup.sh)";
    return output;
}

// U+20AC, for example, takes the third branch and gives the bytes E2 82 AC. A lone surrogate half
// is written the same way in three bytes, so it stays visible in a comparison.
void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Turns the marked body back into lines. unrtf writes a tab as tab marks up to the next
// tab stop followed by a line end; it writes the two halves of a surrogate pair as two
// separate \uN characters.
class TBodyDecoder {
public:
    std::vector<std::string> Decode(const std::string& body) {
        std::size_t at = 0;
        while (at < body.size()) {
            if (body.compare(at, MarkOpen.size(), MarkOpen) != 0) {
                FlushUnit();
                line_ += body[at++];
                continue;
            }
            const std::size_t close = body.find(MarkClose, at);
            const std::string name = body.substr(at + 1, close - at - 1);
            at = close + MarkClose.size();
            if (name == "par") {
                FlushUnit();
                lines_.push_back(line_);
                line_.clear();
            } else if (name == "tab") {
                FlushUnit();
                // A run of tab marks up to one line end is one tab. Two tabs in a row arrive as
                // two such runs, each with its own line end, and so are read as two.
                while (body.compare(at, Mark("tab").size(), Mark("tab")) == 0)
                    at += Mark("tab").size();
                if (at < body.size() && body[at] == '\n')
                    ++at;
                line_ += '\t';
            } else if (name[0] == 'u') {
                // The mask brings a negative number into the 16-bit range: -10179 becomes 0xD83D.
                AddUnit(static_cast<char16_t>(std::stoi(name.substr(1)) & 0xFFFF));
            } else {
                ADD_FAILURE() << "unexpected mark " << name;
            }
        }
        FlushUnit();
        // Text after the last paragraph mark is kept with a note added, so that a comparison with
        // the expected lines fails visibly.
        if (!line_.empty())
            lines_.push_back(line_ + "<no paragraph mark>");
        return lines_;
    }

private:
    // Holds back a high half until the next unit is known. D83D then DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    void AddUnit(char16_t unit) {
        if (high_ != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(line_, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00));
            high_ = 0;
            return;
        }
        FlushUnit();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high_ = unit;
        else
            AppendUtf8(line_, unit);
    }
    void FlushUnit() {
        if (high_ != 0)
            AppendUtf8(line_, high_);
        high_ = 0;
    }

    std::vector<std::string> lines_;
    std::string line_;
    // 0 means that no half is waiting, which no surrogate value can be mistaken for.
    char16_t high_ = 0;
};

} // namespace

std::vector<std::string> ReadRtfLines(const std::string& path) {
    const std::string output = RunUnrtf(path);
    const std::size_t begin = output.find(Mark("body"));
    const std::size_t end = output.rfind(Mark("/body"));
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        ADD_FAILURE() << "unrtf gave no document body:\n" << output;
        return {};
    }
    const std::size_t start = begin + Mark("body").size();
    return TBodyDecoder().Decode(output.substr(start, end - start));
}

// Keeps a space only if the last character kept is not one: "a   b" becomes "a b". Tabs stay as
// they are.
std::string FoldSpaces(const std::string& text) {
    std::string folded;
    for (char c : text) {
        if (c != ' ' || folded.empty() || folded.back() != ' ')
            folded += c;
    }
    return folded;
}

} // namespace varnik::test

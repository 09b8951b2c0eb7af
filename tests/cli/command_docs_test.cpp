// The README and the man page are written by hand; the options of each command come from the
// command table. Each command's option list in the README and its section of the man page name
// exactly the options its table has: none missing, none left over from an older table.

#include "cli/CommandTable.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace varnik::cli {
namespace {

std::vector<std::string> Lines(const char* path) {
    const std::string text = testing_support::ReadText(path);
    EXPECT_FALSE(text.empty()) << path;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto at = std::sregex_iterator(text.begin(), text.end(), pattern);
         at != std::sregex_iterator(); ++at)
        found.insert("--" + std::regex_replace((*at)[1].str(), std::regex(R"(\\-)"), "-"));
    return found;
}

// The README's section of the command: from the heading that names it ("## varnik-cli" for
// the pair) to the next heading; its option list is the section's first indented block.
std::string ReadmeOptionList(const std::vector<std::string>& readme, const TCommand& command) {
    const std::string name = "varnik-cli " + std::string(command.Name);
    std::size_t at = 0;
    while (at < readme.size() &&
           !(readme[at].rfind('#', 0) == 0 &&
             (command.Name.empty() ? readme[at] == "## varnik-cli"
                                   : readme[at].find(name) != std::string::npos)))
        ++at;
    EXPECT_LT(at, readme.size()) << "no README heading for " << name;
    while (at < readme.size() && readme[at].rfind("    ", 0) != 0)
        ++at;
    std::string block;
    for (; at < readme.size() && readme[at].rfind("    ", 0) == 0; ++at)
        block += readme[at] + "\n";
    return block;
}

// The man page's section of the command (OPTIONS for the pair, else its name in capitals):
// the lines that follow a .TP, where each option is entered.
std::string ManPageEntries(const std::vector<std::string>& page, const TCommand& command) {
    std::string section = "OPTIONS";
    if (!command.Name.empty()) {
        section.clear();
        for (char c : command.Name)
            section += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::size_t at = 0;
    while (at < page.size() && page[at] != ".SH " + section)
        ++at;
    EXPECT_LT(at, page.size()) << "no man page section " << section;
    std::string entries;
    for (++at; at < page.size() && page[at].rfind(".SH", 0) != 0; ++at) {
        if (page[at - 1] == ".TP")
            entries += page[at] + "\n";
    }
    return entries;
}

std::set<std::string> TableOptions(const TCommand& command) {
    const std::vector<std::string> names = CommandOptionNames(command);
    return {names.begin(), names.end()};
}

// For every command: the options that document's part of it names (pattern's first group,
// roff's "\-" read as "-") are exactly the options of its table.
void ExpectEveryCommandDocumented(const std::vector<std::string>& document,
                                  const std::regex& pattern,
                                  std::string (*part)(const std::vector<std::string>&,
                                                      const TCommand&)) {
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE("varnik-cli " + std::string(command.Name));
        EXPECT_EQ(TableOptions(command), Matches(part(document, command), pattern));
    }
}

TEST(CommandDocs, ReadmeListsExactlyEachCommandsOptions) {
    ExpectEveryCommandDocumented(Lines(VARNIK_README), std::regex(R"(--([a-z]+(?:-[a-z]+)*))"),
                                 ReadmeOptionList);
}

TEST(CommandDocs, ManPageEntersExactlyEachCommandsOptions) {
    ExpectEveryCommandDocumented(Lines(VARNIK_CLI_MAN_PAGE),
                                 std::regex(R"(\\-\\-([a-z]+(?:\\-[a-z]+)*))"), ManPageEntries);
}

} // namespace
} // namespace varnik::cli

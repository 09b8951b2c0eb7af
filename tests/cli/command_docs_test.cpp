// The README and the man page are written by hand; the options of each command come from the
// command table. Each command's option list in the README and its section of the man page name
// exactly the options its table has: none missing, none left over from an older table.

#include "cli/CommandTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace varnik::cli {
namespace {

std::string ReadText(const char* path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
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

TEST(CommandDocs, ReadmeListsExactlyEachCommandsOptions) {
    const std::vector<std::string> readme = Lines(ReadText(VARNIK_README));
    const std::regex option(R"(--([a-z]+(?:-[a-z]+)*))");
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE("varnik-cli " + std::string(command.Name));
        EXPECT_EQ(TableOptions(command), Matches(ReadmeOptionList(readme, command), option));
    }
}

TEST(CommandDocs, ManPageEntersExactlyEachCommandsOptions) {
    const std::vector<std::string> page = Lines(ReadText(VARNIK_CLI_MAN_PAGE));
    const std::regex option(R"(\\-\\-([a-z]+(?:\\-[a-z]+)*))");
    for (const TCommand& command : Commands()) {
        SCOPED_TRACE("varnik-cli " + std::string(command.Name));
        EXPECT_EQ(TableOptions(command), Matches(ManPageEntries(page, command), option));
    }
}

} // namespace
} // namespace varnik::cli

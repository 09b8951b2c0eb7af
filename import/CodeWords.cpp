/*
 * Turns codes into words of letters, digits, a few marks and non-ASCII bytes, keeping distinct
 * codes apart. Word replaces each other byte with one "_", and MakeCodeWords then numbers a word
 * that an earlier code has taken.
 */
#include "import/CodeWords.h"

#include <set>
#include <string_view>

namespace varnik::sources {
namespace {

bool Kept(unsigned char c) {
    if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return std::string_view("_-.+:=!?#@&|~^$'").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

std::string Word(const std::string& code) {
    std::string word;
    for (const char c : code)
        word += Kept(static_cast<unsigned char>(c)) ? c : '_';
    return word.empty() ? "_" : word;
}

} // namespace

TCodeWords MakeCodeWords(const std::vector<std::string>& codes) {
    TCodeWords words;
    std::set<std::string> taken;
    for (const std::string& code : codes) {
        if (words.WordOf.count(code) != 0)
            continue;
        const std::string base = Word(code);
        // Numbers go up from 2 until the word is free: "a b", "a/b" and "a_b_2" give "a_b",
        // "a_b_2" and "a_b_2_2", so the order of the codes decides which one keeps the plain word.
        std::string word = base;
        for (int n = 2; taken.count(word) != 0; ++n)
            word = base + "_" + std::to_string(n);
        taken.insert(word);
        words.WordOf.emplace(code, word);
        words.Words.push_back(word);
    }
    return words;
}

std::string FirstCharacter(const std::string& word) {
    if (word.empty())
        return {};
    const unsigned char lead = static_cast<unsigned char>(word[0]);
    std::size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return word.substr(0, length);
}

} // namespace varnik::sources

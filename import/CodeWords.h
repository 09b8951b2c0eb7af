#pragma once
// Codes as words an event file can carry: the characters the format gives a meaning to
// (blanks, "%", brackets, ";", "/", ",", "<", ">", "*") and other punctuation become "_",
// so every code reads back as one token of its own.

#include <map>
#include <string>
#include <vector>

namespace varnik::sources {

struct TCodeWords {
    std::map<std::string, std::string> WordOf; // source code -> word in the files
    std::vector<std::string> Words;            // the words, in the order of the codes given
};

// Distinct codes give distinct words: a word taken already gets "_2", "_3", ...
TCodeWords MakeCodeWords(const std::vector<std::string>& codes);

// The first character (a whole UTF-8 sequence) of a word: its default abbreviation.
std::string FirstCharacter(const std::string& word);

} // namespace varnik::sources

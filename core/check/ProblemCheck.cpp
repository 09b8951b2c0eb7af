/*
 * Checks event files and gathers what is wrong with them in one report, instead of stopping at the
 * first refusal. The constructor opens every file, which leaves the declared codes in the shared
 * reader state and the places of the declarations with the file's own record. Run then goes
 * through the checks in a fixed order, and files that were not accepted get only the report on
 * their first word. Code lists and session structure are compared only when there are exactly two
 * files and both were accepted. The structure comparison needs the sessions that the pass over the
 * data parts has stored before it.
 */
#include "core/check/ProblemCheck.h"

#include "core/base/CodeSort.h"
#include "core/base/LowerAscii.h"
#include "core/check/CodeMatch.h"
#include "core/check/DataPartProblems.h"
#include "core/check/ProblemList.h"
#include "core/input/EventFile.h"
#include "core/state/AnalysisState.h"

#include <map>

namespace varnik {
namespace {

// A file has two numbers that must not be mixed up: Listed goes to the problem list for names,
// line texts and places, F to the reader state for the declared codes and the data part. Sessions
// stays empty until Run has read the data part.
struct TFileUnderCheck {
    int Listed = 0; // the file's number in the problem list
    int F = 1;      // the reader's file number
    bool IsEventFile = false;
    TDeclarationPlaces Places;
    std::vector<TSessionShape> Sessions;
};

std::string Segments(int n) {
    return std::to_string(n) + (n == 1 ? " segment" : " segments");
}

std::string Times(int n) {
    if (n == 1)
        return "once";
    if (n == 2)
        return "twice";
    return std::to_string(n) + " times";
}

class TPairCheck {
public:
    TPairCheck(std::vector<TNamedLines> files, std::size_t keptPerKind) : problems_(keptPerKind) {
        for (TNamedLines& named : files) {
            TFileUnderCheck file;
            file.F = static_cast<int>(files_.size()) + 1;
            // Both the reader and the problem list need the lines, the latter to quote them and to
            // name places. The copy has to be taken before the original is moved into the list on
            // the next line.
            TLineList lines = named.Lines;
            file.Listed = problems_.AddFile(std::move(named.Name), std::move(named.Lines));
            file.IsEventFile =
                OpenEventFile(state_, file.F, std::move(lines), file.Places).Accepted();
            files_.push_back(std::move(file));
        }
    }

    TProblemReport Run();

private:
    const std::vector<std::string>& Codes(const TFileUnderCheck& file) const {
        return state_.CodeLists[file.F];
    }
    // Where a declared code stands: past the "(" the reader removed from its word.
    TTextPlace CodePlace(const TFileUnderCheck& file, std::size_t index);
    void CheckEventType(const TFileUnderCheck& file);
    void CheckDeclarations(const TFileUnderCheck& file);
    void CheckCodeLists(const TFileUnderCheck& file, const TFileUnderCheck& other);
    void ReportCodesOnlyHere(const TFileUnderCheck& file, const TFileUnderCheck& other);
    void CheckCodeCount(const TFileUnderCheck& file);
    void CheckStructure(const TFileUnderCheck& first, const TFileUnderCheck& second);
    void CheckEmptyCodes(const TFileUnderCheck& file);
    void Report(const TFileUnderCheck& file, TTextPlace place, TProblemKind kind,
                const std::string& message, int session = 0) {
        if (problems_.Wants(kind))
            problems_.Add(file.Listed, place, kind, message, session);
    }

    TAnalysisState state_;
    TProblemList problems_;
    std::vector<TFileUnderCheck> files_;
};

// The order of the reports follows the order in which opening the pair meets its refusals,
// so the first error is the reason behind the first message.
TProblemReport TPairCheck::Run() {
    for (const TFileUnderCheck& file : files_)
        CheckEventType(file);
    // A single file, or a pair with one file refused, still gets its own checks; only the
    // comparisons between files are skipped.
    const bool pair = files_.size() == 2 && files_[0].IsEventFile && files_[1].IsEventFile;
    // This step yields only warnings, so running it before the code lists are compared does not
    // change which error comes first.
    for (const TFileUnderCheck& file : files_) {
        if (file.IsEventFile)
            CheckDeclarations(file);
    }
    if (pair)
        CheckCodeLists(files_[0], files_[1]);
    for (const TFileUnderCheck& file : files_) {
        if (file.IsEventFile)
            CheckCodeCount(file);
    }
    // Not const like the other loops, because the sessions are stored in the file's record for
    // CheckStructure.
    for (TFileUnderCheck& file : files_) {
        if (file.IsEventFile)
            file.Sessions = CheckDataPart(state_, file.F, file.Places, problems_, file.Listed);
    }
    if (pair)
        CheckStructure(files_[0], files_[1]);
    // Opening accepts an empty code; the run meets it when it takes the abbreviations.
    for (const TFileUnderCheck& file : files_) {
        if (file.IsEventFile)
            CheckEmptyCodes(file);
    }
    return problems_.Finish();
}

TTextPlace TPairCheck::CodePlace(const TFileUnderCheck& file, std::size_t index) {
    TTextPlace place = file.Places.Codes[index];
    const std::string_view line = problems_.LineText(file.Listed, place.Line);
    const std::string& code = Codes(file)[index];
    // For a word "(Grom" whose code is "Grom" the place moves one byte on, to the G. It stays on
    // the word's start when the code is empty or itself begins with "(".
    if (place.Offset < line.size() && line[place.Offset] == '(' && !code.empty() &&
        code.front() != '(')
        ++place.Offset;
    return place;
}

void TPairCheck::CheckEventType(const TFileUnderCheck& file) {
    if (file.IsEventFile)
        return;
    const TTextPlace place = file.Places.EventType;
    // An unknown place means that opening found no word at all, so there is no line to quote from.
    if (!place.Known()) {
        Report(file, place, TProblemKind::NotEventFile, "not an Event file: it holds no words");
        return;
    }
    std::string_view word = problems_.LineText(file.Listed, place.Line).substr(place.Offset);
    // Keeps the text up to the next blank; without one, find returns npos and the rest of the line
    // is taken. Quoted shortens a very long word.
    word = word.substr(0, word.find(' '));
    Report(file, place, TProblemKind::NotEventFile,
           "not an Event file: its first word is " + Quoted(word) +
               ", not the Event type (a word beginning with E)");
}

// Gives warnings about codes that are accepted as written. One code can draw several of them,
// since the tests do not exclude each other.
void TPairCheck::CheckDeclarations(const TFileUnderCheck& file) {
    const std::vector<std::string>& codes = Codes(file);
    std::map<std::string, std::size_t> firstOfFolded;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        const TTextPlace place = CodePlace(file, i);
        if (code.empty())
            continue; // an error of the run, reported where the run meets it
        // The comparison is exact, so "All" is not reported here.
        if (code == "all" || code == "-") {
            Report(file, place, TProblemKind::ReportRowName,
                   "the code " + Quoted(code) + " has the name the report gives " +
                       (code == "all" ? "the row over all codes" : "the nil code") +
                       ": its rows in the report and the study table are ambiguous");
        }
        if (code.back() == ')' || code.back() == ';') {
            Report(file, place, TProblemKind::DeclaredCodeEnding,
                   "the code " + Quoted(code) + " is declared with its final '" + code.back() +
                       "'");
        }
        // emplace leaves an existing entry alone, so each later spelling is compared with the
        // first one declared. After "Grom", "grom" is reported, but a second "Grom" is not,
        // because the spellings are equal.
        const auto [first, isNew] = firstOfFolded.emplace(LowerAscii(code), i);
        if (!isNew && codes[first->second] != code) {
            Report(file, place, TProblemKind::CaseVariantCode,
                   "the code " + Quoted(code) + " differs from " + Quoted(codes[first->second]) +
                       ", declared at " +
                       problems_.PlaceText(file.Listed, CodePlace(file, first->second)) +
                       ", only in letter case");
        }
    }
}

void TPairCheck::CheckEmptyCodes(const TFileUnderCheck& file) {
    const std::vector<std::string>& codes = Codes(file);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i].empty())
            continue;
        // With an empty code CodePlace does not step past a "(", so the place reported is that of
        // the word itself.
        Report(file, CodePlace(file, i), TProblemKind::EmptyDeclaredCode,
               "an empty code is declared (a '(', ')' or ';' stands apart from the codes): it has "
               "no abbreviation, so the run stops with Range check error.");
    }
}

void TPairCheck::CheckCodeLists(const TFileUnderCheck& file, const TFileUnderCheck& other) {
    // Works on copies, so the state's lists stay in declared order; the indexes into them must go
    // on matching those of Places.Codes.
    std::vector<std::string> sorted1 = Codes(file);
    std::vector<std::string> sorted2 = Codes(other);
    if (SortedCodeListsMatch(sorted1, sorted2, UserCollationLocale()))
        return;
    // Called in both directions, because each call looks only for declarations that its first file
    // has in excess.
    ReportCodesOnlyHere(file, other);
    ReportCodesOnlyHere(other, file);
}

// Each declaration of file that other does not match, as many times as other declares it.
void TPairCheck::ReportCodesOnlyHere(const TFileUnderCheck& file, const TFileUnderCheck& other) {
    std::map<std::string, int> there;
    for (const std::string& code : Codes(other))
        ++there[code];
    // Totals are counted before the reporting loop, since the message for an early surplus
    // declaration already gives the full number.
    std::map<std::string, int> here;
    for (const std::string& code : Codes(file))
        ++here[code];
    std::map<std::string, int> seen;
    const std::vector<std::string>& codes = Codes(file);
    const std::string& otherName = problems_.FileName(other.Listed);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        // The count test keeps the lookup from adding an entry for a code the other file lacks.
        const int thereCount = there.count(code) != 0 ? there[code] : 0;
        // The first thereCount declarations are taken as matched and only the surplus is reported.
        // With "A" three times here and once there, the second and third are reported, each saying
        // "3 times here but once"; the call in the other direction reports nothing for "A".
        if (++seen[code] <= thereCount)
            continue;
        Report(file, CodePlace(file, i), TProblemKind::CodeListsDiffer,
               thereCount == 0 ? Quoted(code) + " is declared here but not in " + otherName
                               : Quoted(code) + " is declared " + Times(here[code]) + " here but " +
                                     Times(thereCount) + " in " + otherName);
    }
}

void TPairCheck::CheckCodeCount(const TFileUnderCheck& file) {
    const std::vector<std::string>& codes = Codes(file);
    if (codes.size() <= static_cast<std::size_t>(MaxCodes))
        return;
    // Index MaxCodes is the first code past the limit, and the test above ensures it exists. One
    // report covers all the surplus: with a limit of 25 and 27 codes, it stands at index 25 and
    // says "the 26th of 27".
    Report(file, CodePlace(file, MaxCodes), TProblemKind::TooManyCodes,
           "more than " + std::to_string(MaxCodes) + " codes declared: " + Quoted(codes[MaxCodes]) +
               " is the " + std::to_string(MaxCodes + 1) + "th of " + std::to_string(codes.size()));
}

// Takes a 0-based index and shows it 1-based: index 2 with the label "<x>" gives "session 3 <x>".
std::string SessionName(std::size_t index, const TSessionShape& session) {
    std::string name = "session " + std::to_string(index + 1);
    if (!session.Label.empty()) {
        name += ' ';
        name += Printable(session.Label);
    }
    return name;
}

// Only the first difference: after it the sessions of the two files no longer correspond.
void TPairCheck::CheckStructure(const TFileUnderCheck& first, const TFileUnderCheck& second) {
    const std::vector<TSessionShape>& sessions1 = first.Sessions;
    const std::vector<TSessionShape>& sessions2 = second.Sessions;
    const std::size_t common = std::min(sessions1.size(), sessions2.size());
    for (std::size_t i = 0; i < common; ++i) {
        const TSessionShape& one = sessions1[i];
        const TSessionShape& two = sessions2[i];
        if (one.Segments == two.Segments)
            continue;
        // The report stands in the second file and names the matching place in the first. For
        // segment counts 2, 3 against 2, 4 it is given at index 1, as session 2 with "4 segments
        // here but 3".
        Report(second, two.Start, TProblemKind::SegmentCountDiffers,
               SessionName(i, two) + " has " + Segments(two.Segments) + " here but " +
                   std::to_string(one.Segments) + " in " + problems_.FileName(first.Listed) +
                   ", where " + SessionName(i, one) + " starts at " +
                   problems_.PlaceText(first.Listed, one.Start),
               static_cast<int>(i) + 1);
        return;
    }
    if (sessions1.size() == sessions2.size())
        return;
    const bool firstLonger = sessions1.size() > sessions2.size();
    const TFileUnderCheck& longer = firstLonger ? first : second;
    const TFileUnderCheck& shorter = firstLonger ? second : first;
    const std::vector<TSessionShape>& more = firstLonger ? sessions1 : sessions2;
    // All common sessions agree by now and the sizes differ, so index common exists in the longer
    // list. With 3 and 5 sessions the report points to the start of the fourth, the first one
    // without a counterpart.
    Report(longer, more[common].Start, TProblemKind::SessionCountDiffers,
           "this file has " + std::to_string(more.size()) + " sessions but " +
               problems_.FileName(shorter.Listed) + " has " + std::to_string(common) + ": " +
               SessionName(common, more[common]) + " starts here",
           static_cast<int>(common) + 1);
}

} // namespace

// Each call builds a new TPairCheck and runs it once, so no reader state or problem carries over
// from one call to the next.
TProblemReport CheckEventFiles(std::vector<TNamedLines> files, std::size_t keptPerKind) {
    TPairCheck check(std::move(files), keptPerKind);
    return check.Run();
}

} // namespace varnik

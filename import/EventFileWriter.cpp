#include "import/EventFileWriter.h"

#include "core/base/Errors.h"
#include "core/io/AtomicFolder.h"
#include "import/CodeWords.h"
#include "import/SourceRead.h"
#include "import/TimeText.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace varnik::sources {
namespace {

TImportProblem Error(std::string file, std::string message) {
    return {std::move(file), 0, {}, TSeverity::Error, std::move(message)};
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The codes the events use, in the study's order of codes and then in order of use.
std::vector<std::string> UsedCodes(const std::vector<TTimedStudy>& views) {
    std::set<std::string> used;
    std::vector<std::string> inOrder;
    for (const TTimedStudy& study : views) {
        for (const TTimedSession& session : study.Sessions) {
            for (const auto& events : session.Events) {
                for (const TTimedEvent& event : events) {
                    if (used.insert(event.Code).second)
                        inOrder.push_back(event.Code);
                }
            }
        }
    }
    std::vector<std::string> codes;
    for (const std::string& code : views.front().Codes) {
        if (used.count(code) != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    for (const std::string& code : inOrder)
        AddCode(codes, code);
    return codes;
}

// Codes whose words begin with one character: the default abbreviations would collide.
void SharedFirstLetters(const std::vector<std::string>& words,
                        std::vector<TImportProblem>& problems) {
    // "play" and "pause" both fall under "p" and give one warning. Being a warning, it does not
    // stop the files from being written.
    std::map<std::string, std::vector<std::string>> byFirst;
    for (const std::string& word : words)
        byFirst[FirstCharacter(word)].push_back(word);
    for (const auto& [first, shared] : byFirst) {
        if (shared.size() < 2)
            continue;
        problems.push_back({{},
                            0,
                            {},
                            TSeverity::Warning,
                            "the codes " + Listed(shared) + " share the first letter " +
                                InQuotes(first) +
                                ", so their default abbreviations collide; give them "
                                "abbreviations of their own before the run"});
    }
}

// A session's name as a file name: letters, digits and "-_.+" kept, others "_".
std::string FileStem(const std::string& name) {
    // Works byte by byte, so a letter of two UTF-8 bytes becomes "__".
    std::string stem;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool kept = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                          (u >= 'a' && u <= 'z') || c == '-' || c == '_' || c == '.' || c == '+';
        stem += kept ? c : '_';
    }
    // Avoids an empty name, a hidden file and the special names "." and "..": ".x" becomes
    // "session.x".
    if (stem.empty() || stem.front() == '.')
        stem.insert(0, "session");
    return stem;
}

// Text for a comment or a label: what would end either is replaced.
std::string Plain(const std::string& text) {
    std::string plain;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        plain += (u < 0x20 || c == '%' || c == '<' || c == '>') ? '_' : c;
    }
    return plain;
}

// A session's name as its label's text. The reader looks at the label's first word, and at
// the word after it, before it knows a label: the first must not end as a segment or a
// session does (";", "/") and the second must not begin with ";", or the reader takes them
// for that end and not for a label.
std::string LabelText(const std::string& name) {
    std::string text = Plain(name);
    const std::size_t firstEnd = std::min(text.find(' '), text.size());
    if (firstEnd > 0 && (text[firstEnd - 1] == ';' || text[firstEnd - 1] == '/'))
        text[firstEnd - 1] = '_';
    const std::size_t second = text.find_first_not_of(' ', firstEnd);
    if (second != std::string::npos && text[second] == ';')
        text[second] = '_';
    return text;
}

std::string TimeGroupText(const TTimedEvent& event) {
    std::string text = SecondsText(event.Onset);
    if (event.Offset) {
        text += '-'; // apart: g++ 12 warns falsely on "-" + a string temporary
        text += SecondsText(*event.Offset);
    }
    return text;
}

// A field with a comma, a quote or a line break is put in quotes and its own quotes are doubled,
// so a"b is written as "a""b". Other fields go out unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string SourcesOf(const std::vector<const TTimedSession*>& views) {
    std::vector<std::string> files;
    for (const TTimedSession* session : views) {
        for (const auto& events : session->Events) {
            if (!events.empty())
                AddCode(files, events.front().Origin.File);
        }
    }
    std::string text;
    for (const std::string& file : files)
        text += (text.empty() ? "" : " + ") + file;
    return text;
}

// The longest file name the systems we run on allow, in bytes.
constexpr std::size_t MaxFileName = 255;

// A file name too long is found in the plan, before anything is written.
void CheckFileName(const TTimedSession& session, const std::string& name,
                   std::vector<TImportProblem>& problems) {
    if (name.size() <= MaxFileName)
        return;
    problems.push_back(Error({}, "session " + InQuotes(session.Name) + ": its file name is " +
                                     std::to_string(name.size()) + " bytes long, more than the " +
                                     std::to_string(MaxFileName) +
                                     " a file name may have; shorten the session's name"));
}

// The folder as one name, so that the replacement beside it is made in its parent:
// "out/" and "out/." name the folder out, and a link to a folder names the folder it
// leads to (the link stays), as a file written through a link replaces the link's target.
fs::path FolderPath(const std::string& dir) {
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::absolute(dir), error);
    if (error)
        folder = fs::absolute(dir).lexically_normal();
    return folder.has_filename() ? folder : folder.parent_path();
}

// The folder is replaced whole, so what it holds must be an earlier import (or nothing):
// other files would go with it.
void CheckFolderReplaceable(const std::string& dir, const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error) || fs::exists(folder / "manifest.csv", error) ||
        fs::is_empty(folder, error))
        return;
    throw FileError("Cannot create folder \"" + dir +
                    "\". It holds files but no earlier import (no manifest.csv), which writing "
                    "the import in its place would remove");
}

// A session of k observers as the writer sees it: through views, pairs of its observers, the
// first holding observers 1 and 2, each further one observer 1 and the next; every view is
// cut with the whole team's events, so that all files share their segments. A pair's session
// is its only view.
struct TObserverFile {
    std::size_t View;
    int Place; // 0 or 1 in the view's session
};

std::vector<TObserverFile> ObserverFiles(std::size_t views) {
    std::vector<TObserverFile> files = {{0, 0}, {0, 1}};
    for (std::size_t v = 1; v < views; ++v)
        files.push_back({v, 1});
    return files;
}

struct TPlannedSession {
    std::vector<const TTimedSession*> Views;
    std::vector<std::vector<TSegmentCut>> Cuts; // one per view
    std::string Stem;
};

std::string ProblemKey(const TImportProblem& problem) {
    return ImportProblemLine(problem);
}

// The further views' cuts repeat the first observer's problems: each is told once.
void AddNewProblems(const std::vector<TImportProblem>& found,
                    std::vector<TImportProblem>& problems) {
    for (const TImportProblem& problem : found) {
        const bool told =
            std::any_of(problems.begin(), problems.end(), [&](const TImportProblem& p) {
                return ProblemKey(p) == ProblemKey(problem);
            });
        if (!told)
            problems.push_back(problem);
    }
}

std::string NumberedColumns(const std::string& stem, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t n = from; n <= to; ++n)
        text += "," + stem + std::to_string(n);
    return text;
}

} // namespace

bool TWriteResult::HasErrors() const {
    return std::any_of(Problems.begin(), Problems.end(), [](const TImportProblem& problem) {
        return problem.Severity == TSeverity::Error;
    });
}

std::string EventFileText(const TTimedSession& session, int observer,
                          const std::vector<TSegmentCut>& cuts,
                          const std::vector<std::string>& declared,
                          const std::map<std::string, std::string>& wordOf) {
    const int o = observer;
    std::string text = "% Imported: session " + Plain(session.Name) + ", observer " +
                       Plain(session.ObserverNames[o]) + "\n";
    text += "% After each event its time in seconds, ( onset ) or ( onset-offset ); after a "
            "segment's last event it follows the ';' in a comment\n";
    std::string list;
    for (const std::string& word : declared)
        list += (list.empty() ? "" : " ") + word;
    text += "Event (" + list + ") ;\n";
    // A label's first event is returned without a look at its own ending, so a segment of
    // one event right after the label would lose its end: then the name goes in a comment.
    const bool labelFits = cuts.size() == 1 || cuts.front().Events[o].size() > 1;
    if (labelFits)
        text += "<" + LabelText(session.Name) + ">\n";
    else
        text += "% session " + Plain(session.Name) + "\n";
    for (std::size_t s = 0; s < cuts.size(); ++s) {
        const auto& events = cuts[s].Events[o];
        const bool lastSegment = s + 1 == cuts.size();
        std::string line;
        for (std::size_t e = 0; e < events.size(); ++e) {
            const TTimedEvent& event = *events[e];
            line += (e == 0 ? "" : " ") + wordOf.at(event.Code);
            if (e + 1 < events.size() || lastSegment)
                line += " ( " + TimeGroupText(event) + " )";
            else
                line += " ; %( " + TimeGroupText(event) + " )%";
        }
        if (lastSegment)
            line += " /";
        text += line + "\n";
    }
    return text;
}

std::string TimedManifestText(const std::string& id, const TImportedSources& imported, bool team) {
    const TImportSelectors& selectors = imported.Selectors;
    const auto nth = [](const std::vector<std::string>& values, std::size_t n) {
        return n < values.size() ? CsvField(values[n]) : std::string();
    };
    std::vector<std::string> sources;
    for (const std::string& source : imported.Sources)
        sources.push_back(fs::absolute(fs::path(source)).lexically_normal().string());
    std::string text = "id,source,source2,observation1,observation2,pair_by,subject,"
                       "state_events,with_modifiers,tier1,tier2,observer1,observer2\n";
    text += CsvField(id) + "," + nth(sources, 0) + "," + nth(sources, 1) + "," +
            nth(selectors.Observations, 0) + "," + nth(selectors.Observations, 1) + "," +
            (selectors.PairBy == TPairBy::Media ? "media" : "") + "," +
            CsvField(selectors.Subject) + "," +
            (selectors.StateEvents == TStateEvents::StartStop ? "start-stop" : "start") + "," +
            (selectors.WithModifiers ? "yes" : "no") + "," + nth(selectors.Tiers, 0) + "," +
            nth(selectors.Tiers, 1) + "," + nth(selectors.Observers, 0) + "," +
            nth(selectors.Observers, 1) + "\n";
    if (!team)
        return text;
    // A team's row: the column team, and the selectors named beyond two.
    std::string header = text.substr(0, text.find('\n')) + ",team";
    std::string row = text.substr(text.find('\n') + 1);
    row.pop_back();
    row += ",yes";
    for (const auto& [stem, values] :
         {std::pair{"observation", &selectors.Observations}, std::pair{"tier", &selectors.Tiers},
          std::pair{"observer", &selectors.Observers}}) {
        if (values->size() <= 2)
            continue;
        header += NumberedColumns(stem, 3, values->size());
        for (std::size_t n = 2; n < values->size(); ++n)
            row += "," + nth(*values, n);
    }
    return header + "\n" + row + "\n";
}

namespace {

TWriteResult WriteViews(const std::vector<TTimedStudy>& views, const TSegmentBy& by,
                        const std::string& dir, const std::optional<TImportedSources>& imported) {
    TWriteResult result;
    const std::vector<TObserverFile> observerFiles = ObserverFiles(views.size());
    result.Observers = observerFiles.size();
    const std::vector<std::string> codes = UsedCodes(views);
    if (codes.size() > MaxDeclaredCodes)
        result.Problems.push_back(Error(
            {}, "the sessions use " + std::to_string(codes.size()) + " codes, more than the " +
                    std::to_string(MaxDeclaredCodes) + " an event file can declare: " +
                    Listed(codes) + "; import fewer sessions or merge codes at the source"));
    if (by.Kind == TSegmentBy::TKind::Code &&
        std::find(codes.begin(), codes.end(), by.Code) == codes.end())
        result.Problems.push_back(Error({}, "no event has the boundary code " + InQuotes(by.Code) +
                                                " (the codes are " + Listed(codes) + ")"));
    if (views.front().Sessions.empty())
        result.Problems.push_back(Error({}, "the sources hold no session to write"));
    const TCodeWords words = MakeCodeWords(codes);
    std::vector<std::string> declared = words.Words;
    std::sort(declared.begin(), declared.end());
    if (codes.size() <= MaxDeclaredCodes)
        SharedFirstLetters(declared, result.Problems);

    std::vector<TPlannedSession> plan;
    std::set<std::string> stems;
    for (std::size_t s = 0; s < views.front().Sessions.size(); ++s) {
        const TTimedSession& session = views.front().Sessions[s];
        TPlannedSession planned;
        for (const TTimedStudy& view : views)
            planned.Views.push_back(&view.Sessions[s]);
        const bool lacking =
            std::any_of(observerFiles.begin(), observerFiles.end(), [&](const TObserverFile& file) {
                return planned.Views[file.View]->Events[file.Place].empty();
            });
        if (lacking) {
            result.Problems.push_back(
                Error({}, "session " + InQuotes(session.Name) + " lacks one observer's events"));
            continue;
        }
        std::vector<const std::vector<TTimedEvent>*> team;
        for (const TObserverFile& file : observerFiles)
            team.push_back(&planned.Views[file.View]->Events[file.Place]);
        if (views.size() == 1)
            team.clear(); // a pair is cut as a pair
        planned.Cuts.push_back(CutSession(session, by, result.Problems, team));
        for (std::size_t v = 1; v < views.size(); ++v) {
            std::vector<TImportProblem> found;
            planned.Cuts.push_back(CutSession(*planned.Views[v], by, found, team));
            AddNewProblems(found, result.Problems);
        }
        std::string stem = FileStem(session.Name);
        for (int n = 2; !stems.insert(stem).second; ++n)
            stem = FileStem(session.Name) + "-" + std::to_string(n);
        planned.Stem = stem;
        CheckFileName(session, stem + ".1.qvf", result.Problems);
        plan.push_back(std::move(planned));
    }
    if (result.HasErrors())
        return result;

    // Written as one unit: the pairs, codes.csv and the manifest appear together in place of
    // an earlier import, or not at all.
    const fs::path folder = FolderPath(dir);
    CheckFolderReplaceable(dir, folder);
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (error)
        throw FileError("Cannot create folder \"" + folder.parent_path().string() + "\". " +
                        error.message());
    TAtomicFolder written(folder.string());
    // A cut session's segments depend on the cut: the column says so in batch's table.
    const bool cut = by.Kind != TSegmentBy::TKind::Whole;
    const std::size_t k = observerFiles.size();
    std::string manifest = "id" + NumberedColumns("file", 1, k) +
                           NumberedColumns("observer", 1, k) + ",source" +
                           (cut ? ",segment_by\n" : "\n");
    for (const TPlannedSession& planned : plan) {
        TWrittenPair pair{planned.Stem, planned.Stem + ".1.qvf", planned.Stem + ".2.qvf"};
        std::string files, observers;
        for (std::size_t o = 0; o < k; ++o) {
            const TObserverFile& at = observerFiles[o];
            const TTimedSession& view = *planned.Views[at.View];
            const std::string file = planned.Stem + "." + std::to_string(o + 1) + ".qvf";
            written.WriteFile(
                file, EventFileText(view, at.Place, planned.Cuts[at.View], declared, words.WordOf));
            files += "," + CsvField(file);
            observers += "," + CsvField(view.ObserverNames[static_cast<std::size_t>(at.Place)]);
        }
        manifest += CsvField(pair.Id) + files + observers + "," +
                    CsvField(SourcesOf(planned.Views)) +
                    (cut ? "," + CsvField(by.Text) : std::string()) + "\n";
        result.Pairs.push_back(std::move(pair));
    }
    std::string codeTable = "code,word\n";
    for (const std::string& code : codes)
        codeTable += CsvField(code) + "," + CsvField(words.WordOf.at(code)) + "\n";
    written.WriteFile("codes.csv", codeTable);
    written.WriteFile("manifest.csv", manifest);
    if (imported && !imported->Sources.empty() &&
        imported->Sources.size() <= MaxTimedManifestSources) {
        // Its id is the first source's name, whatever the folder is called.
        const std::string id = fs::path(imported->Sources.front()).stem().string();
        written.WriteFile("timed-manifest.csv", TimedManifestText(id, *imported, k > 2));
        result.TimedManifest = true;
    }
    written.Commit();
    return result;
}

} // namespace

TWriteResult WriteEventFiles(const TTimedStudy& study, const TSegmentBy& by, const std::string& dir,
                             const std::optional<TImportedSources>& imported) {
    return WriteViews({study}, by, dir, imported);
}

TWriteResult WriteTeamEventFiles(const TTimedTeamStudy& team, const TSegmentBy& by,
                                 const std::string& dir,
                                 const std::optional<TImportedSources>& imported) {
    std::vector<TTimedStudy> views;
    for (std::size_t o = 1; o < team.Observers.size(); ++o) {
        views.push_back(PairStudyOf(team, 0, o));
        // Each file is named after the team's session, not after one pair of it.
        for (std::size_t s = 0; s < team.Sessions.size(); ++s)
            views.back().Sessions[s].Name = team.Sessions[s].Name;
    }
    return WriteViews(views, by, dir, imported);
}

} // namespace varnik::sources

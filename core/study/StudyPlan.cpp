/*
 * Builds the list of pairs a study runs, either from a CSV manifest or by matching file names in
 * two folders. ReadManifest finds its columns once from the header, then checks and converts the
 * records in order, and stops at the first fault with a StudyError that gives path and line.
 * PairDirectories goes on where a file lacks its partner and keeps the name as a pair with
 * Unpaired set. On both ways an id that cannot name a report folder is only noted in the pair.
 */
#include "core/study/StudyPlan.h"

#include "core/io/WholeFile.h"

#include "core/base/Errors.h"
#include "core/io/CsvReader.h"
#include "core/study/StudyRow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace varnik {
namespace {

const char* const NeededColumns = "id, file1 and file2";
const char* const NeededTimedColumns = "id and source";

[[noreturn]] void Fail(const std::string& path, int line, const std::string& message) {
    throw StudyError(path + ":" + std::to_string(line) + ": " + message);
}

struct THeader {
    std::size_t Id = 0, File1 = 0, File2 = 0;
    // Indexes into a record's fields, like the three above; entry m is the column of file m + 3.
    std::vector<std::size_t> MoreFiles; // file3, file4 and on, as far as they go
};

std::string FileColumn(std::size_t n) {
    return "file" + std::to_string(n);
}

// A timed manifest needs id and source; the file columns are left at 0, unused.
THeader ReadHeader(const std::string& path, const TCsvRecord& header, bool timed) {
    std::map<std::string, std::size_t> where;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string& name = header.Fields[i];
        // emplace keeps the first column of a name and reports the second, which a lookup by name
        // could never reach.
        if (!where.emplace(name, i).second)
            Fail(path, header.Line, "the header names the column \"" + name + "\" twice");
        // The timed result names are refused in a timed manifest only; a plain one may use them
        // for its own columns.
        if (std::find(StudyColumns.begin(), StudyColumns.end(), name) != StudyColumns.end() ||
            (timed && std::find(TimedStudyColumns.begin(), TimedStudyColumns.end(), name) !=
                          TimedStudyColumns.end()))
            Fail(path, header.Line,
                 "the column \"" + name + "\" has the name of a result column; rename it");
    }
    THeader columns;
    // Only the presence of this column is checked here; its index is dropped, as TimedPairOf is
    // handed the column names along with the fields.
    std::size_t source = 0;
    const auto needed =
        timed ? std::vector{std::pair{"id", &columns.Id}, std::pair{"source", &source}}
              : std::vector{std::pair{"id", &columns.Id}, std::pair{"file1", &columns.File1},
                            std::pair{"file2", &columns.File2}};
    for (auto [name, index] : needed) {
        const auto found = where.find(name);
        if (found == where.end())
            Fail(path, header.Line,
                 std::string("the header has no column \"") + name + "\" (it needs " +
                     (timed ? NeededTimedColumns : NeededColumns) + ")");
        *index = found->second;
    }
    // Stops at the first number missing: a header with file3 and file5 yields file3 alone, and
    // file5 is then an ordinary column.
    for (std::size_t n = 3; !timed && where.count(FileColumn(n)) != 0; ++n)
        columns.MoreFiles.push_back(where.at(FileColumn(n)));
    return columns;
}

std::string IdProblem(const std::string& id) {
    if (id.empty())
        return "the id is empty";
    // The table's last row is named so; a pair of that name could not be told from it.
    if (id == "pooled")
        return "the id \"pooled\" names the table's pooled row; rename the pair";
    return {};
}

// A team row's files: file3 and on, given without a gap, none named twice (by the path
// resolved, so that "a.txt" and "./a.txt" are one file). Returns the problem, empty for none.
std::string ReadTeamFiles(const THeader& columns, const std::vector<std::string>& fields,
                          const fs::path& folder, TStudyPair& pair) {
    std::vector<std::size_t> given;
    for (std::size_t m = 0; m < columns.MoreFiles.size(); ++m) {
        if (fields[columns.MoreFiles[m]].empty())
            continue;
        // given.size() equals m only while no earlier file was empty. With file3 empty and file4
        // given, m is 1 and the size 0, so the message names file4 and file3.
        if (given.size() != m)
            return FileColumn(m + 3) + " is given but " + FileColumn(given.size() + 3) +
                   " is empty";
        given.push_back(columns.MoreFiles[m]);
    }
    // No further file makes this an ordinary pair: TeamFiles stays empty, and File1 and File2 are
    // not compared.
    if (given.empty())
        return {};
    // File1 and File2 must be resolved against the manifest's folder by now, or they could not be
    // compared with the others.
    std::vector<std::string> files = {pair.File1, pair.File2};
    for (const std::size_t column : given)
        files.push_back(InManifestFolder(folder, fields[column]));
    // Starts at 1 so that file2 is held against file1 too. The comparison works on the path's text
    // alone and does not follow links. The message quotes the field as written, and files[i] from
    // the third on came from column given[i - 2].
    for (std::size_t i = 1; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (fs::path(files[i]).lexically_normal() == fs::path(files[j]).lexically_normal())
                return FileColumn(i + 1) + " repeats " + FileColumn(j + 1) + " (\"" +
                       fields[i < 2 ? (i == 0 ? columns.File1 : columns.File2) : given[i - 2]] +
                       "\")";
        }
    }
    pair.TeamFiles = std::move(files);
    return {};
}

} // namespace

std::string ReportFolderProblem(const std::string& id) {
    // The longest name a folder may have on the common file systems.
    constexpr std::size_t MaxNameBytes = 255;
    const std::string quoted = "the id \"" + id + "\"";
    if (id.empty() || id == "." || id == "..")
        return quoted + " cannot name a folder";
    // Counted in bytes, so an id with multibyte characters reaches the limit with fewer than 255
    // of them.
    if (id.size() > MaxNameBytes)
        return "the id is longer than " + std::to_string(MaxNameBytes) +
               " bytes, the longest name a folder may have";
    for (const char c : id) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass
        // as below 0x20, and get every id with non-ASCII letters refused.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return quoted + " holds a character a folder name cannot have";
    }
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    if (id == "index.html" || id.rfind(".varnik", 0) == 0)
        return quoted + " is the name of a file the study's folder holds itself";
    return {};
}

TStudyPlan ReadManifest(const std::string& path) {
    std::vector<TCsvRecord> records;
    try {
        // Only a CSV error is caught, as it knows its line; what reading the file throws goes to
        // the caller unchanged.
        records = ParseCsv(ReadWholeFile(path));
    } catch (const CsvError& error) {
        Fail(path, error.Line(), error.what());
    }
    if (records.empty())
        Fail(path, 1,
             std::string("the manifest is empty; its first line must be a header with "
                         "the columns ") +
                 NeededColumns);
    const bool timed = IsTimedHeader(records.front().Fields);
    const THeader columns = ReadHeader(path, records.front(), timed);
    const fs::path folder = fs::path(path).parent_path();
    TStudyPlan plan;
    plan.Columns = records.front().Fields;
    plan.Timed = timed;
    std::map<std::string, int> idLines;
    for (std::size_t r = 1; r < records.size(); ++r) {
        TCsvRecord& record = records[r];
        if (record.Fields.size() != plan.Columns.size())
            Fail(path, record.Line,
                 std::to_string(record.Fields.size()) + " fields where the header has " +
                     std::to_string(plan.Columns.size()));
        TStudyPair pair;
        pair.Id = record.Fields[columns.Id];
        if (const std::string problem = IdProblem(pair.Id); !problem.empty())
            Fail(path, record.Line, problem);
        pair.FolderProblem = ReportFolderProblem(pair.Id);
        // The map keeps the line where an id first stood, so the message can point to it. Ids are
        // compared exactly: "a" and "A" are two pairs.
        if (const auto [found, added] = idLines.emplace(pair.Id, record.Line); !added)
            Fail(path, record.Line,
                 "the id \"" + pair.Id + "\" was given on line " + std::to_string(found->second));
        if (timed) {
            std::string problem;
            pair.Timed = TimedPairOf(plan.Columns, record.Fields, folder, problem);
            if (!pair.Timed)
                Fail(path, record.Line, problem);
            // The fields are moved out only after TimedPairOf has read them; the same order holds
            // for ReadTeamFiles further down.
            pair.Values = std::move(record.Fields);
            plan.Pairs.push_back(std::move(pair));
            continue;
        }
        for (auto [column, name] :
             {std::pair{columns.File1, "file1"}, std::pair{columns.File2, "file2"}}) {
            if (record.Fields[column].empty())
                Fail(path, record.Line, std::string(name) + " is empty");
        }
        pair.File1 = InManifestFolder(folder, record.Fields[columns.File1]);
        pair.File2 = InManifestFolder(folder, record.Fields[columns.File2]);
        if (const std::string problem = ReadTeamFiles(columns, record.Fields, folder, pair);
            !problem.empty())
            Fail(path, record.Line, problem);
        pair.Values = std::move(record.Fields);
        plan.Pairs.push_back(std::move(pair));
    }
    // Reached with a header and no records; a file without even a header was refused above.
    if (plan.Pairs.empty())
        Fail(path, records.front().Line, "the manifest lists no pairs, only its header");
    return plan;
}

namespace {

std::set<std::string> FileNames(const std::string& dir) {
    std::set<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error)
        throw StudyError("Cannot open folder \"" + dir + "\". " + error.message() + ".");
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        // Hidden files and subfolders are left out. An entry whose type cannot be read counts as
        // not regular and is skipped without an error.
        if (!name.empty() && name.front() != '.' && entry.is_regular_file(ignored))
            names.insert(name);
    }
    return names;
}

} // namespace

TStudyPlan PairDirectories(const std::string& dir1, const std::string& dir2) {
    const std::set<std::string> names1 = FileNames(dir1);
    const std::set<std::string> names2 = FileNames(dir2);
    // The union is a sorted set, so the pairs come in byte order of their names whatever order the
    // folders list them in.
    std::set<std::string> names = names1;
    names.insert(names2.begin(), names2.end());
    if (names.empty())
        throw StudyError("Neither \"" + dir1 + "\" nor \"" + dir2 + "\" holds a file.");
    TStudyPlan plan;
    plan.Columns = {"id", "file1", "file2"};
    for (const std::string& name : names) {
        TStudyPair pair;
        pair.Id = name;
        if (names1.count(name))
            pair.File1 = (fs::path(dir1) / name).string();
        if (names2.count(name))
            pair.File2 = (fs::path(dir2) / name).string();
        // Each name came from at least one folder, so at most one side is empty and the message
        // needs to name only that folder.
        if (pair.File1.empty() || pair.File2.empty())
            pair.Unpaired =
                "No file \"" + name + "\" in \"" + (pair.File1.empty() ? dir1 : dir2) + "\".";
        pair.FolderProblem = ReportFolderProblem(name);
        // A missing file leaves its cell blank, which keeps the values in line with the three
        // columns.
        pair.Values = {pair.Id, pair.File1, pair.File2};
        plan.Pairs.push_back(std::move(pair));
    }
    return plan;
}

} // namespace varnik

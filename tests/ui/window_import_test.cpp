// What varnik-cli import writes opens in the window as it is: every pair of every import
// fixture's expected files is accepted and runs to its kappa line.

#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TImportedPair {
    std::string Id;
    fs::path File1;
    fs::path File2;
};

// The rows of an expected manifest.csv (id,file1,file2,...; the import writes no quoted field
// in these columns), its relative paths taken from its folder.
std::vector<TImportedPair> ManifestPairs(const fs::path& manifest) {
    std::ifstream in(manifest, std::ios::binary);
    std::vector<TImportedPair> pairs;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream fields(line);
        TImportedPair pair;
        std::string file1, file2;
        std::getline(fields, pair.Id, ',');
        std::getline(fields, file1, ',');
        std::getline(fields, file2, ',');
        pair.File1 = manifest.parent_path() / file1;
        pair.File2 = manifest.parent_path() / file2;
        pairs.push_back(pair);
    }
    return pairs;
}

std::vector<TImportedPair> EveryImportedPair() {
    std::vector<TImportedPair> pairs;
    for (const auto& entry : fs::recursive_directory_iterator(VARNIK_IMPORT_FIXTURE_DIR))
        if (entry.path().filename() == "manifest.csv" &&
            entry.path().parent_path().filename() == "expected")
            for (TImportedPair& pair : ManifestPairs(entry.path()))
                pairs.push_back(std::move(pair));
    return pairs;
}

TEST_F(TWindowTest, EveryImportedPairOpensAndRunsToItsKappa) {
    const std::vector<TImportedPair> pairs = EveryImportedPair();
    ASSERT_GE(pairs.size(), 5u);
    for (const TImportedPair& pair : pairs) {
        SCOPED_TRACE(pair.File1.string());
        dialogs.FileAnswers = {QString::fromStdString(pair.File1.string()),
                               QString::fromStdString(pair.File2.string())};
        Command("OpenQVFone").trigger();
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        ASSERT_TRUE(PairAvailable());
        Notes().clear();
        AlignEvents();
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        EXPECT_TRUE(Notes().toPlainText().contains(QStringLiteral("Kappa = ")));
    }
}

} // namespace

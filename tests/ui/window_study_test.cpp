// File, Open study…: the observations, tiers or observers of one source chosen in the window,
// the study run in a worker, its figures beside the pages, and its report folder the one
// varnik-cli timed --report-dir writes for the same selectors.

#include "cli/CliApp.h"
#include "tests/ui/support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns a path into the bytes Qt would use to name the file on this platform, since RunCli takes
// its arguments as std::string, as a shell would pass them.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Gives the names in the order the chooser lists them. A chooser without the list gives an empty
// result, so the caller's comparison fails instead of the test crashing.
QStringList ListedNames(QDialog& chooser) {
    QStringList names;
    const auto* list = chooser.findChild<QListWidget*>(QStringLiteral("StudyChoiceList"));
    for (int i = 0; list && i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

// The user's part in the chooser: checks exactly names (or pairs by media), types the
// tolerance unless it is empty, and presses OK; listed gets the names the chooser offered.
std::function<void(QDialog&)> Choose(QStringList names, QString tolerance, bool byMedia,
                                     QStringList* listed = nullptr) {
    // Everything is captured by copy because the function runs after Choose has returned. For
    // listed that copies the pointer alone, so what it points to has to live until the chooser has
    // been played.
    return [=](QDialog& chooser) {
        if (listed)
            *listed = ListedNames(chooser);
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("StudyChoiceList"));
        // Each item is set one way or the other, so whatever the chooser checks at first doesn't
        // leak into the case. A name the list doesn't hold is passed over without a failure; the
        // tests that care compare listed as well.
        for (int i = 0; list && i < list->count(); ++i)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
        // False leaves the box as the chooser presents it; nothing here clears it.
        if (byMedia)
            chooser.findChild<QCheckBox*>(QStringLiteral("StudyPairByMedia"))->setChecked(true);
        // With an empty tolerance the field isn't touched, which is how a case runs at the
        // chooser's own default.
        if (!tolerance.isEmpty())
            chooser.findChild<QLineEdit*>(QStringLiteral("StudyTolerance"))->setText(tolerance);
        // Has to come last, as it submits what was set above. click() emits its signal before it
        // returns, so the tests of refusals can look at the chooser straight after this function.
        chooser.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    };
}

// The helpers share the fixture's one window and its dialogs record. OpenStudy leaves behind a
// finished study, or none when the chooser was closed or the source refused; SaveAndCompareWithCli
// saves whatever study is there, so it has to follow an OpenStudy that succeeded.
class TStudyTest : public TWindowTest {
protected:
    // File, Open study… of source with the chooser played by play, waiting for the run.
    void OpenStudy(const QString& source, std::function<void(QDialog&)> play) {
        // One answer to the file dialog. Callers with several sources pass their paths joined by
        // newlines in this one string.
        dialogs.FileAnswers = {source};
        dialogs.PlayDialog = std::move(play);
        // The spy is made before the command is triggered, so that a signal sent early is not
        // missed.
        QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
        Command("OpenStudy").trigger();
        // When no run was started, as after a chooser that was closed, no signal would come and
        // the wait would just use up its time.
        if (Window().RunningStudy()) {
            // Two minutes at most. ASSERT_TRUE returns from this helper alone: the calling test
            // goes on to its own checks.
            ASSERT_TRUE(done.wait(120000));
        }
        EXPECT_FALSE(Window().RunningStudy());
    }

    // Saves the study's report from the window and has varnik-cli timed --report-dir write
    // source's with options; every file of both folders is to be the same. Returns what
    // varnik-cli wrote to its output.
    std::string SaveAndCompareWithCli(const QString& source,
                                      const std::vector<std::string>& options, int n) {
        // The same comparison for a single source, passed on as a list of one.
        return SaveAndCompareWithCli(QStringList{source}, options, n);
    }
    std::string SaveAndCompareWithCli(const QStringList& sources,
                                      const std::vector<std::string>& options, int n) {
        // n keeps the folders of one test's cases apart, window0 beside cli0, then window1 beside
        // cli1, so files left by an earlier case can't enter a later comparison.
        const QString windowFolder = FilePath("window") + QString::number(n);
        const QString cliFolder = FilePath("cli") + QString::number(n);
        SaveReport(windowFolder);
        EXPECT_TRUE(dialogs.Errors.empty());
        // The arguments end up as the command, the report folder, the selectors and then the
        // sources, for example timed --report-dir cli0 --observer Ana --observer Ben table.csv,
        // with the folder and the table as full paths.
        std::vector<std::string> args{"timed", "--report-dir", Local(cliFolder)};
        args.insert(args.end(), options.begin(), options.end());
        for (const QString& source : sources)
            args.push_back(Local(source));
        std::ostringstream out;
        std::ostringstream err;
        // The window's decimal separator is handed over because both sides have to write their
        // figures alike; with a comma on one side and a point on the other the files would differ
        // for the same study.
        EXPECT_EQ(varnik::cli::RunCli(args, out, err, Window().OptionsForRun().DecimalSeparator), 0)
            << err.str();
        // The checks here are EXPECTs, so the output is returned even after a difference and the
        // caller's checks of the figures still run.
        ExpectSameFiles(FolderFiles(windowFolder), FolderFiles(cliFolder));
        return out.str();
    }

    // Looked up afresh at each call and dereferenced without a check: the window has to hold a
    // table of this object name.
    QTableWidget& StudyTable() {
        return *Window().findChild<QTableWidget*>(QStringLiteral("StudyTable"));
    }
    // The text beside the pages at this moment. For a pair it is read as one kappa line, for a
    // team as several lines split at newlines.
    QString StudySummary() {
        return Window().findChild<QLabel*>(QStringLiteral("StudySummary"))->text();
    }
};

// One study described twice: Checked, Tolerance and ByMedia are what is done in the chooser,
// CliSelectors is the same choice in the command line's words. A change to one side needs the
// matching change to the other, or the folders will differ.
struct TChoiceCase {
    const char* Name;
    QString Source;
    QStringList Listed; // what the chooser offers; empty: not looked at
    QStringList Checked;
    // Empty leaves the chooser's default, and then CliSelectors carries no --tolerance either.
    QString Tolerance;
    bool ByMedia;
    std::vector<std::string> CliSelectors;
    // The number of rows expected in the study table; -1 asks for at least one row and no exact
    // number.
    int Sessions;
};

// No figure is written into this test. The expected kappa is cut out of what the command line
// prints for the same study, so a change of the computation that reaches both sides keeps it
// passing.
TEST_F(TStudyTest, TheChosenStudysReportEqualsVarnikCliTimedReportDirWithTheSameSelectors) {
    const TChoiceCase cases[] = {
        {"two BORIS observations, at a tolerance typed",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-observers/project.boris"),
         {QStringLiteral("visit1 Ana"), QStringLiteral("visit1 Ben")},
         {QStringLiteral("visit1 Ana"), QStringLiteral("visit1 Ben")},
         QStringLiteral("1.5"),
         false,
         {"--observation", "visit1 Ana", "--observation", "visit1 Ben", "--tolerance", "1.5"},
         1},
        {"BORIS observations paired by media",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-videos/study.boris"),
         {},
         {},
         {},
         true,
         {"--pair-by", "media"},
         -1},
        {"two of an ELAN file's four tiers",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf"),
         {QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Ana notes"),
          QStringLiteral("Mother (Ana)")},
         {QStringLiteral("Ana"), QStringLiteral("Ana notes")},
         QStringLiteral("0.25"),
         false,
         {"--tier", "Ana", "--tier", "Ana notes", "--tolerance", "0.25"},
         -1},
        {"a tidy table's two observers",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/tidy-table/sessions.csv"),
         {QStringLiteral("Ana"), QStringLiteral("Ben")},
         {QStringLiteral("Ana"), QStringLiteral("Ben")},
         {},
         false,
         {"--observer", "Ana", "--observer", "Ben"},
         -1},
        {"a timed table at the default tolerance",
         QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/worked-example.csv"),
         {QStringLiteral("first"), QStringLiteral("second")},
         {QStringLiteral("first"), QStringLiteral("second")},
         {},
         false,
         {},
         -1},
    };
    // Numbers the report folders, a fresh pair of them for each case.
    int n = 0;
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList listed;
        OpenStudy(c.Source, Choose(c.Checked, c.Tolerance, c.ByMedia, &listed));
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        if (!c.Listed.isEmpty()) {
            EXPECT_EQ(listed, c.Listed);
        }
        // rfind with position 0 can match at the start of the string alone, so comparing with 0
        // asks whether the last line of the Notes starts with this text.
        EXPECT_TRUE(Window().NotesLines().back().rfind("Kappa = ", 0) == 0)
            << Window().NotesLines().back();
        // Stops here if the run left no study, since the comparison below saves the report through
        // the window.
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());

        const std::string cliOut = SaveAndCompareWithCli(c.Source, c.CliSelectors, n++);
        // The figures beside the pages: a row per session, the study's kappa line's kappa.
        const std::string kappaLine = cliOut.substr(cliOut.find("Kappa = "));
        // 8 is the length of "Kappa = ". If the line starts "Kappa = 0.74 ", the next space is at
        // 12, and 12 - 8 = 4 characters give "0.74". With no space or newline after the figure,
        // substr simply runs to the end.
        const std::string kappa = kappaLine.substr(8, kappaLine.find_first_of(" \n", 8) - 8);
        EXPECT_TRUE(StudySummary().startsWith(
            QStringLiteral("Kappa = %1 over ").arg(QString::fromStdString(kappa))))
            << StudySummary().toStdString();
        EXPECT_TRUE(StudySummary().contains(QStringLiteral("interval")))
            << StudySummary().toStdString();
        EXPECT_GE(StudyTable().rowCount(), 1);
        // Cases marked -1 skip the exact count; the check above has already asked for a row.
        if (c.Sessions > 0) {
            EXPECT_EQ(StudyTable().rowCount(), c.Sessions);
        }
        EXPECT_TRUE(StudyTable().isSortingEnabled());
    }
}

// The user's part for a team: the reference chosen (none when empty), then names checked as
// Choose checks them.
std::function<void(QDialog&)> ChooseTeam(QStringList names, QString reference) {
    return [=](QDialog& chooser) {
        // The reference is set first because Choose ends by pressing OK; set afterwards, it would
        // come too late to be part of the choice.
        auto* box = chooser.findChild<QComboBox*>(QStringLiteral("StudyReference"));
        // Index 0 is the entry for no reference. findText gives -1 for a name the box doesn't
        // offer, which leaves the box with nothing selected.
        box->setCurrentIndex(reference.isEmpty() ? 0 : box->findText(reference));
        // No tolerance and no pairing by media: a team runs with the chooser's defaults for both.
        Choose(names, {}, false)(chooser);
    };
}

// Keeps the case tables short: plain literals in, a QStringList in the same order out.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// The first whole line of text that starts with start, or "(none)".
std::string LineStarting(const std::string& text, const std::string& start) {
    // A match counts at the very start of text or right after a newline, so "Kappa = " is not
    // found inside "Team kappa = " or in the middle of another line.
    const std::size_t at = text.rfind(start, 0) == 0 ? 0 : text.find("\n" + start);
    // The marker makes a missing line show up as a failed comparison with readable text, where
    // substr at npos would throw.
    if (at == std::string::npos)
        return "(none)";
    const std::size_t from = at == 0 ? 0 : at + 1;
    // In "a\nKappa = 1\nb" the search for "Kappa" finds the newline at 1, so from is 2; the next
    // newline is at 11, and 11 - 2 = 9 characters give "Kappa = 1". A last line without a newline
    // is taken to the end of text.
    return text.substr(from, text.find('\n', from) - from);
}

// What follows label up to the next tab in the line that starts with label.
std::string FigureAfter(const std::string& text, const std::string& label) {
    const std::string line = LineStarting(text, label);
    // The line lacks the label just when LineStarting found nothing, so its "(none)" is handed on
    // and appears in the caller's failure message.
    if (line.rfind(label, 0) != 0)
        return line;
    // For "Team kappa = 0.81" followed by a tab, the label has 13 characters and the tab is at 17,
    // so the 4 characters "0.81" are returned. Without a tab the rest of the line is.
    return line.substr(label.size(), line.find('\t', label.size()) - label.size());
}

// A tidy table of 12 sessions where Ana, Ben and Cai code alike and Dee confuses two events
// in three: the team agrees better without Dee, with an interval of the difference above 0.
std::string PoorObserverTable() {
    // Nothing here is random: the same 480 rows (12 sessions, 4 observers, 10 events) come out at
    // each run, so the flag the test looks for can't come and go.
    std::ostringstream text;
    text << "session,observer,onset,code\n";
    const char* codes[] = {"A", "B", "C"};
    for (int session = 0; session < 12; ++session) {
        for (const char* observer : {"Ana", "Ben", "Cai", "Dee"}) {
            for (int event = 0; event < 10; ++event) {
                // Events 0, 3, 6 and 9 keep the common code for Dee too; the other six of each
                // session go through the second formula below.
                const bool confused = std::string(observer) == "Dee" && event % 3 != 0;
                // The two formulas can still meet. In session 0, event 1 is B for the others (7 %
                // 3 = 1) and A for Dee (6 % 3 = 0), but event 2 is C for all four (14 % 3 and 11 %
                // 3 are both 2).
                const int code =
                    confused ? (event * 5 + session * 2 + 1) % 3 : (event * 7 + session) % 3;
                // The onsets, 0 to 27 in steps of 3, are the same for all four observers, so the
                // disagreement comes from the codes alone.
                text << 's' << session << ',' << observer << ',' << event * 3 << ',' << codes[code]
                     << '\n';
            }
        }
    }
    return text.str();
}

// Three or more checked make a team, run as varnik-cli timed runs the same team: its report
// folder is the command line's, its figures the command line's team figures.
TEST_F(TStudyTest, ATeamChosenIsVarnikCliTimedsTeamAndItsReportIsTheCommandLines) {
    const QString dir = QStringLiteral(VARNIK_TEAM_FIXTURE_DIR);
    const QString poor = WriteFile(QStringLiteral("poor-observer.csv"), PoorObserverTable());
    // One tier of each of three files: the files are the observers.
    QStringList eafs;
    // Three copies of one file under different names, so the tier chosen from each holds the same
    // coding and the files differ as observers by name alone.
    for (const char* name : {"a.eaf", "b.eaf", "c.eaf"}) {
        eafs.append(FilePath(name));
        // copy() doesn't overwrite: it returns false when the target exists, and the test stops
        // there instead of reading some other file.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf"),
            eafs.back()));
    }
    // Reference empty means a team without one. Observers is given apart from Checked because the
    // two can differ: in the last case one tier is checked, and the three files make the three
    // observers.
    const struct {
        const char* Name;
        QStringList Sources;
        QStringList Checked;
        QString Reference;
        std::vector<std::string> CliSelectors;
        int Observers;
    } cases[] = {
        {"a BORIS project's three observations of one video",
         {dir + QStringLiteral("/three-coders.boris")},
         Names({"visit1 Ana", "visit1 Ben", "visit1 Cai"}),
         {},
         {"--observation", "visit1 Ana", "--observation", "visit1 Ben", "--observation",
          "visit1 Cai"},
         3},
        {"an ELAN file's three annotators' tiers",
         {dir + QStringLiteral("/three-annotators.eaf")},
         Names({"Ana", "Ben", "Cai"}),
         {},
         {"--tier", "Ana", "--tier", "Ben", "--tier", "Cai"},
         3},
        {"a tidy table's four observers",
         {dir + QStringLiteral("/four-observers.csv")},
         Names({"Ana", "Ben", "Cai", "Dee"}),
         {},
         {"--observer", "Ana", "--observer", "Ben", "--observer", "Cai", "--observer", "Dee"},
         4},
        {"the four against a reference",
         {dir + QStringLiteral("/four-observers.csv")},
         Names({"Ana", "Ben", "Cai", "Dee"}),
         QStringLiteral("Ben"),
         {"--observer", "Ana", "--observer", "Ben", "--observer", "Cai", "--observer", "Dee",
          "--reference", "Ben"},
         4},
        {"a poor observer, flagged",
         {poor},
         Names({"Ana", "Ben", "Cai", "Dee"}),
         {},
         {"--observer", "Ana", "--observer", "Ben", "--observer", "Cai", "--observer", "Dee"},
         4},
        {"one tier of each of three ELAN files", eafs, Names({"Ben"}), {}, {"--tier", "Ben"}, 3},
    };
    // Numbers the report folders, so each team's files are compared in folders of their own.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file dialog's answer is one string, so the case's files are joined by newlines.
        OpenStudy(c.Sources.join(QLatin1Char('\n')), ChooseTeam(c.Checked, c.Reference));
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());
        const std::string cliOut = SaveAndCompareWithCli(c.Sources, c.CliSelectors, n++);

        // The Notes hold the team's lines as the command line writes them.
        const std::vector<std::string> notes = Window().NotesLines();
        // The whole line is looked for, not just its start, so the Notes have to agree with the
        // command line in the figure and in all that follows it.
        for (const char* start : {"Team kappa = ", "Mean of pairwise kappas = "}) {
            EXPECT_NE(std::find(notes.begin(), notes.end(), LineStarting(cliOut, start)),
                      notes.end())
                << LineStarting(cliOut, start);
        }

        // Beside the pages: the team kappa with its interval, the mean of the pairwise kappas,
        // a row per pair and a line per observer left out.
        const int k = c.Observers;
        // Without a reference each observer meets each other one: 4 * 3 / 2 = 6 pairs for four, 3
        // for three. With a reference each of the others is paired with it alone, so four
        // observers give 3.
        const int pairs = c.Reference.isEmpty() ? k * (k - 1) / 2 : k - 1;
        EXPECT_EQ(StudyTable().rowCount(), pairs);
        const QStringList lines = StudySummary().split(QLatin1Char('\n'));
        // The first two lines are indexed below, so a shorter summary has to stop the test here.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(
            QStringLiteral("Team kappa = %1 over %2 observers; ")
                .arg(QString::fromStdString(FigureAfter(cliOut, "Team kappa = ")))
                .arg(k)))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("interval"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(
            QStringLiteral("Mean of the pairwise kappas = %1")
                .arg(QString::fromStdString(FigureAfter(cliOut, "Mean of pairwise kappas = ")))))
            << lines[1].toStdString();
        // A line per row of the command line's leave-one-out table, flagged where it is.
        std::istringstream table(cliOut.substr(cliOut.find("\nWithout\t") + 1));
        std::string row;
        // Read and dropped, so that the loop below starts at the first observer left out.
        std::getline(table, row); // the heading
        qsizetype left = 2;
        // The table ends at its first empty line or at the end of the output. left goes up once
        // per row and is still needed after the loop.
        for (; std::getline(table, row) && !row.empty(); ++left) {
            // Guards lines[left]: more rows in the table than lines in the summary stop the test
            // before the index runs past the end.
            ASSERT_LT(left, lines.size());
            SCOPED_TRACE(row);
            // Without, team kappa, difference, interval, flag.
            const QStringList fields = QString::fromStdString(row).split(QLatin1Char('\t'));
            // The first three fields are used below; the interval and the flag may follow them.
            ASSERT_GE(fields.size(), 3);
            EXPECT_TRUE(
                lines[left].startsWith(QStringLiteral("Without %1: team kappa %2, difference %3")
                                           .arg(fields[0], fields[1], fields[2])))
                << lines[left].toStdString();
            // Compares two yes-or-no answers, so it fails for a flag missing from the window as
            // well as for one the command line doesn't have.
            EXPECT_EQ(lines[left].endsWith(QStringLiteral("; lowers the agreement")),
                      row.find("lowers the agreement") != std::string::npos)
                << lines[left].toStdString();
        }
        // Every summary line has been matched with a row: a line too many in the window would
        // leave left short of the size.
        EXPECT_EQ(left, lines.size());
        // The number of rows read: four observers give 4, or 3 when one of them is the reference.
        EXPECT_EQ(left - 2, c.Reference.isEmpty() ? k : k - 1);
    }
}

// Two checked of three or more stay a pair, exactly as before.
TEST_F(TStudyTest, TwoOfATeamsObserversAreAPairAsEver) {
    const QString source = QStringLiteral(VARNIK_TEAM_FIXTURE_DIR "/four-observers.csv");
    OpenStudy(source, ChooseTeam(Names({"Ana", "Dee"}), {}));
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
    // A team's summary starts with "Team kappa = ", so a bare "Kappa = " here and in the summary
    // below shows that the two were run as a pair, though the table holds four observers.
    EXPECT_TRUE(Window().NotesLines().back().rfind("Kappa = ", 0) == 0)
        << Window().NotesLines().back();
    EXPECT_TRUE(StudySummary().startsWith(QStringLiteral("Kappa = ")))
        << StudySummary().toStdString();
    SaveAndCompareWithCli(source, {"--observer", "Ana", "--observer", "Dee"}, 0);
}

// A reference is one of a team: the chooser refuses it for a pair or outside the names
// checked, as varnik-cli timed refuses --reference for a pair.
TEST_F(TStudyTest, TheChooserRefusesAReferenceThatIsNotOneOfATeam) {
    const struct {
        const char* Name;
        QStringList Checked;
        QString Reference;
    } refused[] = {
        {"a pair", Names({"Ana", "Ben"}), QStringLiteral("Ana")},
        {"not checked", Names({"Ana", "Ben", "Cai"}), QStringLiteral("Dee")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        // Starts as false, so the test also fails if the chooser is never played.
        bool stayedOpen = false;
        QString problem;
        // Built once outside and called in the function below, which can capture by reference
        // because OpenStudy plays the chooser before it returns.
        const auto press = ChooseTeam(c.Checked, c.Reference);
        OpenStudy(
            QStringLiteral(VARNIK_TEAM_FIXTURE_DIR "/four-observers.csv"), [&](QDialog& chooser) {
                press(chooser);
                // Has to be read here, after OK was pressed and before the chooser is closed;
                // afterwards it would be hidden whether it had refused or not.
                stayedOpen = chooser.isVisible() && chooser.result() != QDialog::Accepted;
                problem = chooser.findChild<QLabel*>(QStringLiteral("StudyChoiceProblem"))->text();
                // A chooser that refused is still open, so it has to be closed by hand for the
                // command to return. Closed this way it starts no run, and OpenStudy doesn't wait.
                chooser.close();
            });
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(problem.contains(QStringLiteral("reference"))) << problem.toStdString();
        EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    }
}

// BORIS's subject, state events and modifiers, set in the chooser, reach the import as
// varnik-cli timed's --subject, --state-events and --with-modifiers.
TEST_F(TStudyTest, TheChoosersBorisOptionsAreTheImportsAsOnTheCommandLine) {
    // Each case sets the fields in the chooser and names the same settings in CliOptions; the two
    // have to be changed together.
    const struct {
        const char* Name;
        QString Source;
        QStringList Checked;
        bool ByMedia;
        QString Subject;
        bool StartStop;
        bool WithModifiers;
        std::vector<std::string> CliOptions;
    } cases[] = {
        {"one subject of two observations",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-observers/project.boris"),
         {QStringLiteral("visit1 Ana"), QStringLiteral("visit1 Ben")},
         false,
         QStringLiteral("Infant"),
         false,
         false,
         {"--observation", "visit1 Ana", "--observation", "visit1 Ben", "--subject", "Infant"}},
        {"state events' stops and the modifiers, paired by media",
         QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-videos/study.boris"),
         {},
         true,
         {},
         true,
         true,
         {"--pair-by", "media", "--state-events", "start-stop", "--with-modifiers"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto choose = Choose(c.Checked, {}, c.ByMedia);
        bool shown = false;
        OpenStudy(c.Source, [&](QDialog& chooser) {
            auto* subject = chooser.findChild<QLineEdit*>(QStringLiteral("StudySubject"));
            auto* stateEvents = chooser.findChild<QComboBox*>(QStringLiteral("StudyStateEvents"));
            auto* modifiers = chooser.findChild<QCheckBox*>(QStringLiteral("StudyWithModifiers"));
            // Returns from this function alone, before a missing field is dereferenced. shown then
            // stays false, and the check after OpenStudy reports it.
            ASSERT_TRUE(subject && stateEvents && modifiers);
            // isVisibleTo asks whether the field would show whenever the chooser does, so the
            // answer doesn't depend on the chooser being on the screen at this moment.
            shown = subject->isVisibleTo(&chooser) && stateEvents->isVisibleTo(&chooser) &&
                    modifiers->isVisibleTo(&chooser);
            subject->setText(c.Subject);
            stateEvents->setCurrentText(c.StartStop ? QStringLiteral("start-stop")
                                                    : QStringLiteral("start"));
            modifiers->setChecked(c.WithModifiers);
            // Called last because it presses OK; the three settings above have to be in place by
            // then.
            choose(chooser);
        });
        EXPECT_TRUE(shown);
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        SaveAndCompareWithCli(c.Source, c.CliOptions, n++);
    }
}

TEST_F(TStudyTest, TheBorisOptionsAreShownForABorisSourceOnly) {
    // Starts as true, the opposite of what is expected, so that a chooser never played fails the
    // test.
    bool shown = true;
    OpenStudy(QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf"),
              [&](QDialog& chooser) {
                  shown = chooser.findChild<QLineEdit*>(QStringLiteral("StudySubject"))
                              ->isVisibleTo(&chooser);
                  // The question is answered, so the chooser is closed without a run.
                  chooser.close();
              });
    EXPECT_FALSE(shown);
}

// Several sources at once, as varnik-cli timed SOURCE... reads them: what each offers is listed
// once, and the study is theirs together.
TEST_F(TStudyTest, SeveralSourcesOpenAsOneStudyAsVarnikCliTimedReadsThem) {
    const QStringList days = WriteTwoDayTables();
    const QString eaf =
        QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf");
    // The copy offers the same four tiers as the file itself, which is what puts the rule to the
    // test: four names have to be listed, not eight.
    const QString eafCopy = FilePath("copy.eaf");
    ASSERT_TRUE(QFile::copy(eaf, eafCopy));
    const struct {
        const char* Name;
        QStringList Sources;
        QStringList Listed;
        QStringList Checked;
        std::vector<std::string> CliOptions;
        int Sessions;
    } cases[] = {
        {"two tidy tables of a day each",
         days,
         {QStringLiteral("Ana"), QStringLiteral("Ben")},
         {QStringLiteral("Ana"), QStringLiteral("Ben")},
         {"--observer", "Ana", "--observer", "Ben"},
         2},
        {"one tier of two ELAN files",
         {eaf, eafCopy},
         {QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Ana notes"),
          QStringLiteral("Mother (Ana)")},
         {QStringLiteral("Ben")},
         {"--tier", "Ben"},
         -1},
    };
    // Numbers the report folders, as in the tests above.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList listed;
        OpenStudy(c.Sources.join(QLatin1Char('\n')), Choose(c.Checked, {}, false, &listed));
        ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
        // Checks the order too: the names stand in the list once each, in the order the case
        // gives.
        EXPECT_EQ(listed, c.Listed);
        SaveAndCompareWithCli(c.Sources, c.CliOptions, n++);
        if (c.Sessions > 0) {
            EXPECT_EQ(StudyTable().rowCount(), c.Sessions);
        }
    }
}

// The chooser's Run options… are the window's Compute options: what is set there is what the
// study's report draws its interval and baseline with.
TEST_F(TStudyTest, TheRunOptionsSetFromTheChooserAreTheStudysOptions) {
    const QString source = QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/worked-example.csv");
    const auto choose = Choose({QStringLiteral("first"), QStringLiteral("second")}, {}, false);
    // One function plays both dialogs. Pressing the chooser's options button opens the second one,
    // which calls this function again from within the first call; the object name tells the two
    // apart.
    OpenStudy(source, [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("StudyChooser")) {
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("IntervalLevel"))->setValue(90);
            dialog.findChild<QSpinBox*>(QStringLiteral("IntervalReplicates"))->setValue(300);
            dialog.findChild<QSpinBox*>(QStringLiteral("BaselineReplicates"))->setValue(40);
            // OK ends the inner call here; going on would look for the chooser's widgets in the
            // options dialog.
            ClickOk(dialog);
            return;
        }
        // The options dialog is played inside this click, so its three values are set before
        // choose presses the chooser's OK and starts the run.
        dialog.findChild<QPushButton*>(QStringLiteral("StudyRunOptions"))->click();
        choose(dialog);
    });
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
    // The titles in the order the dialogs opened: the chooser first, then the options opened from
    // it, and no third dialog.
    EXPECT_EQ(dialogs.DialogTitles,
              (QStringList{QStringLiteral("Open study"), QStringLiteral("Compute options")}));
    EXPECT_TRUE(StudySummary().contains(QStringLiteral("90 % interval")))
        << StudySummary().toStdString();
    // The same settings for the command line, which takes the level as a fraction: 90 in the spin
    // box is 0.9 here.
    SaveAndCompareWithCli(source, {"--confidence", "0.9", "--bootstrap", "300", "--null", "40"}, 0);
}

// The decimal comma is among the refusals: the tolerance is typed with a point, as --tolerance has
// it on the command line.
TEST_F(TStudyTest, TheChooserRefusesFewerThanTwoNamesOrAToleranceThatIsNoSeconds) {
    const struct {
        const char* Name;
        QStringList Checked;
        QString Tolerance;
    } refused[] = {
        {"one tier", {QStringLiteral("Ana")}, {}},
        {"no tier", {}, {}},
        {"a negative tolerance",
         {QStringLiteral("Ana"), QStringLiteral("Ben")},
         QStringLiteral("-1")},
        {"a decimal comma", {QStringLiteral("Ana"), QStringLiteral("Ben")}, QStringLiteral("0,5")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        bool stayedOpen = false;
        QString problem;
        const auto press = Choose(c.Checked, c.Tolerance, false);
        OpenStudy(QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/elan-two-annotators/annotators.eaf"),
                  [&](QDialog& chooser) {
                      press(chooser);
                      // Read between the press and the close, while a refusal can still be told
                      // from an accepted chooser.
                      stayedOpen = chooser.isVisible() && chooser.result() != QDialog::Accepted;
                      problem =
                          chooser.findChild<QLabel*>(QStringLiteral("StudyChoiceProblem"))->text();
                      chooser.close();
                  });
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(problem.isEmpty());
        // The refusal is told inside the chooser, in the label read above, and not in an error
        // dialog.
        EXPECT_TRUE(dialogs.Errors.empty());
        EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    }
}

TEST_F(TStudyTest, ASourceWithErrorsIsRefusedAndAPairOpenedReplacesTheStudy) {
    // ELAN tiers of another name than the file's: the import says which there are.
    OpenStudy(QStringLiteral(VARNIK_IMPORT_FIXTURE_DIR "/boris-two-observers/project.boris"),
              [](QDialog& chooser) {
                  // The list offers just what the source holds, so a name the source lacks can be
                  // had here by renaming an item alone.
                  chooser.findChild<QListWidget*>(QStringLiteral("StudyChoiceList"))
                      ->item(0)
                      ->setText(QStringLiteral("visit9"));
                  // No check state is touched, so the renamed item goes to the import as one of
                  // those the chooser checks by itself.
                  chooser.findChild<QPushButton*>(QStringLiteral("OK"))->click();
              });
    // The name passes the chooser and is refused by the import, so this time the message does come
    // in an error dialog.
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0].Caption, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.Errors[0].Text.contains(QStringLiteral("visit9")))
        << dialogs.Errors[0].Text.toStdString();
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());

    dialogs.Errors.clear();
    OpenStudy(QStringLiteral(VARNIK_TIMED_FIXTURE_DIR "/worked-example.csv"),
              Choose({QStringLiteral("first"), QStringLiteral("second")}, {}, false));
    // The report has to be there first, or finding the command disabled after the pair is opened
    // would prove nothing.
    ASSERT_TRUE(Command("SaveAgreementReport").isEnabled());
    // The same dock is looked at before and after the pair is opened: its figures are taken away
    // by hiding it.
    auto* figures = Window().findChild<QDockWidget*>(QStringLiteral("StudyFigures"));
    EXPECT_TRUE(figures->isVisible());
    // Opening a pair takes the study's report and figures away.
    OpenPair(PairXY1, PairXY2);
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    EXPECT_FALSE(figures->isVisible());
}

// A tidy table of 1000 sessions of 40 events each of observers, whose interval and null take
// minutes at a million replicates.
std::string ManySessions(const std::vector<const char*>& observers = {"first", "second"}) {
    // 1000 sessions of 40 events make 80,000 rows for two observers and 120,000 for three.
    std::ostringstream text;
    text << "session,observer,onset,code\n";
    const char* codes[] = {"A", "B", "C"};
    for (int session = 0; session < 1000; ++session) {
        for (std::size_t o = 0; o < observers.size(); ++o) {
            // The observer's place shifts onsets and codes, so the codings are alike but not
            // equal. In session 0 the first observer has event 1 at 3 as B (7 % 3 = 1); the second
            // has it at 4 as C (8 % 3 = 2). Event 0 is at 0 as A for both.
            const int observer = static_cast<int>(o);
            for (int event = 0; event < 40; ++event)
                text << 's' << session << ',' << observers[o] << ','
                     << event * 3 + observer * (event % 2) << ','
                     << codes[(event * 7 + session + observer * (event % 3)) % 3] << '\n';
        }
    }
    return text.str();
}

TEST_F(TStudyTest, CancelOfAStudyRunLeavesTheWindowUsable) {
    // Enough replicates that the run is still drawing them when Cancel is pressed.
    PutStored(QStringLiteral("IntervalReplicates"), QString::number(MaxReportReplicates));
    PutStored(QStringLiteral("BaselineReplicates"), QString::number(MaxReportReplicates));
    // OpenStudy isn't used here, since it waits for the run to end; the steps are spelled out so
    // that the test gets control back while the worker is busy.
    dialogs.FileAnswers = {WriteFile(QStringLiteral("many-sessions.csv"), ManySessions())};
    dialogs.PlayDialog = Choose({QStringLiteral("first"), QStringLiteral("second")}, {}, false);
    QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
    Command("OpenStudy").trigger();
    // The command returns with the run still going. If it had ended already there would be nothing
    // to cancel, so the test stops here.
    ASSERT_TRUE(Window().RunningStudy());
    // The window goes on meanwhile: its menus answer and Cancel is there to press.
    auto* cancel = Window().findChild<QToolButton*>(QStringLiteral("CancelReport"));
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(Command("OpenQVFone").isEnabled());
    EXPECT_FALSE(Command("OpenStudy").isEnabled()) << "one study at a time";
    cancel->click();
    // wait() sees just the signals sent after it is called, so one sent during the click is caught
    // by the count. Ten seconds are far less than the run would take, so a Cancel that is ignored
    // fails here.
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_FALSE(Window().RunningStudy());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(Window().StatusHint(), QStringLiteral("Study cancelled: nothing was run."));
    EXPECT_TRUE(Command("OpenStudy").isEnabled());
    // A cancelled study leaves no partial report to save.
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    EXPECT_TRUE(dialogs.Errors.empty());

    // And it still runs a pair as ever.
    OpenPair(PairXY1, PairXY2);
    EXPECT_TRUE(PairAvailable());
}

// A team's bar counts its pairs as they end; Cancel stops the team between its pairs and
// within a pair's replicates.
TEST_F(TStudyTest, ATeamRunsInTheWorkerCountingItsPairsAndCancelStopsIt) {
    const QStringList team = Names({"Ana", "Ben", "Cai"});
    auto* bar = Window().findChild<QProgressBar*>(QStringLiteral("ReportProgress"));
    // Set up before the study is opened, so that no step of the bar is missed.
    QSignalSpy counted(bar, &QProgressBar::valueChanged);
    OpenStudy(WriteFile(QStringLiteral("team.csv"), ManySessions({"Ana", "Ben", "Cai"})),
              ChooseTeam(team, {}));
    ASSERT_TRUE(dialogs.Errors.empty()) << dialogs.Errors[0].Text.toStdString();
    std::vector<int> values;
    for (const QList<QVariant>& signal : counted)
        values.push_back(signal.at(0).toInt());
    // Three observers make 3 * 2 / 2 = 3 pairs, so the bar has to have stood at 3 at some time;
    // the other values it took aren't looked at.
    EXPECT_NE(std::find(values.begin(), values.end(), 3), values.end()) << "3 pairs done";

    // Raised after the first run, which has to finish, so that the second lasts long enough to be
    // cancelled.
    PutStored(QStringLiteral("IntervalReplicates"), QString::number(MaxReportReplicates));
    PutStored(QStringLiteral("BaselineReplicates"), QString::number(MaxReportReplicates));
    // The table the first run wrote, read again from the same place.
    dialogs.FileAnswers = {FilePath("team.csv")};
    dialogs.PlayDialog = ChooseTeam(team, {});
    QSignalSpy done(&Window(), &TVarnikF::studyRunDone);
    Command("OpenStudy").trigger();
    ASSERT_TRUE(Window().RunningStudy());
    Window().findChild<QToolButton*>(QStringLiteral("CancelReport"))->click();
    // As with a pair, the signal may have come during the click, so the count is asked before
    // waiting.
    ASSERT_TRUE(done.count() == 1 || done.wait(10000));
    EXPECT_FALSE(Window().RunningStudy());
    EXPECT_EQ(Window().StatusHint(), QStringLiteral("Study cancelled: nothing was run."));
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
    EXPECT_TRUE(dialogs.Errors.empty());
}

// There is no spy and no wait in this test: the run has to be over, and the bar gone, by the time
// OpenPair returns.
TEST_F(TStudyTest, APairOpenedWhileAStudyRunsCancelsItAndTakesItsBusyBarAway) {
    PutStored(QStringLiteral("IntervalReplicates"), QString::number(MaxReportReplicates));
    PutStored(QStringLiteral("BaselineReplicates"), QString::number(MaxReportReplicates));
    dialogs.FileAnswers = {WriteFile(QStringLiteral("many-sessions.csv"), ManySessions())};
    dialogs.PlayDialog = Choose({QStringLiteral("first"), QStringLiteral("second")}, {}, false);
    Command("OpenStudy").trigger();
    // Makes sure a run is under way, or the pair would have nothing to cancel.
    ASSERT_TRUE(Window().RunningStudy());

    OpenPair(PairXY1, PairXY2);

    EXPECT_FALSE(Window().RunningStudy());
    EXPECT_TRUE(PairAvailable());
    EXPECT_FALSE(Window().findChild<QToolButton*>(QStringLiteral("CancelReport"))->isVisible());
    // Opening a pair ends the study without a word: the "Study cancelled" hint belongs to the
    // Cancel button.
    EXPECT_TRUE(Window().StatusHint().isEmpty()) << Window().StatusHint().toStdString();
    EXPECT_FALSE(Command("SaveAgreementReport").isEnabled());
}

} // namespace

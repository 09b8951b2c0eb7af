// The per-user settings store: defaults, the six text values, the rules for values that
// are not what they should be, and a store that can't be written.

#include "tests/ui/support/StoreFixture.h"
#include "ui/SettingsStore.h"

#include <QFile>
#include <QRect>
#include <QTemporaryDir>

#include <climits>

using namespace varnik::ui;

namespace {

// The names as they are spelled in the store. Their order matters: the first test pairs them by
// index with its list of expected texts.
const QStringList ValueNames = {
    QStringLiteral("Data Directory"),  QStringLiteral("ShowAlign"),
    QStringLiteral("ShowDLPMatrices"), QStringLiteral("ShowKappaTable"),
    QStringLiteral("OutputWidth"),     QStringLiteral("TieRule"),
};

// The six settings, in the order of the store.
TVarnikSettings Settings(const QString& dataDirectory, bool showAlign, bool showDLPMatrices,
                         bool showKappaTable, int outputWidth, int tieRule) {
    // The three booleans and the two integers follow each other, so swapped arguments would
    // compile without a warning; keep to the order of the store.
    TVarnikSettings settings;
    settings.DataDirectory = dataDirectory;
    settings.Options.ShowAlign = showAlign;
    settings.Options.ShowDLPMatrices = showDLPMatrices;
    settings.Options.ShowKappaTable = showKappaTable;
    settings.Options.OutputWidth = outputWidth;
    settings.Options.TieRule = tieRule;
    return settings;
}

// Compares field by field with checks that don't stop, so one run reports each setting that
// differs. A setting added to the structure needs its own line here, or its loss would go
// unnoticed.
void ExpectSettings(const TVarnikSettings& expected, const TVarnikSettings& actual) {
    EXPECT_EQ(expected.DataDirectory, actual.DataDirectory);
    EXPECT_EQ(expected.Options.ShowAlign, actual.Options.ShowAlign);
    EXPECT_EQ(expected.Options.ShowDLPMatrices, actual.Options.ShowDLPMatrices);
    EXPECT_EQ(expected.Options.ShowKappaTable, actual.Options.ShowKappaTable);
    EXPECT_EQ(expected.Options.OutputWidth, actual.Options.OutputWidth);
    EXPECT_EQ(expected.Options.TieRule, actual.Options.TieRule);
}

using SettingsStore = StoreTest;

TEST_F(SettingsStore, EmptyStoreGivesTheDefaultsAndTheFirstWriteStoresSixTexts) {
    const TVarnikSettings read = ReadVarnikSettings();
    ExpectSettings(Settings(QStringLiteral("C:\\"), false, false, false, 80, 0), read);
    // Reading alone must leave no trace: the section appears only with the first write.
    EXPECT_FALSE(SectionExists());

    ASSERT_TRUE(WriteVarnikSettings(read));
    // In the user's configuration folder, named after the key.
    EXPECT_TRUE(QFile::exists(StoreFileName())) << StoreFileName().toStdString();
    // Looks at the file through plain QSettings, so a mistake shared by the program's reader and
    // writer can't hide itself.
    const auto store = OpenRawStore();
    EXPECT_EQ(QStringList{QStringLiteral("Varnik")}, store->childGroups());
    store->beginGroup(QStringLiteral("Varnik"));
    QStringList names = store->childKeys();
    names.sort();
    // Sorts a copy, because ValueNames has to keep its order for the loop below. Sorting both
    // sides makes the comparison independent of the order in which the keys are listed.
    QStringList expectedNames = ValueNames;
    expectedNames.sort();
    EXPECT_EQ(expectedNames, names);
    const QStringList texts = {QStringLiteral("C:\\"), QStringLiteral("0"),  QStringLiteral("0"),
                               QStringLiteral("0"),    QStringLiteral("80"), QStringLiteral("0")};
    for (qsizetype i = 0; i < ValueNames.size(); ++i) {
        const QVariant value = store->value(ValueNames[i]);
        // The type needs its own check: a stored integer 80 would also turn into the text "80" and
        // pass the next line.
        EXPECT_EQ(QMetaType::QString, value.typeId()) << ValueNames[i].toStdString();
        EXPECT_EQ(texts[i], value.toString()) << ValueNames[i].toStdString();
    }
}

TEST_F(SettingsStore, ValuesComeBackAsWritten) {
    // The first directory holds backslashes and a comma, which have a meaning of their own in an
    // INI file and must be escaped or quoted there. The last case takes both integers to the ends
    // of their range.
    const TVarnikSettings cases[] = {
        Settings(QStringLiteral("D:\\Studies\\infant, caregiver"), true, false, true, 132, 3),
        Settings(QStringLiteral("/home/observer/data"), false, true, false, 250, 1),
        Settings(QString(), true, true, true, INT_MIN, INT_MAX),
    };
    // The store is not emptied between the cases, so each write also has to replace the values
    // left by the one before.
    for (const TVarnikSettings& written : cases) {
        ASSERT_TRUE(WriteVarnikSettings(written));
        ExpectSettings(written, ReadVarnikSettings());
    }
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Stored is a QVariant so that a case can put in something other than text.
struct TStoredCase {
    const char* Name;
    QString Value;
    QVariant Stored;
    // Read back into a TVarnikSettings whose other values are the defaults.
    TVarnikSettings Expected;
};

TVarnikSettings Defaults() {
    return {};
}

// Lets a case state only what differs from the defaults. It takes a plain function pointer, so the
// lambdas passed in can't capture anything.
TVarnikSettings With(void (*change)(TVarnikSettings&)) {
    TVarnikSettings settings;
    change(settings);
    return settings;
}

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// bytes of the structure.
void PrintTo(const TStoredCase& stored, std::ostream* out) {
    *out << stored.Name;
}

// StoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. Each case starts with an emptied store.
class SettingsStoredValue : public StoreTest, public testing::WithParamInterface<TStoredCase> {};

// Only one value is stored, so the other five must come back as defaults. A boolean is true for a
// number other than zero and false for a word. An integer is kept even when it is outside the
// dialog's range, as 300 is, but text that is no whole 32-bit number gives the default: 2147483648
// is one above the largest and reads as 80.
TEST_P(SettingsStoredValue, ReadsByTheRules) {
    PutStored(GetParam().Value, GetParam().Stored);
    ExpectSettings(GetParam().Expected, ReadVarnikSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoredValue,
    testing::Values(
        TStoredCase{"boolean_word_is_false", "ShowAlign", "yes", Defaults()},
        TStoredCase{"boolean_two_is_true", "ShowAlign", "2",
                    With([](TVarnikSettings& s) { s.Options.ShowAlign = true; })},
        TStoredCase{"boolean_minus_one_is_true", "ShowKappaTable", "-1",
                    With([](TVarnikSettings& s) { s.Options.ShowKappaTable = true; })},
        TStoredCase{"boolean_zero_is_false", "ShowDLPMatrices", "0", Defaults()},
        TStoredCase{"blanks_around_a_number", "ShowDLPMatrices", " 1 ",
                    With([](TVarnikSettings& s) { s.Options.ShowDLPMatrices = true; })},
        TStoredCase{"width_out_of_the_dialog_range_kept", "OutputWidth", "300",
                    With([](TVarnikSettings& s) { s.Options.OutputWidth = 300; })},
        TStoredCase{"width_beyond_16_bits_kept", "OutputWidth", "40000",
                    With([](TVarnikSettings& s) { s.Options.OutputWidth = 40000; })},
        TStoredCase{"width_not_a_number", "OutputWidth", "12a", Defaults()},
        TStoredCase{"width_empty", "OutputWidth", "", Defaults()},
        TStoredCase{"width_beyond_32_bits", "OutputWidth", "2147483648", Defaults()},
        TStoredCase{"tie_rule_seven_kept", "TieRule", "7",
                    With([](TVarnikSettings& s) { s.Options.TieRule = 7; })},
        TStoredCase{"tie_rule_minus_two_kept", "TieRule", "-2",
                    With([](TVarnikSettings& s) { s.Options.TieRule = -2; })},
        TStoredCase{"tie_rule_fraction", "TieRule", "1.5", Defaults()},
        TStoredCase{"directory_any_text", "Data Directory", "not a folder %",
                    With([](TVarnikSettings& s) { s.DataDirectory = "not a folder %"; })},
        // Not text: the store can't read it, so the default stays.
        TStoredCase{"tie_rule_not_text", "TieRule", QRect(1, 2, 3, 4), Defaults()},
        TStoredCase{"directory_not_text", "Data Directory", QRect(1, 2, 3, 4), Defaults()}),
    [](const testing::TestParamInfo<TStoredCase>& info) { return info.param.Name; });

TEST_F(SettingsStore, ValueNotReadKeepsItsDefaultWhileTheOthersAreRead) {
    PutStored(QStringLiteral("Data Directory"), QStringLiteral("E:\\"));
    PutStored(QStringLiteral("ShowAlign"), QStringLiteral("1"));
    PutStored(QStringLiteral("OutputWidth"), QRect(0, 0, 1, 1));
    // The last value in the store's order: reading 2 here shows that the unreadable width before
    // it does not end the reading.
    PutStored(QStringLiteral("TieRule"), QStringLiteral("2"));
    ExpectSettings(Settings(QStringLiteral("E:\\"), true, false, false, 80, 2),
                   ReadVarnikSettings());
}

// What is written is the value as understood, not the text found: "2" reads as true and goes back
// as "1", "word" reads as false and goes back as "0".
TEST_F(SettingsStore, BooleansAreWrittenBackAsOneOrZero) {
    PutStored(QStringLiteral("ShowAlign"), QStringLiteral("2"));
    PutStored(QStringLiteral("ShowKappaTable"), QStringLiteral("word"));
    ASSERT_TRUE(WriteVarnikSettings(ReadVarnikSettings()));
    EXPECT_EQ(QStringLiteral("1"), Stored(QStringLiteral("ShowAlign")).toString());
    EXPECT_EQ(QStringLiteral("0"), Stored(QStringLiteral("ShowKappaTable")).toString());
}

TEST_F(SettingsStore, StoreThatCannotBeWrittenReportsItWithoutStopping) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The configuration folder would have to be made inside a plain file.
    const QString plainFile = folder.filePath(QStringLiteral("plain file"));
    // The temporary QFile is closed at the end of the statement and leaves an empty file on the
    // disk.
    QFile(plainFile).open(QIODevice::WriteOnly);
    // Applies to QSettings objects made from here on, in the whole process. No ASSERT stands
    // before the call that sets the path back, so later tests get their own folder again.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       plainFile + QStringLiteral("/config"));
    TVarnikSettings values;
    // Differs from the default 0, so reading the defaults afterwards proves that nothing of the
    // failed write was kept.
    values.Options.TieRule = 3;
    const bool written = WriteVarnikSettings(values);
    const TVarnikSettings read = ReadVarnikSettings();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_FALSE(written);
    ExpectSettings(TVarnikSettings{}, read);
}

} // namespace

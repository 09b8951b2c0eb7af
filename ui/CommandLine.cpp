/*
 * Turns an argument list into one request with its files or text; printing and exiting are left to
 * the caller. ParseCommandLine builds a fresh parser on each call and keeps no state, so the same
 * arguments can be read twice. EarlyAnswer does the first reading straight from argv and passes on
 * just the help and version answers. A parsing fault is returned as a request too, with its text
 * ready to print.
 */
#include "ui/CommandLine.h"

#include "core/base/Version.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace varnik::ui {

namespace {

constexpr int MaxFiles = 2;

void DescribeTo(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Aligns two observers' event sequences and gives the alignment kappa.\n"
        "FILE1 and FILE2 open at start as if chosen in the two open dialogs; with FILE1\n"
        "alone the second open dialog follows.\n"
        "One or two sources of timed events (BORIS projects and exports, ELAN files, Praat\n"
        "TextGrids, Datavyu files, tidy tables, the Observer XT's exports) open as if chosen\n"
        "in File, Open study...: the observations, tiers or observers to compare are chosen,\n"
        "then the timed study runs.\n"
        "A batch manifest (the CSV of varnik-cli batch --manifest: id,file1,file2 or\n"
        "id,source) opens as if chosen in File, Open study...: every pair runs.\n"
        "Exit status: 0 the window was closed, 2 bad usage."));
    // The brackets are split over the two syntax strings: the usage line joins "[FILE1" and
    // "[FILE2]]" with a space into "[FILE1 [FILE2]]".
    parser.addPositionalArgument(QStringLiteral("FILE1"),
                                 QStringLiteral("the first observer's event file"),
                                 QStringLiteral("[FILE1"));
    parser.addPositionalArgument(QStringLiteral("FILE2"),
                                 QStringLiteral("the second observer's event file"),
                                 QStringLiteral("[FILE2]]"));
}

// Read before the application object exists, the help would name no program.
QString HelpText(const QCommandLineParser& parser, const QStringList& arguments) {
    QString text = parser.helpText();
    if (!arguments.isEmpty())
        text.replace(QLatin1String("<executable_name>"), QFileInfo(arguments[0]).fileName());
    return text;
}

TCommandLine BadUsage(const QString& fault) {
    return {TCommandLine::TRequest::BadUsage,
            {},
            QStringLiteral("varnik: %1\nTry 'varnik --help'.\n").arg(fault)};
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    DescribeTo(parser);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("show this text"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("show the version"));
    parser.addOption(help);
    parser.addOption(version);
    // Unlike process(), parse() reports a fault by its result instead of ending the program. This
    // test comes first, so an unknown option is bad usage even beside --help.
    if (!parser.parse(arguments))
        return BadUsage(parser.errorText());
    // Help wins over version, and both win over the count of files: --help with three files still
    // shows the help.
    if (parser.isSet(help))
        return {TCommandLine::TRequest::Help, {}, HelpText(parser, arguments)};
    if (parser.isSet(version))
        return {TCommandLine::TRequest::Version,
                {},
                QStringLiteral("varnik %1\n").arg(QLatin1String(varnik::ProgramVersion))};
    const QStringList files = parser.positionalArguments();
    if (files.size() > MaxFiles)
        return BadUsage(QStringLiteral("give at most two event files."));
    return {TCommandLine::TRequest::OpenWindow, files, {}};
}

std::optional<QString> EarlyAnswer(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // With "-platform offscreen --help" Qt's option is still in the list and unknown to the
    // parser, so the result is BadUsage. That must not be reported here, hence the empty answer
    // below.
    const TCommandLine line = ParseCommandLine(arguments);
    if (line.Request == TCommandLine::TRequest::Help ||
        line.Request == TCommandLine::TRequest::Version)
        return line.Text;
    return std::nullopt;
}

} // namespace varnik::ui

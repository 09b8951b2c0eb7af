#include "ui/CommandLine.h"

#include "core/base/Version.h"

#include <QCommandLineParser>

namespace varnik::ui {

namespace {

constexpr int MaxFiles = 2;

void DescribeTo(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Aligns two observers' event sequences and gives the alignment kappa.\n"
        "FILE1 and FILE2 open at start as if chosen in the two open dialogs; with FILE1\n"
        "alone the second open dialog follows.\n"
        "Exit status: 0 the window was closed, 2 bad usage."));
    parser.addPositionalArgument(QStringLiteral("FILE1"),
                                 QStringLiteral("the first observer's event file"),
                                 QStringLiteral("[FILE1"));
    parser.addPositionalArgument(QStringLiteral("FILE2"),
                                 QStringLiteral("the second observer's event file"),
                                 QStringLiteral("[FILE2]]"));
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
    if (!parser.parse(arguments))
        return BadUsage(parser.errorText());
    if (parser.isSet(help))
        return {TCommandLine::TRequest::Help, {}, parser.helpText()};
    if (parser.isSet(version))
        return {TCommandLine::TRequest::Version,
                {},
                QStringLiteral("varnik %1\n").arg(QLatin1String(varnik::ProgramVersion))};
    const QStringList files = parser.positionalArguments();
    if (files.size() > MaxFiles)
        return BadUsage(QStringLiteral("give at most two event files."));
    return {TCommandLine::TRequest::OpenWindow, files, {}};
}

} // namespace varnik::ui

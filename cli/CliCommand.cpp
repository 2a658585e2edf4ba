// The registry of ruvovovided-cli's sub-commands.
#include "cli/CliCommand.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
QList<CliCommand>& commands()
{
    // A function-local static is built on first use, so it exists before any file's static
    // CliRegistrar adds to it, whatever the order in which the files' statics run.
    static QList<CliCommand> list;
    return list;
}
} // namespace

bool refusesPositionalArguments(const QCommandLineParser& parser)
{
    const QStringList extra = parser.positionalArguments();
    if (extra.isEmpty())
        return false;
    QTextStream(stderr) << "Argumento a mais: " << extra.join(QLatin1Char(' ')) << "\n";
    return true;
}

void CliRegistry::add(const CliCommand& c)
{
    commands().append(c);
}

const QList<CliCommand>& CliRegistry::all()
{
    return commands();
}

// The registry of ruvovovided-cli's sub-commands.
#include "cli/CliCommand.h"

namespace {
QList<CliCommand>& commands()
{
    static QList<CliCommand> list;
    return list;
}
} // namespace

void CliRegistry::add(const CliCommand& c)
{
    commands().append(c);
}

const QList<CliCommand>& CliRegistry::all()
{
    return commands();
}

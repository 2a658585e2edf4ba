// Sub-commands of ruvovovided-cli: each file registers its command with a static registrar.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CliCommand
{
    QString name;
    QString summary;
    // Runs the command on the arguments after its name; returns the exit code (0 only on success).
    int (*run)(const QStringList& args);
};

class CliRegistry
{
public:
    static void add(const CliCommand& c);
    static const QList<CliCommand>& all();
};

class QCommandLineParser;

// A command that takes no positional argument refuses any (a mistyped option's value would otherwise be
// ignored silently): the message on standard error and true when the command must end with exit code 2.
bool refusesPositionalArguments(const QCommandLineParser& parser);

struct CliRegistrar
{
    explicit CliRegistrar(const CliCommand& c) { CliRegistry::add(c); }
};

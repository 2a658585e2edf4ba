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

struct CliRegistrar
{
    explicit CliRegistrar(const CliCommand& c) { CliRegistry::add(c); }
};

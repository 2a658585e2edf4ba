// Runs ruvovovided-cli as a user would: arguments, text on standard input, exit code and both outputs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CliResult
{
    int code = -1; // -1 when the program could not start or crashed
    QString out, err;
};

CliResult runCli(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 300000);

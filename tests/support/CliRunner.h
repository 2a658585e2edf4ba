// Runs ruvovovided-cli as a user would: arguments, text on standard input, exit code and both outputs; and a
// demo installation made by its "demo" command for tests to run commands on.
#pragma once

#include "tests/support/TestDb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct CliResult
{
    int code = -1; // -1 when the program could not start, crashed or did not end in time (it is killed)
    QString out, err;
};

CliResult runCli(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 300000);

// The demo command's installation in a temporary folder, its databases as SQLite files there or on the test
// PostgreSQL server (dropped again at the end). Nothing is created until create() runs.
class CliDemo
{
public:
    CliDemo(Backend backend, const QString& workstation);
    ~CliDemo();
    CliDemo(const CliDemo&) = delete;
    CliDemo& operator=(const CliDemo&) = delete;

    // Runs "demo" (working date 30 June 2008, quick password hashing).
    CliResult create() const;
    // The command line and standard input create() uses.
    QStringList demoArgs() const;
    QByteArray demoInput() const;

    Backend backend() const { return m_backend; }
    const QString& config() const { return m_config; }
    // SQLite: the folder of the database files; PostgreSQL: the prefix of the database names.
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    const QString& prefix() const { return m_prefix; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The rows sql selects on one of the demo's databases ("geral", "empresa1", "empresa2"), each row's
    // values joined by '|' (NULL as "NULL"); a failure of the test when it cannot run.
    QStringList rows(const QString& database, const QString& sql) const;

private:
    Backend m_backend;
    QString m_workstation;
    QTemporaryDir m_dir;
    QString m_config;
    QString m_prefix;
};

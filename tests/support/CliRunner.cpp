// Runs ruvovovided-cli for end-to-end tests.
#include "tests/support/CliRunner.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

CliResult runCli(const QStringList& args, const QByteArray& input, int timeoutMs)
{
    QProcess p;
    p.start(QStringLiteral(RUVO_CLI_PATH), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Closing standard input marks the end of the text, so a command that reads input until it
    // ends stops there instead of waiting until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        // A program that does not end is a failure, not the exit code of a process still running.
        p.kill();
        // After the kill, this waits for the process to end so its partial standard output can
        // still be read, and so the QProcess is not destroyed while the program runs.
        p.waitForFinished();
        return CliResult{-1, QString::fromUtf8(p.readAllStandardOutput()),
                         QStringLiteral("did not end within %1 ms").arg(timeoutMs)};
    }
    // A crash gives -1, because exitCode() carries no meaning when exitStatus() is CrashExit.
    return CliResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                     QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError())};
}

// Members start in the header's order, and m_dir comes before m_config, so the config path is
// built from a folder that already exists. The prefix is "ruvo_cli_" plus the first ten hex digits
// of a random UUID, so each demo gets its own database names.
CliDemo::CliDemo(Backend backend, const QString& workstation)
    : m_backend(backend), m_workstation(workstation),
      m_config(m_dir.filePath(QStringLiteral("installation.ini"))),
      m_prefix(QStringLiteral("ruvo_cli_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10)))
{
}

CliDemo::~CliDemo()
{
    // SQLite files sit in m_dir and go away with the QTemporaryDir, so only PostgreSQL needs the
    // drops.
    if (m_backend != Backend::Postgres)
        return;
    TempDatabase server(Backend::Postgres, QStringLiteral("cleanup"));
    QSqlQuery q(server.db());
    // IF EXISTS lets this run even when create() never ran or failed, and WITH (FORCE) ends any
    // connections that are still open.
    for (const char* suffix : {"geral", "empresa1", "empresa2"})
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_%2 WITH (FORCE)")
                   .arg(m_prefix, QLatin1String(suffix)));
}

QStringList CliDemo::demoArgs() const
{
    QStringList a{QStringLiteral("demo"),
                  QStringLiteral("--config"),
                  m_config,
                  QStringLiteral("--workstation"),
                  m_workstation,
                  QStringLiteral("--fast-hash"),
                  QStringLiteral("--date"),
                  QStringLiteral("2008-06-30")};
    if (m_backend == Backend::Sqlite) {
        a << QStringLiteral("--data-dir") << dataDir();
    } else {
        // The TempDatabase gives the test server's host, port and user. The password is not put in
        // the arguments; it goes on standard input through demoInput().
        TempDatabase probe(Backend::Postgres, QStringLiteral("probe"));
        const DatabaseAlias server = probe.alias(QStringLiteral("X"));
        a << QStringLiteral("--pg-host") << server.host << QStringLiteral("--pg-port")
          << QString::number(server.port) << QStringLiteral("--pg-user") << probe.login().userName
          << QStringLiteral("--pg-prefix") << m_prefix << QStringLiteral("--pg-password-stdin");
    }
    return a;
}

QByteArray CliDemo::demoInput() const
{
    if (m_backend != Backend::Postgres)
        return {};
    // The password followed by a newline, so it arrives as one line for --pg-password-stdin.
    return TempDatabase(Backend::Postgres, QStringLiteral("pw")).login().password.toUtf8() + "\n";
}

CliResult CliDemo::create() const
{
    return runCli(demoArgs(), demoInput());
}

QStringList CliDemo::rows(const QString& database, const QString& sql) const
{
    QStringList out;
    // A unique connection name, so repeated calls do not clash with each other or with other
    // connections.
    const QString name =
        QStringLiteral("cli_demo_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    {
        QSqlDatabase db;
        if (m_backend == Backend::Sqlite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dataDir() + QLatin1Char('/') + database + QStringLiteral(".sqlite"));
        } else {
            TempDatabase probe(Backend::Postgres, QStringLiteral("probe"));
            const DatabaseAlias server = probe.alias(QStringLiteral("X"));
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(probe.login().userName);
            db.setPassword(probe.login().password);
            db.setDatabaseName(m_prefix + QLatin1Char('_') + database);
        }
        if (!db.open()) {
            ADD_FAILURE() << db.lastError().text().toStdString();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList values;
                // For example, the columns 1, NULL and "x" become "1|NULL|x".
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                out << values.join(QLatin1Char('|'));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

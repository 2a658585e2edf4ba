// A database alias (which driver and where) and a log-in: what a connection is opened with.
#pragma once

#include <QMap>
#include <QString>

// One database alias. Aliases stand for the machine's database configuration.
struct DatabaseAlias
{
    QString name;
    QString driver;   // QSQLITE, QPSQL or QODBC
    QString database; // file path (SQLite), database name (PostgreSQL) or ODBC connection string
    QString host;
    int port = 0;
    QString options;  // driver connect options, passed as they stand
    QString userName; // default log-in of the alias (used when the caller brings none)
    QString password;
};

// Aliases keyed by their upper-case name.
using DatabaseAliases = QMap<QString, DatabaseAlias>;

struct Login
{
    QString userName;
    QString password;
};

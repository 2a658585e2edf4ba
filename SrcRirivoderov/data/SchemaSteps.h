// Every change to the schemas of the general and the company databases, as numbered steps run in order.
#pragma once

#include "SrcRirivoderov/data/Schema.h"
#include "platform/base/Expected.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// When a step runs. A database's steps are listed by stage, those of creation first.
enum class SchemaStage
{
    Creation,     // a new database's tables: made when databases are created and whenever a session opens
    VersionCheck, // the version table: made by the version check when a session opens a company
    Upgrade       // made by the version upgrade when the company reaches the step's version
};

// One change to a database's schema. It checks what exists and makes only what is missing, so it brings a
// database made by an earlier version or by the suite's other programs up to date and changes nothing when
// it runs again. It runs in a transaction guard: when any of its statements fails, nothing of it stays.
struct SchemaStep
{
    int number; // its place in its database's order, from 1
    DatabaseKind database;
    SchemaStage stage;
    const char* version;     // Upgrade steps: the version that brings them ("01.012"); empty otherwise
    const char* description; // what it makes, for readers
    Expected<void> (*apply)(QSqlDatabase db);
};

namespace SchemaSteps {

// The steps of that database, in the order they run.
const QList<SchemaStep>& steps(DatabaseKind kind);
// The step of that number (Q_ASSERT when there is none).
const SchemaStep& step(DatabaseKind kind, int number);

// One step, in a transaction guard of its own (inside a transaction already open: a savepoint of it).
Expected<void> run(QSqlDatabase db, const SchemaStep& step);
// In order, every step of that database whose stage is at most last (Creation or VersionCheck); stops at
// the first that fails, leaving the steps before it done.
Expected<void> runThrough(QSqlDatabase db, DatabaseKind kind, SchemaStage last);
// The upgrade steps of that version, in order (none: nothing is done).
Expected<void> runUpgrade(QSqlDatabase db, DatabaseKind kind, const QString& version);

// A new database: its creation steps. The version table and the SOD tables are left to the version check
// and the upgrade, when a session first opens a company.
Expected<void> createGeneral(QSqlDatabase db);
Expected<void> createCompany(QSqlDatabase db);

// Creates the table with its keys and indexes, all or nothing (in a transaction guard), when it does not
// exist; an existing table is left as it is.
Expected<void> createTableIfMissing(QSqlDatabase db, const TableDef& t);

} // namespace SchemaSteps

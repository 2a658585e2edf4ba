// The database schema written once, as code: every table of both databases with its columns and keys.
#pragma once

#include "platform/data/TableDef.h"

#include <QSqlDatabase>

enum class DatabaseKind
{
    General,
    Company
};

// A table of this program's schema: its definition, the database it lives in and how it is created.
struct SchemaTable : TableDef
{
    DatabaseKind database = DatabaseKind::Company;
    bool suiteReadOnly = false;       // filled by other programs of the suite
    bool createdByUpgrade = false;    // ACTUAL_VERSAO and the SOD tables: made by the version steps
    bool createdWithTriggers = false; // created with its triggers by a step of its own
    bool inBothDatabases = false;     // ACTUAL_VERSAO lives in the general and in every company database

    bool belongsTo(DatabaseKind kind) const { return database == kind || inBothDatabases; }
};

// The definitions only: SchemaSteps makes the tables.
namespace Schema {

// Every table, both databases.
const QList<SchemaTable>& tables();
// The table of that name (Q_ASSERT when unknown).
const SchemaTable& table(const QString& name);
// The table of that name, or nullptr.
const SchemaTable* find(const QString& name);

} // namespace Schema

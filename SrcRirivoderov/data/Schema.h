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
    bool createdByUpgrade = false;    // ACTUAL_VERSAO and the SOD tables: created by the version upgrade only
    bool createdWithTriggers = false; // created with its triggers by its own function only
    bool inBothDatabases = false;     // ACTUAL_VERSAO lives in the general and in every company database

    bool belongsTo(DatabaseKind kind) const { return database == kind || inBothDatabases; }
};

namespace Schema {

// Every table, both databases.
const QList<SchemaTable>& tables();
// The table of that name (Q_ASSERT when unknown).
const SchemaTable& table(const QString& name);
// The table of that name, or nullptr.
const SchemaTable* find(const QString& name);

// Creates, when missing, every table of that database except ACTUAL_VERSAO and the SOD tables (those are
// created by the version upgrade). Returns false with a message on error.
bool createGeneral(QSqlDatabase db, QString* error);
bool createCompany(QSqlDatabase db, QString* error);

// Creates the table with its keys and indexes when it does not exist; an existing table is left as it is.
bool createTableIfMissing(QSqlDatabase db, const TableDef& t, QString* error);

// ACTUAL_VERSAO (general or company database) and the four SOD tables of the general database.
bool createVersionTableIfMissing(QSqlDatabase db, QString* error);
bool createSodTablesIfMissing(QSqlDatabase db, QString* error);

// The table of the calculation's marks with the triggers that delete a mark when its asset changes; both or
// neither. Part of createCompany; runs on older databases call it before using marks.
bool createCalculationMarksIfMissing(QSqlDatabase db, QString* error);

} // namespace Schema

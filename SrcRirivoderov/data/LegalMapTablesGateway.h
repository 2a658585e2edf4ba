// The gateway of the legal maps' work tables, which hold one set of rows per user.
// Its tables: the map's accounts (IMBMAPALEG), its lines by account, official code and start of use
// (IMBMPLEGREAV) and its assets (IMBMAPADET).
#pragma once

#include "platform/data/TableGateway.h"

enum class LegalMapTable
{
    IMBMAPALEG,
    IMBMPLEGREAV,
    IMBMAPADET
};

// A map build clears the user's rows, inserts the new ones and reads them back in order, inside the
// transaction it chooses; nothing here opens one.
class LegalMapTablesGateway : public TableGateway
{
public:
    explicit LegalMapTablesGateway(QSqlDatabase company);

    // Every column of the table, in the schema's order: what a row of it holds.
    static const TableColumns& columns(LegalMapTable table);
    // The order a user's rows are read in: the order of the maps' data sets, then the rest of the table's
    // key (UTIL, CONTA; UTIL, CONTA, CODOFIC, INIUTIL, TOTREINT; UTIL, CONTA, CODOFIC, TOTREINT, CODIGO).
    static QString orderOf(LegalMapTable table);

    // The statements of the calls below, as sent; the user is their parameter.
    static QString clearUserSql(LegalMapTable table);
    static QString userRowsSql(LegalMapTable table);

    using TableGateway::newRow;
    RowValues newRow(LegalMapTable table) const { return newRow(columns(table)); }

    // Deletes the user's rows of the table; the other users' rows stay.
    Expected<void> clearUser(LegalMapTable table, const QString& user);
    // Deletes the user's rows of the three tables (IMBMAPALEG, IMBMPLEGREAV, IMBMAPADET, in that order).
    Expected<void> clearUserMap(const QString& user);
    // Inserts the rows (over columns(table)), several rows per statement.
    Expected<void> insertRows(LegalMapTable table, const std::vector<RowValues>& rows);
    // The user's rows of the table, every column, in orderOf(table).
    Expected<std::vector<RowValues>> userRows(LegalMapTable table, const QString& user);
};

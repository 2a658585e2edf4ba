// The gateway of the company database's users, rights and session rows.
// Its tables: users (IMBUTILIZADORES), the chapters and programs that rights are given on (APLICACAOCAP,
// APLICACAOMST), the rights (APLICACAODET) and the session row of each user (IMBPARAMTMP).
#pragma once

#include "platform/data/TableGateway.h"

#include <QStringList>

enum class UserRightsTable
{
    IMBUTILIZADORES,
    APLICACAOCAP,
    APLICACAOMST,
    APLICACAODET,
    IMBPARAMTMP
};

class UserRightsGateway : public TableGateway
{
public:
    explicit UserRightsGateway(QSqlDatabase company);

    // Every column of the table, in the schema's order: what a row of it holds.
    static const TableColumns& columns(UserRightsTable table);

    // The statements of the calls below, as sent (their keys bound in the order of the calls' arguments).
    static QString passwordSql();
    static QString setPasswordSql();
    static QString countProgramSql();
    static QString rightsSql();
    static QString sessionRowSql();

    using TableGateway::newRow;
    RowValues newRow(UserRightsTable table) const { return newRow(columns(table)); }

    // The password stored for the user (NRO); none when there is no such user.
    Expected<std::optional<QString>> password(const QString& user);
    // Replaces the stored password of the user (NRO) with stored (a hash, never the typed text); false when
    // there is no such user, and then nothing is written.
    Expected<bool> setPassword(const QString& user, const QString& stored);
    // Whether APLICACAOMST holds the program of the application's chapter.
    Expected<bool> hasProgram(const QString& application, const QString& chapter, const QString& program);
    // Adds the program row to APLICACAOMST.
    Expected<void> addProgram(const QString& application, const QString& chapter, const QString& program);
    // The user's APLICACAODET rows of the application in the company, every column.
    Expected<std::vector<RowValues>> rights(const QString& application, const QString& user, int company);
    // The user's IMBPARAMTMP row of the application; none when there is none.
    Expected<std::optional<RowValues>> sessionRow(const QString& user, const QString& application);

    // --- Users and rights as the administration program keeps them ---
    // The right columns of APLICACAODET, in the table's order: the only names setRight() takes.
    static const QStringList& rightColumns();
    // Data set statements (":Name" parameters): every user by code; every user by name; the chapters of
    // :WAplicacao; the rights of :WUtil in company :WEmpNro on the programs of chapter :WCapitulo of
    // :WAplicacao, by program.
    static QString usersByCodeSql();
    static QString usersByNameSql();
    static QString chaptersSql();
    static QString chapterRightsSql();
    static QString countUserSql();
    static QString userSql();
    static QString deleteUserSql();
    static QString deleteRightsOfUserSql();
    static QString programsSql();
    static QString grantedRightsSql();

    // Whether IMBUTILIZADORES holds the code, compared exactly (letter case matters).
    Expected<bool> hasUser(const QString& user);
    // The user's row, every column; none when there is no such user.
    Expected<std::optional<RowValues>> user(const QString& user);
    // Every user, by code.
    Expected<std::vector<RowValues>> users();
    // Deletes the user's row; false when there was none.
    Expected<bool> deleteUser(const QString& user);
    // Deletes the user's APLICACAODET rows of every company and application; how many went.
    Expected<int> deleteRightsOf(const QString& user);
    // The application's APLICACAOMST rows, by chapter and program.
    Expected<std::vector<RowValues>> programs(const QString& application);
    // Every APLICACAODET row whose ACEDER is "S", in key order.
    Expected<std::vector<RowValues>> grantedRights();
    // Sets one right (a name of rightColumns()) of the row with that key; false when there is no such row.
    Expected<bool> setRight(const QString& application, const QString& chapter, const QString& program,
                            int company, const QString& user, const QString& column, const QString& value);
};

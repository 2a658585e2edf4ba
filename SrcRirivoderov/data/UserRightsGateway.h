// The company database's users, rights and session rows: users (IMBUTILIZADORES), the programs and chapters
// that rights are given on (APLICACAOCAP, APLICACAOMST), the rights (APLICACAODET) and the session row of
// each user (IMBPARAMTMP).
#pragma once

#include "platform/data/TableGateway.h"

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

    // The statements, as sent.
    // The stored password of a user: "SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = ?".
    static QString passwordSql();
    // Counts an application's program in APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA).
    static QString countProgramSql();
    // A user's rights rows of an application in a company (APLICACAO, UTIL, EMPNRO).
    static QString rightsSql();
    // The session row of a user in an application (UTIL, APLICACAO).
    static QString sessionRowSql();

    using TableGateway::newRow;
    RowValues newRow(UserRightsTable table) const { return newRow(columns(table)); }

    // The password stored for the user (NRO); none when there is no such user.
    Expected<std::optional<QString>> password(const QString& user);
    // Whether APLICACAOMST holds the program of the application's chapter.
    Expected<bool> hasProgram(const QString& application, const QString& chapter, const QString& program);
    // Adds the program row to APLICACAOMST.
    Expected<void> addProgram(const QString& application, const QString& chapter, const QString& program);
    // The user's APLICACAODET rows of the application in the company, every column.
    Expected<std::vector<RowValues>> rights(const QString& application, const QString& user, int company);
    // The user's IMBPARAMTMP row of the application; none when there is none.
    Expected<std::optional<RowValues>> sessionRow(const QString& user, const QString& application);
};

// The gateway of the general database's users, rights and session rows.
// Its tables: the companies (EMPRESAS), the launcher's row of each workstation (PARAMUTIL), the users'
// database log-ins per company (UTILPASSWORD) and the rights the suite keeps there (SOD_APLICACAODET).
#pragma once

#include "platform/data/TableGateway.h"

enum class GeneralUserRightsTable
{
    EMPRESAS,
    PARAMUTIL,
    UTILPASSWORD,
    SOD_APLICACAODET
};

class GeneralUserRightsGateway : public TableGateway
{
public:
    explicit GeneralUserRightsGateway(QSqlDatabase general);

    // Every column of the table, in the schema's order: what a row of it holds.
    static const TableColumns& columns(GeneralUserRightsTable table);
    // What the session reads of a company: NOME, BDCONTAB, BDSIGLACONTAB.
    static const TableColumns& companyAccess();
    // What the launcher's row gives: UTIL, EMPNRO, ANO, DATA, PASSWOR.
    static const TableColumns& launcherEntry();
    // A user's database log-in: BDUSERNAME, BDPASSWORD.
    static const TableColumns& databaseLogin();

    // The statements of the calls below, as sent (their keys bound in the order of the calls' arguments).
    static QString companySql();
    static QString countCompanySql();
    static QString deleteCompanySql();
    static QString launcherRowSql();
    static QString consumeLauncherTicketSql();
    static QString databaseLoginSql();

    using TableGateway::newRow;
    RowValues newRow(GeneralUserRightsTable table) const { return newRow(columns(table)); }

    // The company's companyAccess() values; none when EMPRESAS has no such company.
    Expected<std::optional<RowValues>> company(int number);
    // Whether EMPRESAS holds the company.
    Expected<bool> hasCompany(int number);
    // Deletes the company's row.
    Expected<void> deleteCompany(int number);

    // The workstation's launcher row of the application (launcherEntry()); none when there is none.
    Expected<std::optional<RowValues>> launcherRow(const QString& application, const QString& workstation);
    // Blanks that row's PASSWOR when it still holds value, in one statement: true when this call blanked it,
    // false when the row holds something else (another session took it first).
    Expected<bool> consumeLauncherTicket(const QString& application, const QString& workstation,
                                         const QString& value);
    // Writes a whole PARAMUTIL row in place of the one with its APLICACAO and COMP_NAME.
    Expected<void> replaceLauncherRow(const RowValues& row);

    // The user's databaseLogin() for the company; none when there is none.
    Expected<std::optional<RowValues>> databaseLoginOf(const QString& user, int company);
    // Writes a whole UTILPASSWORD row in place of the one with its UTIL and EMPRESA.
    Expected<void> replaceDatabaseLogin(const RowValues& row);

    // --- What the administration program reads and writes here ---
    // Every company, every column, by number: the company choice's list (a data set statement).
    static QString companiesSql();
    static QString countSuiteGrantSql();
    // Whether SOD_APLICACAODET holds a row of the company's program, for any user.
    Expected<bool> hasSuiteGrant(int company, const QString& application, const QString& chapter,
                                 const QString& program);
    // Adds a SOD_APLICACAODET row.
    Expected<void> addSuiteGrant(int company, const QString& user, const QString& application,
                                 const QString& chapter, const QString& program);
};

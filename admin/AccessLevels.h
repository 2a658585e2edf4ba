// Each user's access levels per company: the rows created with defaults when a user is selected, and single
// rights set or cleared.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableColumns.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

class AccessLevels
{
public:
    // The rights the window shows as check boxes, in its column order, with their column captions.
    static const QStringList& shownRights();
    static QString caption(const QString& right);

    // A right of a row created for a user: every right "S" for a supervisor (SUPUTIL "S"); for anyone else
    // "S" for ACEDER, INSERIR and IMPRIMIR and "N" for the others.
    static QString defaultRight(const QString& right, bool supervisor);

    // What selecting a user does first: for each program of the application (APLICACAOMST) that has no row
    // of the user in the company, inserts one with the defaults of the user's SUPUTIL as it is now. Rows
    // that exist are never touched. Returns how many rows were made; "Utilizador Inexistente : " + code
    // when the user is not in IMBUTILIZADORES.
    static Expected<int> createMissingRows(QSqlDatabase company, int companyNumber, const QString& user);

    // Sets one right (a column name of APLICACAODET, any case) of the user's row on a program in the
    // company to "S" or "N"; the rows are created first as above. A program that is not one of the
    // application's is refused.
    static Expected<void> setRight(QSqlDatabase company, int companyNumber, const QString& user,
                                   const QString& program, const QString& right, bool granted);

    // The user's rows in the company, by chapter and program.
    static Expected<std::vector<RowValues>> rightsOf(QSqlDatabase company, int companyNumber,
                                                     const QString& user);
};

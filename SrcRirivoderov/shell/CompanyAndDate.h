// What the "Empresa e Data" dialog shows: the session row's company and working date, and the user.
#pragma once

#include <QString>

class AppContext;

struct CompanyAndDate
{
    QString companyName; // IMBPARAMTMP.EMPNOM of the session row
    QString date;        // IMBPARAMTMP.DATA of the session row, "dd/MM/yyyy" (and the time when it has one)
    QString user;        // the session's user code in upper case

    // Reads the user's row (UTIL, APLICACAO) of the session data set IMBPARAMTMP as written when the session
    // opened: the calendar changes the working date of the session, not this row. Without the row the company
    // and the date are empty. Reading moves nothing and changes nothing.
    static CompanyAndDate of(const AppContext& ctx);
};

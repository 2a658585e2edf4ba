// The values of the "Empresa e Data" dialog, read from the session row.
#include "SrcRirivoderov/shell/CompanyAndDate.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/SqlDialect.h"

namespace {

// An invalid value gives an empty string. A value at midnight shows only dd/MM/yyyy; any other
// time appends it, so 14:05:00 adds " 14:05:00".
QString dateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    const QString day = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.time() == QTime(0, 0) ? day : day + dt.time().toString(QStringLiteral(" hh:mm:ss"));
}

} // namespace

// The user is filled before the modules check, so without data modules it is the only value set.
// The first row matching the user and application is taken, with no comparison on company number.
// DATA is converted through the accounting connection's dialect.
CompanyAndDate CompanyAndDate::of(const AppContext& ctx)
{
    const SessionContext& s = ctx.session;
    CompanyAndDate shown;
    shown.user = s.userCode.toUpper();
    if (!ctx.modules)
        return shown;
    const DataSet& row = ctx.modules->empresas.PARAMTMP;
    const QString util = QStringLiteral("UTIL"), application = QStringLiteral("APLICACAO");
    for (int r = 0; r < row.rowCount(); ++r) {
        if (row.value(r, util).toString() != s.userCode ||
            row.value(r, application).toString() != SessionContext::ApplicationName)
            continue;
        shown.companyName = row.value(r, QStringLiteral("EMPNOM")).toString();
        shown.date =
            dateText(SqlDialect::of(ctx.accounting()).toDateTime(row.value(r, QStringLiteral("DATA"))));
        break;
    }
    return shown;
}

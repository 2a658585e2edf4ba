// The copy of granted rights into the general database.
#include "admin/RightsCopy.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "platform/data/TransactionGuard.h"

Expected<int> RightsCopy::copyGranted(QSqlDatabase company, QSqlDatabase general)
{
    // The granted rows are read from the company database before the transaction on the general
    // database begins.
    const auto granted = UserRightsGateway(company).grantedRights();
    if (!granted)
        return unexpected(granted.error());
    // Any early return below leaves the guard without a commit, so no partial copy is kept.
    TransactionGuard guard(general);
    if (!guard.begun())
        return unexpected(guard.begun().error());
    int added = 0;
    {
        // Scoped so the gateway is gone before the commit.
        GeneralUserRightsGateway suite(general);
        for (const RowValues& r : *granted) {
            const int companyNumber = r.value(QStringLiteral("EMPNRO")).toInt();
            const QString app = r.value(QStringLiteral("APLICACAO")).toString(),
                          chapter = r.value(QStringLiteral("CAPITULO")).toString(),
                          program = r.value(QStringLiteral("PROGRAMA")).toString();
            // The test ignores UTIL and also sees rows added earlier in this loop: users A then B
            // both granted program P in company 1 give one row, A's.
            const Expected<bool> present = suite.hasSuiteGrant(companyNumber, app, chapter, program);
            if (!present)
                return unexpected(present.error());
            if (*present)
                continue;
            if (Expected<void> inserted = suite.addSuiteGrant(
                    companyNumber, r.value(QStringLiteral("UTIL")).toString(), app, chapter, program);
                !inserted)
                return unexpected(inserted.error());
            ++added;
        }
    }
    if (Expected<void> committed = guard.commit(); !committed)
        return unexpected(committed.error());
    // Rows skipped as present are not counted.
    return added;
}

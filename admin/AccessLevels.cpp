// Each user's access levels per company.
#include "admin/AccessLevels.h"

#include "admin/AdminContext.h"
#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "platform/data/TransactionGuard.h"

#include <QSet>
#include <algorithm>

namespace {

const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

// The NUL separator keeps ("AB","C") and ("A","BC") apart, as long as neither name holds a NUL.
QString keyOf(const QString& chapter, const QString& program)
{
    return chapter + QChar(0) + program;
}

} // namespace

// The list is a function-local static built on first use, so every call returns the same list.
const QStringList& AccessLevels::shownRights()
{
    static const QStringList names{QStringLiteral("ACEDER"), QStringLiteral("INSERIR"),
                                   QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR"),
                                   QStringLiteral("SCANNER")};
    return names;
}

// For example, "inserir" becomes "Inserir"; an empty text stays empty.
QString AccessLevels::caption(const QString& right)
{
    const QString upper = right.toUpper();
    return upper.left(1) + upper.mid(1).toLower();
}

// A supervisor gets "S" for every right. Anyone else gets "S" for ACEDER, INSERIR and IMPRIMIR,
// and "N" for all others, such as ELIMINAR and SCANNER. Names are compared case-insensitively.
QString AccessLevels::defaultRight(const QString& right, bool supervisor)
{
    if (supervisor)
        return Yes;
    const QString upper = right.toUpper();
    return upper == QLatin1String("ACEDER") || upper == QLatin1String("INSERIR") ||
                   upper == QLatin1String("IMPRIMIR")
               ? Yes
               : No;
}

// In one transaction, this inserts a default row for each program of the application that the user
// lacks in this company, and returns how many were inserted. Existing rows are left as they are.
Expected<int> AccessLevels::createMissingRows(QSqlDatabase company, int companyNumber, const QString& user)
{
    const QString app = AdminContext::application();
    TransactionGuard guard(company);
    // Every early return below skips the commit.
    if (!guard.begun())
        return unexpected(guard.begun().error());
    int made = 0;
    {
        UserRightsGateway gateway(company);
        const auto found = gateway.user(user);
        if (!found)
            return unexpected(found.error());
        if (!found->has_value())
            return unexpected(UserAdmin::UserMissing + user);
        // The user is a supervisor only when SUPUTIL is exactly "S".
        const bool supervisor = (*found)->value(QStringLiteral("SUPUTIL")).toString() == Yes;

        const auto programs = gateway.programs(app);
        if (!programs)
            return unexpected(programs.error());
        const auto existing = gateway.rights(app, user, companyNumber);
        if (!existing)
            return unexpected(existing.error());
        QSet<QString> present;
        for (const RowValues& r : *existing)
            present.insert(keyOf(r.value(QStringLiteral("CAPITULO")).toString(),
                                 r.value(QStringLiteral("PROGRAMA")).toString()));

        // One row template is reused. The application, company, user and default rights are set
        // once, and only CAPITULO and PROGRAMA change before each insert.
        RowValues row = gateway.newRow(UserRightsTable::APLICACAODET);
        row.set("APLICACAO", app).set("EMPNRO", companyNumber).set("UTIL", user);
        for (const QString& right : UserRightsGateway::rightColumns())
            row.set(right, defaultRight(right, supervisor));
        for (const RowValues& p : *programs) {
            const QString chapter = p.value(QStringLiteral("CAPITULO")).toString();
            const QString program = p.value(QStringLiteral("PROGRAMA")).toString();
            // Programs already present are skipped, so a second run inserts 0.
            if (present.contains(keyOf(chapter, program)))
                continue;
            row.set("CAPITULO", chapter).set("PROGRAMA", program);
            if (Expected<void> inserted = gateway.insert(row); !inserted)
                return unexpected(inserted.error());
            ++made;
        }
    }
    if (Expected<void> committed = guard.commit(); !committed)
        return unexpected(committed.error());
    // For example, with 10 programs and 7 already present, 3 rows are inserted and 3 is returned.
    return made;
}

Expected<void> AccessLevels::setRight(QSqlDatabase company, int companyNumber, const QString& user,
                                      const QString& program, const QString& right, bool granted)
{
    const QString app = AdminContext::application();
    // The right name is checked case-insensitively against the right columns, and the error lists
    // the valid names.
    if (!UserRightsGateway::rightColumns().contains(right.toUpper()))
        return unexpected(QStringLiteral("Direito desconhecido: %1 (um de %2)")
                              .arg(right, UserRightsGateway::rightColumns().join(QStringLiteral(", "))));
    UserRightsGateway gateway(company);
    const auto programs = gateway.programs(app);
    if (!programs)
        return unexpected(programs.error());
    // The program is matched exactly on PROGRAMA, and the first match gives the CAPITULO used
    // below.
    const auto it = std::find_if(programs->begin(), programs->end(), [&](const RowValues& p) {
        return p.value(QStringLiteral("PROGRAMA")).toString() == program;
    });
    if (it == programs->end())
        return unexpected(QStringLiteral("Programa desconhecido: %1").arg(program));
    // Missing rows are created, in their own transaction, before the update so the row to change
    // exists.
    if (const Expected<int> made = createMissingRows(company, companyNumber, user); !made)
        return unexpected(made.error());
    // The right is written under its upper-case column name, as "S" when granted and "N"
    // otherwise.
    const Expected<bool> set =
        gateway.setRight(app, it->value(QStringLiteral("CAPITULO")).toString(), program, companyNumber, user,
                         right.toUpper(), granted ? Yes : No);
    if (!set)
        return unexpected(set.error());
    return {};
}

Expected<std::vector<RowValues>> AccessLevels::rightsOf(QSqlDatabase company, int companyNumber,
                                                        const QString& user)
{
    UserRightsGateway gateway(company);
    auto rows = gateway.rights(AdminContext::application(), user, companyNumber);
    if (!rows)
        return rows;
    // Rows are not assignable: their order is sorted aside and the rows copied in it.
    std::vector<int> order(rows->size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    auto key = [&](int i) {
        const RowValues& r = rows->at(i);
        return std::pair{r.value(QStringLiteral("CAPITULO")).toString(),
                         r.value(QStringLiteral("PROGRAMA")).toString()};
    };
    // The order is by CAPITULO, then PROGRAMA, with QString's ordinal comparison. Equal pairs keep
    // the gateway's order because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<RowValues> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(rows->at(i));
    return sorted;
}

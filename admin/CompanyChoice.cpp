// The company choice of the administration program.
#include "admin/CompanyChoice.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"

Expected<ChosenCompany> CompanyChoice::check(const QVariant& number, const QString& name,
                                             const QString& alias)
{
    bool ok = false;
    // toInt with ok rejects a null or non-numeric value, e.g. an empty number cell, before the
    // range test; 42 passes, 0 and 10000 give ChooseCompany.
    const int n = number.toInt(&ok);
    if (!ok || n < 1 || n > 9999)
        return unexpected(ChooseCompany);
    if (alias.trimmed().isEmpty())
        return unexpected(NoAccountingDb);
    // The alias is stored trimmed, so " CONT " connects as "CONT".
    return ChosenCompany{n, name, alias.trimmed()};
}

Expected<void> CompanyChoice::connectGeneral(AdminContext& ctx)
{
    // Already connected returns at once, so calling this on every choice does not reconnect.
    if (ctx.connections.isConnected(LogicalDb::AdminGeneral))
        return {};
    return ctx.connections.connect(LogicalDb::AdminGeneral, ctx.config.aliases, ctx.config.generalAlias,
                                   ctx.config.generalLogin);
}

Expected<ChosenCompany> CompanyChoice::find(AdminContext& ctx, int number)
{
    // The same range and refusal as check, tested before any query is made.
    if (number < 1 || number > 9999)
        return unexpected(ChooseCompany);
    GeneralUserRightsGateway general(ctx.general());
    const auto row = general.company(number);
    // A query failure passes its own error through; a number with no EMPRESAS row is refused like
    // an invalid one.
    if (!row)
        return unexpected(row.error());
    if (!row->has_value())
        return unexpected(ChooseCompany);
    const RowValues& c = **row;
    return check(number, c.value(QStringLiteral("NOME")).toString(),
                 c.value(QStringLiteral("BDCONTAB")).toString());
}

Login CompanyChoice::accountingLogin(const InstallationConfig& config, const QString& alias)
{
    // An alias entry with an empty user name counts as having no log-in of its own.
    if (const auto a = config.alias(alias); a && !a->userName.isEmpty())
        return Login{a->userName, a->password};
    return config.generalLogin;
}

Expected<void> CompanyChoice::connectAccounting(AdminContext& ctx, const ChosenCompany& company)
{
    ctx.connections.disconnect(LogicalDb::AdminAccounting);
    // The old connection and company are dropped before connecting, so a failed connect leaves
    // ctx.company at number 0.
    ctx.company = ChosenCompany{};
    if (Expected<void> connected =
            ctx.connections.connect(LogicalDb::AdminAccounting, ctx.config.aliases, company.accountingAlias,
                                    accountingLogin(ctx.config, company.accountingAlias));
        !connected)
        return connected;
    ctx.company = company;
    return {};
}

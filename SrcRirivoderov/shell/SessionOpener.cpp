// Session opening: every step from the launcher's row to a complete session context.
#include "SrcRirivoderov/shell/SessionOpener.h"

#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/LauncherTicket.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"

namespace {

SessionOpenResult fail(const QString& message, bool beep)
{
    SessionOpenResult r;
    r.failure = message;
    r.beep = beep;
    return r;
}

QString accessError(const QString& databaseText)
{
    return QStringLiteral("Erro de acesso à base de dados: %1").arg(databaseText.simplified());
}

} // namespace

Expected<void> SessionOpener::ensureDisposalsProgram(QSqlDatabase accounting)
{
    const QString app = SessionContext::ApplicationName, chapter = QStringLiteral("Process/Relatorios"),
                  program = QStringLiteral("Mapa de Alienacoes");
    UserRightsGateway rights(accounting);
    const Expected<bool> present = rights.hasProgram(app, chapter, program);
    if (!present)
        return unexpected(accessError(present.error()));
    if (*present)
        return {};
    if (Expected<void> added = rights.addProgram(app, chapter, program); !added)
        return unexpected(accessError(added.error()));
    return {};
}

std::optional<SessionRefusal> SessionOpener::findCompany(AppContext& ctx, const LauncherEntry& launcher)
{
    SessionContext& s = ctx.session;
    GeneralUserRightsGateway generalRows(ctx.general());
    // 3. The company of the row.
    {
        const auto company = generalRows.company(launcher.company);
        if (!company)
            return SessionRefusal{accessError(company.error()), false};
        if (!company->has_value())
            return SessionRefusal{CompanyMissing + QString::number(launcher.company), true};
        // 5. Company values and user code.
        const RowValues& c = **company;
        s.companyNumber = launcher.company;
        s.companyName = c.value(QStringLiteral("NOME")).toString();
        s.accountingAlias = c.value(QStringLiteral("BDCONTAB")).toString().trimmed();
        s.serverKind = c.value(QStringLiteral("BDSIGLACONTAB")).toString().trimmed();
        s.userCode = launcher.user;
    }

    // 6. The company must have an accounting database.
    if (s.accountingAlias.isEmpty())
        return SessionRefusal{NoAccountingDb, true};

    // 7. The user's database log-in for the company: the role from the table, its password from the
    // installation file.
    const auto login = generalRows.databaseLoginOf(s.userCode, s.companyNumber);
    if (!login)
        return SessionRefusal{accessError(login.error()), false};
    const QString role =
        login->has_value() ? (*login)->value(QStringLiteral("BDUSERNAME")).toString() : QString();
    if (role.isEmpty())
        return SessionRefusal{NoCompanyAccess, true};
    QString password = ctx.config.passwordOf(s.accountingAlias, role);
    if (password.isEmpty())
        password = (*login)->value(QStringLiteral("BDPASSWORD")).toString();
    s.accountingLogin = Login{role, password};
    return std::nullopt;
}

std::optional<SessionRefusal>
SessionOpener::checkUser(AppContext& ctx,
                         const std::function<Expected<bool>(const QString& storedHash)>& proves)
{
    UserRightsGateway users(ctx.accounting());
    const Expected<std::optional<QString>> stored = users.password(ctx.session.userCode);
    if (!stored)
        return SessionRefusal{accessError(stored.error()), false};
    if (!stored->has_value())
        return SessionRefusal{UserMissing + ctx.session.userCode, true};
    const Expected<bool> proved = proves(**stored);
    if (!proved)
        return SessionRefusal{proved.error(), false};
    if (!*proved)
        return SessionRefusal{WrongPassword, true};
    return std::nullopt;
}

SessionOpenResult SessionOpener::open(const InstallationConfig& config, const QString& workstationName,
                                      const QString& workstationType, Dialogs* dialogs,
                                      const UpdateErrorHandler& updateErrorHandler,
                                      const std::function<void(const QString&)>& versionProgress,
                                      const std::optional<QString>& typedPassword)
{
    auto ctx = std::make_unique<AppContext>();
    ctx->config = config;
    ctx->dialogs = dialogs;
    SessionContext& s = ctx->session;
    s.workstationName = workstationName;
    s.workstationType = workstationType;
    s.productTag = config.productTag;
    s.reportNotice = config.reportNotice;

    // 1. The general database, with the log-in the installation file keeps in place of the credential calls.
    s.generalLogin = config.generalLogin;
    if (const auto connected =
            ctx->connections.connect(LogicalDb::General, config.aliases, config.generalAlias, s.generalLogin);
        !connected)
        return fail(connected.error(), false);
    QSqlDatabase general = ctx->general();

    // 2. The launcher's row of this workstation. Without a row the company number stays 0, which the company
    // look-up refuses. What cannot be a ticket (a password an older launcher typed in) is blanked at once.
    const auto row = LauncherRow::read(general, workstationName);
    if (!row)
        return fail(row.error(), false);
    const LauncherEntry launcher = row->value_or(LauncherEntry{});
    if (!typedPassword && !launcher.ticket.isEmpty() && !LauncherTicket::looksLikeTicket(launcher.ticket)) {
        if (const auto cleared = LauncherRow::consumeTicket(general, workstationName, launcher.ticket);
            !cleared)
            return fail(cleared.error(), false);
    }

    // 3, 5-7. The company, and the user's log-in on its accounting database.
    if (const auto refused = findCompany(*ctx, launcher))
        return fail(refused->message, refused->beep);

    // 4. Working date, then the working year of the launcher's row (kept apart from the date's year).
    const QDate day = launcher.date.isValid() ? launcher.date : QDate::currentDate();
    s.chooseDay(day);
    s.workingYear = launcher.year.left(4);

    // 8-9. The data modules: the accounting connection first, the session row (written before the
    // user is checked) last.
    ctx->modules = std::make_unique<DataModules>(*ctx);
    if (Expected<void> created = ctx->modules->create(updateErrorHandler); !created)
        return fail(created.error(), false);
    // 10. The programs table holds the disposals map.
    if (Expected<void> disposals = ensureDisposalsProgram(ctx->accounting()); !disposals)
        return fail(disposals.error(), false);

    // 11. The user, and the password typed now or the launcher's ticket. The ticket must be this row's,
    // fresh, and still in the row when this opening blanks it: of two openings reading it, one alone takes
    // it.
    const auto proves = [&](const QString& storedHash) -> Expected<bool> {
        if (typedPassword)
            return PasswordHash::verify(storedHash, *typedPassword);
        if (!LauncherTicket::accepts(launcher.ticket, launcher, storedHash, QDateTime::currentDateTimeUtc()))
            return false;
        return LauncherRow::consumeTicket(general, workstationName, launcher.ticket);
    };
    if (const auto refused = checkUser(*ctx, proves))
        return fail(refused->message, refused->beep);

    // 12. The company database is brought up to the program's version (its schema steps first).
    if (Expected<void> checked = ctx->modules->versao.checkVersion(*ctx, versionProgress); !checked)
        return fail(checked.error(), false);

    return SessionOpenResult{std::move(ctx), QString(), false};
}

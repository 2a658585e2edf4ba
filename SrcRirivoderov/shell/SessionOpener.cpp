// Session opening: every step from the launcher's row to a complete session context.
#include "SrcRirivoderov/shell/SessionOpener.h"

#include "SrcRirivoderov/shell/LauncherRow.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/PasswordHash.h"
#include "platform/data/SqlDialect.h"
#include "SrcRirivoderov/data/LogicalDb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

SessionOpenResult fail(const QString& message, bool beep)
{
    SessionOpenResult r;
    r.failure = message;
    r.beep = beep;
    return r;
}

QString sqlError(const QSqlQuery& q)
{
    return QStringLiteral("Erro de acesso à base de dados: %1").arg(q.lastError().text().simplified());
}

} // namespace

bool SessionOpener::ensureDisposalsProgram(QSqlDatabase accounting, QString* error)
{
    QSqlQuery q(accounting);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = :a AND CAPITULO = :c AND PROGRAMA = :p"));
    const QString app = SessionContext::ApplicationName, chapter = QStringLiteral("Process/Relatorios"),
                  program = QStringLiteral("Mapa de Alienacoes");
    q.bindValue(QStringLiteral(":a"), app);
    q.bindValue(QStringLiteral(":c"), chapter);
    q.bindValue(QStringLiteral(":p"), program);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = sqlError(q);
        return false;
    }
    if (q.value(0).toInt() > 0)
        return true;
    q.finish();
    q.prepare(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (:a, :c, :p)"));
    q.bindValue(QStringLiteral(":a"), app);
    q.bindValue(QStringLiteral(":c"), chapter);
    q.bindValue(QStringLiteral(":p"), program);
    if (!q.exec()) {
        if (error)
            *error = sqlError(q);
        return false;
    }
    return true;
}

SessionOpenResult SessionOpener::open(const InstallationConfig& config, const QString& workstationName,
                                      const QString& workstationType, Dialogs* dialogs,
                                      const UpdateErrorHandler& updateErrorHandler,
                                      const std::function<void(const QString&)>& versionProgress)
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
    QString error;
    if (!ctx->connections.connect(LogicalDb::General, config.aliases, config.generalAlias, s.generalLogin, &error))
        return fail(error, false);
    QSqlDatabase general = ctx->general();

    // 2. The launcher's row of this workstation. The typed password is blanked as soon as it is read.
    // Without a row the company number stays 0, which the company look-up refuses.
    QString launcherError;
    const std::optional<LauncherEntry> row = LauncherRow::read(general, workstationName, &launcherError);
    if (!row && !launcherError.isEmpty())
        return fail(launcherError, false);
    const LauncherEntry launcher = row.value_or(LauncherEntry{});
    if (!launcher.password.isEmpty() && !LauncherRow::clearPassword(general, workstationName, &launcherError))
        return fail(launcherError, false);

    // 3. The company of the row.
    {
        QSqlQuery q(general);
        q.prepare(QStringLiteral("SELECT NOME, BDCONTAB, BDSIGLACONTAB FROM EMPRESAS WHERE EMPNRO = :emp"));
        q.bindValue(QStringLiteral(":emp"), launcher.company);
        if (!q.exec())
            return fail(sqlError(q), false);
        if (!q.next())
            return fail(CompanyMissing + QString::number(launcher.company), true);
        // 5. Company values and user code.
        s.companyNumber = launcher.company;
        s.companyName = q.value(0).toString();
        s.accountingAlias = q.value(1).toString().trimmed();
        s.serverKind = q.value(2).toString().trimmed();
        s.userCode = launcher.user;
    }

    // 4. Working date, then the working year of the launcher's row (kept apart from the date's year).
    const QDate day = launcher.date.isValid() ? launcher.date : QDate::currentDate();
    s.chooseDay(day);
    s.workingYear = launcher.year.left(4);

    // 6. The company must have an accounting database.
    if (s.accountingAlias.isEmpty())
        return fail(NoAccountingDb, true);

    // 7. The user's database log-in for the company.
    {
        QSqlQuery q(general);
        q.prepare(QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = :util AND EMPRESA = :emp"));
        q.bindValue(QStringLiteral(":util"), s.userCode);
        q.bindValue(QStringLiteral(":emp"), s.companyNumber);
        if (!q.exec())
            return fail(sqlError(q), false);
        if (!q.next() || q.value(0).toString().isEmpty())
            return fail(NoCompanyAccess, true);
        s.accountingLogin = Login{q.value(0).toString(), q.value(1).toString()};
    }

    // 8-9. The data modules: the accounting connection first, the session row (written before the
    // user is checked) last.
    ctx->modules = std::make_unique<DataModules>(*ctx);
    if (!ctx->modules->create(&error, updateErrorHandler))
        return fail(error, false);
    // 10. The programs table holds the disposals map.
    if (!ensureDisposalsProgram(ctx->accounting(), &error))
        return fail(error, false);

    // 11. The user and the password typed at the launcher.
    {
        QSqlQuery q(ctx->accounting());
        q.prepare(QStringLiteral("SELECT PASSWOR FROM IMBUTILIZADORES WHERE NRO = :nro"));
        q.bindValue(QStringLiteral(":nro"), s.userCode);
        if (!q.exec())
            return fail(sqlError(q), false);
        if (!q.next())
            return fail(UserMissing + s.userCode, true);
        if (!PasswordHash::verify(q.value(0).toString(), launcher.password))
            return fail(WrongPassword, true);
    }

    // 12. The company database is brought up to the program's version (its schema steps first).
    if (Expected<void> checked = ctx->modules->versao.checkVersion(*ctx, versionProgress); !checked)
        return fail(checked.error(), false);

    return SessionOpenResult{std::move(ctx), QString(), false};
}

// Reading and writing the launcher's row of a workstation.
#include "SrcRirivoderov/shell/LauncherRow.h"

#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
bool failed(const QSqlQuery& q, QString* error)
{
    if (error)
        *error = QStringLiteral("Erro de acesso à base de dados geral: %1").arg(q.lastError().text().simplified());
    return false;
}
} // namespace

std::optional<LauncherEntry> LauncherRow::read(QSqlDatabase general, const QString& workstation, QString* error)
{
    QSqlQuery q(general);
    q.prepare(QStringLiteral(
        "SELECT UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL WHERE APLICACAO = :app AND COMP_NAME = :comp"));
    q.bindValue(QStringLiteral(":app"), SessionContext::ApplicationName);
    q.bindValue(QStringLiteral(":comp"), workstation.left(WorkstationWidth));
    if (!q.exec()) {
        failed(q, error);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    LauncherEntry e;
    e.workstation = workstation;
    e.user = q.value(0).toString();
    e.company = q.value(1).toInt();
    e.year = q.value(2).toString();
    e.date = SqlDialect::of(general).toDateTime(q.value(3)).date();
    e.password = q.value(4).toString();
    return e;
}

bool LauncherRow::clearPassword(QSqlDatabase general, const QString& workstation, QString* error)
{
    QSqlQuery q(general);
    q.prepare(QStringLiteral("UPDATE PARAMUTIL SET PASSWOR = '' WHERE APLICACAO = :app AND COMP_NAME = :comp"));
    q.bindValue(QStringLiteral(":app"), SessionContext::ApplicationName);
    q.bindValue(QStringLiteral(":comp"), workstation.left(WorkstationWidth));
    return q.exec() || failed(q, error);
}

bool LauncherRow::write(QSqlDatabase general, const LauncherEntry& e, QString* error)
{
    if (!general.transaction()) {
        if (error)
            *error = QStringLiteral("Erro de acesso à base de dados geral: %1").arg(general.lastError().text());
        return false;
    }
    if (!writeInTransaction(general, e, error)) {
        general.rollback();
        return false;
    }
    return general.commit();
}

bool LauncherRow::writeInTransaction(QSqlDatabase general, const LauncherEntry& e, QString* error)
{
    const QString workstation = e.workstation.left(WorkstationWidth);
    QSqlQuery del(general);
    del.prepare(QStringLiteral("DELETE FROM PARAMUTIL WHERE APLICACAO = :app AND COMP_NAME = :comp"));
    del.bindValue(QStringLiteral(":app"), SessionContext::ApplicationName);
    del.bindValue(QStringLiteral(":comp"), workstation);
    if (!del.exec())
        return failed(del, error);
    QSqlQuery ins(general);
    ins.prepare(QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR) "
                               "VALUES (:comp, :app, :util, :emp, :ano, :data, :pw)"));
    ins.bindValue(QStringLiteral(":comp"), workstation);
    ins.bindValue(QStringLiteral(":app"), SessionContext::ApplicationName);
    ins.bindValue(QStringLiteral(":util"), e.user.left(UserWidth));
    ins.bindValue(QStringLiteral(":emp"), e.company);
    ins.bindValue(QStringLiteral(":ano"), e.year);
    ins.bindValue(QStringLiteral(":data"), SqlDialect::of(general).dayValue(e.date));
    ins.bindValue(QStringLiteral(":pw"), e.password.left(PasswordWidth));
    return ins.exec() || failed(ins, error);
}

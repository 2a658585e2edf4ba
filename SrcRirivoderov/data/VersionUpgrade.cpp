// Version rows and the numbered upgrade steps of the company database.
#include "SrcRirivoderov/data/VersionUpgrade.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool failed(const QSqlQuery& q, QString* error)
{
    if (error)
        *error = QStringLiteral("Erro na actualização de versão: %1").arg(q.lastError().text().simplified());
    return false;
}

struct SodAction
{
    const char* actionRef;
    const char* functionRef;
    const char* name; // empty: the program name
    const char* desc; // empty: the program name
    int leitura;
    const char* chapter;
    const char* program;
};

const SodAction kActions[] = {
    {"IMB-IMBP001", "AM090501", "", "", 0, "Tabelas", "Parametros Gerais"},
    {"IMB-IMBP002", "AM090501", "", "", 0, "Tabelas", "Taxas"},
    {"IMB-IMBP003", "AM090501", "", "", 0, "Tabelas", "Codigos Oficiais"},
    {"IMB-IMBP004", "AM090501", "", "", 0, "Tabelas", "Sucursais"},
    {"IMB-IMBP005", "AM090501", "", "", 0, "Tabelas", "Normativos Legais"},
    {"IMB-IMBP031", "FA050301", "Cálculo de Amortizações", "RIRIVODEROV - Cálculo de Amortizações", 0,
     "Process/Relatorios", "Calculo de Amortizacoes"},
    {"IMB-IMBP032", "FR080202", "Mapa de Reintegrações", "RIRIVODEROV - Mapa de Reintegrações", 1,
     "Process/Relatorios", "Mapa de Reintegracoes"},
    {"IMB-IMBP033", "FR080202", "Mapa de Aquisições", "RIRIVODEROV - Mapa de Aquisições", 1, "Process/Relatorios",
     "Mapa de Aquisicoes"},
    {"IMB-IMBP034", "FR080202", "Mapa de Reavaliações", "RIRIVODEROV - Mapa de Reavaliações", 1,
     "Process/Relatorios", "Mapa de Reavaliacoes"},
    {"IMB-IMBP035", "FR080202", "Mapa de Alienações", "RIRIVODEROV - Mapa de Alienações", 1, "Process/Relatorios",
     "Mapa de Alienacoes"},
    {"IMB-IMBP021", "FA050101", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens", 0,
     "Fichas do Ruvovovided", "Abertura de Bens"},
    {"IMB-IMBP021", "FA050201", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens", 0,
     "Fichas do Ruvovovided", "Abertura de Bens"},
    {"IMB-IMBP021", "FA050203", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens", 0,
     "Fichas do Ruvovovided", "Abertura de Bens"},
};

// The SOD_ACTIONS rows of this application, each only when its program exists and the action is new.
bool insertSodActions(QSqlDatabase general, QSqlDatabase accounting, QString* error)
{
    for (const SodAction& a : kActions) {
        const QString chapter = QString::fromUtf8(a.chapter), program = QString::fromUtf8(a.program);
        QSqlQuery mst(accounting);
        mst.prepare(QStringLiteral("SELECT CAPITULO, APLICACAO, PROGRAMA FROM APLICACAOMST "
                                   "WHERE APLICACAO = :a AND CAPITULO = :c AND PROGRAMA = :p"));
        mst.bindValue(QStringLiteral(":a"), SessionContext::ApplicationName);
        mst.bindValue(QStringLiteral(":c"), chapter);
        mst.bindValue(QStringLiteral(":p"), program);
        if (!mst.exec())
            return failed(mst, error);
        if (!mst.next())
            continue;
        const QVariant capitulo = mst.value(0), aplicacao = mst.value(1), programa = mst.value(2);

        QSqlQuery have(general);
        have.prepare(QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS WHERE ACTION_REF = :r AND FUNCTION_REF = :f"));
        have.bindValue(QStringLiteral(":r"), QString::fromLatin1(a.actionRef));
        have.bindValue(QStringLiteral(":f"), QString::fromLatin1(a.functionRef));
        if (!have.exec() || !have.next())
            return failed(have, error);
        if (have.value(0).toInt() > 0)
            continue;

        const QString name = *a.name ? QString::fromUtf8(a.name) : program;
        const QString desc = *a.desc ? QString::fromUtf8(a.desc) : program;
        QSqlQuery ins(general);
        ins.prepare(QStringLiteral("INSERT INTO SOD_ACTIONS (ACTION_REF, FUNCTION_REF, ACTION_NAME, ACTION_DESC, "
                                   "COUNTRY, LEITURA, CAPITULO, PROGRAMA, APLICACAO) "
                                   "VALUES (:r, :f, :n, :d, 'PT', :l, :c, :p, :a)"));
        ins.bindValue(QStringLiteral(":r"), QString::fromLatin1(a.actionRef));
        ins.bindValue(QStringLiteral(":f"), QString::fromLatin1(a.functionRef));
        ins.bindValue(QStringLiteral(":n"), name);
        ins.bindValue(QStringLiteral(":d"), desc);
        ins.bindValue(QStringLiteral(":l"), a.leitura != 0);
        ins.bindValue(QStringLiteral(":c"), capitulo);
        ins.bindValue(QStringLiteral(":p"), programa);
        ins.bindValue(QStringLiteral(":a"), aplicacao);
        if (!ins.exec())
            return failed(ins, error);
    }
    return true;
}

} // namespace

bool VersionUpgrade::ensureVersionRows(QSqlDatabase general, QSqlDatabase accounting, int company, QString* error)
{
    if (!Schema::createVersionTableIfMissing(general, error))
        return false;
    QSqlQuery q(general);
    q.prepare(QStringLiteral("SELECT EMPRESA, PROGRAMA, VERSAO, DATULTACT FROM ACTUAL_VERSAO "
                             "WHERE EMPRESA = :e AND PROGRAMA = :p"));
    q.bindValue(QStringLiteral(":e"), company);
    q.bindValue(QStringLiteral(":p"), Program);
    if (!q.exec())
        return failed(q, error);
    if (!q.next()) {
        QSqlQuery ins(general);
        ins.prepare(QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (:e, :p, :v)"));
        ins.bindValue(QStringLiteral(":e"), company);
        ins.bindValue(QStringLiteral(":p"), Program);
        ins.bindValue(QStringLiteral(":v"), FirstVersion);
        if (!ins.exec())
            return failed(ins, error);
        q.finish();
        if (!q.exec() || !q.next())
            return failed(q, error);
    }
    const QVariant empresa = q.value(0), programa = q.value(1), versao = q.value(2);
    const QDateTime datultact = SqlDialect::of(general).toDateTime(q.value(3));
    q.finish();

    if (!Schema::createVersionTableIfMissing(accounting, error))
        return false;
    QSqlQuery cnt(accounting);
    cnt.prepare(QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE EMPRESA = :e AND PROGRAMA = :p"));
    cnt.bindValue(QStringLiteral(":e"), company);
    cnt.bindValue(QStringLiteral(":p"), Program);
    if (!cnt.exec() || !cnt.next())
        return failed(cnt, error);
    if (cnt.value(0).toInt() > 0)
        return true;
    QSqlQuery copy(accounting);
    copy.prepare(QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO, DATULTACT) VALUES (:e, :p, :v, :d)"));
    copy.bindValue(QStringLiteral(":e"), empresa);
    copy.bindValue(QStringLiteral(":p"), programa);
    copy.bindValue(QStringLiteral(":v"), versao);
    copy.bindValue(QStringLiteral(":d"), datultact.isValid() ? SqlDialect::of(accounting).dateValue(datultact)
                                                             : QVariant());
    if (!copy.exec())
        return failed(copy, error);
    return true;
}

QString VersionUpgrade::readVersion(QSqlDatabase accounting, QString* error)
{
    QSqlQuery q(accounting);
    q.prepare(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE PROGRAMA = :p"));
    q.bindValue(QStringLiteral(":p"), Program);
    if (!q.exec()) {
        failed(q, error);
        return {};
    }
    return q.next() ? q.value(0).toString().left(6) : QString();
}

bool VersionUpgrade::upgrade(QSqlDatabase general, QSqlDatabase accounting, int company,
                             const QDateTime& workingDate, QString version, QString* error,
                             const std::function<void(const QString&)>& progress)
{
    const QString target = SessionContext::ProgramVersion;
    if (version == target)
        return true;
    bool numeric = false;
    int n = version.mid(3, 3).toInt(&numeric);
    const int last = target.mid(3, 3).toInt();
    if (!version.startsWith(QLatin1String("01.")) || !numeric || n < 8 || n >= last) {
        if (error)
            *error = QStringLiteral("Versão da base de dados desconhecida (%1): não há passos de actualização "
                                    "para a versão %2")
                         .arg(version, target);
        return false;
    }
    while (version != target) {
        version = QStringLiteral("01.%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        if (progress)
            progress(version);
        if (n == 11) {
            if (!Schema::createSodTablesIfMissing(general, error) || !insertSodActions(general, accounting, error))
                return false;
        }
        ++n;
    }
    QSqlQuery up(accounting);
    up.prepare(QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = :v, DATULTACT = :d WHERE EMPRESA = :e AND PROGRAMA = :p"));
    up.bindValue(QStringLiteral(":v"), target);
    up.bindValue(QStringLiteral(":d"), SqlDialect::of(accounting).dateValue(workingDate));
    up.bindValue(QStringLiteral(":e"), company);
    up.bindValue(QStringLiteral(":p"), Program);
    if (!up.exec())
        return failed(up, error);
    return true;
}

bool VersionUpgrade::run(AppContext& ctx, QString* error, const std::function<void(const QString&)>& progress)
{
    SessionContext& s = ctx.session;
    if (!ensureVersionRows(ctx.general(), ctx.accounting(), s.companyNumber, error))
        return false;
    QString readError;
    s.databaseVersion = readVersion(ctx.accounting(), &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    if (s.databaseVersion == SessionContext::ProgramVersion)
        return true;
    if (!upgrade(ctx.general(), ctx.accounting(), s.companyNumber, s.workingDate, s.databaseVersion, error, progress))
        return false;
    s.databaseVersion = SessionContext::ProgramVersion;
    return true;
}

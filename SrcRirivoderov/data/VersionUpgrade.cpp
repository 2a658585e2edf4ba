// Version rows and the numbered upgrade steps of the company database.
#include "SrcRirivoderov/data/VersionUpgrade.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Every database failure in this file ends in this message, with the driver's text collapsed onto
// one line: simplified() turns newlines and runs of spaces into single spaces.
Unexpected failed(const QSqlQuery& q)
{
    return unexpected(
        QStringLiteral("Erro na actualização de versão: %1").arg(q.lastError().text().simplified()));
}

// One SOD_ACTIONS row to add. The action and function references together are what the existence
// check looks for. Chapter and program find the program in APLICACAOMST. Any nonzero leitura is
// bound as true.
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

// Three entries share the action reference "IMB-IMBP021" with different function references. The
// existence check uses the pair, so each of the three is added once.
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
    {"IMB-IMBP033", "FR080202", "Mapa de Aquisições", "RIRIVODEROV - Mapa de Aquisições", 1,
     "Process/Relatorios", "Mapa de Aquisicoes"},
    {"IMB-IMBP034", "FR080202", "Mapa de Reavaliações", "RIRIVODEROV - Mapa de Reavaliações", 1,
     "Process/Relatorios", "Mapa de Reavaliacoes"},
    {"IMB-IMBP035", "FR080202", "Mapa de Alienações", "RIRIVODEROV - Mapa de Alienações", 1,
     "Process/Relatorios", "Mapa de Alienacoes"},
    {"IMB-IMBP021", "FA050101", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens",
     0, "Fichas do Ruvovovided", "Abertura de Bens"},
    {"IMB-IMBP021", "FA050201", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens",
     0, "Fichas do Ruvovovided", "Abertura de Bens"},
    {"IMB-IMBP021", "FA050203", "Abertura de Bens", "Fichas do Ruvovovided - Abertura e manutenção de Bens",
     0, "Fichas do Ruvovovided", "Abertura de Bens"},
};

// The SOD_ACTIONS rows of this application, each only when its program exists and the action is new.
Expected<void> insertSodActions(QSqlDatabase general, QSqlDatabase accounting)
{
    // Each action is looked up and inserted on its own. A second pass over the table skips the
    // actions already present and adds only the rest.
    for (const SodAction& a : kActions) {
        const QString chapter = QString::fromUtf8(a.chapter), program = QString::fromUtf8(a.program);
        QSqlQuery mst(accounting);
        mst.prepare(QStringLiteral("SELECT CAPITULO, APLICACAO, PROGRAMA FROM APLICACAOMST "
                                   "WHERE APLICACAO = :a AND CAPITULO = :c AND PROGRAMA = :p"));
        mst.bindValue(QStringLiteral(":a"), SessionContext::ApplicationName);
        mst.bindValue(QStringLiteral(":c"), chapter);
        mst.bindValue(QStringLiteral(":p"), program);
        if (!mst.exec())
            return failed(mst);
        // The company database has no such program, so the action is skipped without an error.
        if (!mst.next())
            continue;
        // The row gets the values APLICACAOMST returned, not the table's literal texts.
        const QVariant capitulo = mst.value(0), aplicacao = mst.value(1), programa = mst.value(2);

        QSqlQuery have(general);
        have.prepare(
            QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS WHERE ACTION_REF = :r AND FUNCTION_REF = :f"));
        have.bindValue(QStringLiteral(":r"), QString::fromLatin1(a.actionRef));
        have.bindValue(QStringLiteral(":f"), QString::fromLatin1(a.functionRef));
        if (!have.exec() || !have.next())
            return failed(have);
        // An action already stored under this pair of references is left as it is.
        if (have.value(0).toInt() > 0)
            continue;

        // An empty name or description falls back to the program name. For the "Taxas" entry,
        // ACTION_NAME and ACTION_DESC are both "Taxas".
        const QString name = *a.name ? QString::fromUtf8(a.name) : program;
        const QString desc = *a.desc ? QString::fromUtf8(a.desc) : program;
        QSqlQuery ins(general);
        ins.prepare(
            QStringLiteral("INSERT INTO SOD_ACTIONS (ACTION_REF, FUNCTION_REF, ACTION_NAME, ACTION_DESC, "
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
            return failed(ins);
    }
    return {};
}

} // namespace

// The general database's row is read first and is created at FirstVersion when it is missing. It
// is then copied unchanged to the company database unless that database already has a row for the
// company and program. An existing company row is never overwritten.
Expected<void> VersionUpgrade::ensureVersionRows(QSqlDatabase general, QSqlDatabase accounting, int company)
{
    QSqlQuery q(general);
    q.prepare(QStringLiteral("SELECT EMPRESA, PROGRAMA, VERSAO, DATULTACT FROM ACTUAL_VERSAO "
                             "WHERE EMPRESA = :e AND PROGRAMA = :p"));
    q.bindValue(QStringLiteral(":e"), company);
    q.bindValue(QStringLiteral(":p"), Program);
    if (!q.exec())
        return failed(q);
    if (!q.next()) {
        QSqlQuery ins(general);
        ins.prepare(
            QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (:e, :p, :v)"));
        ins.bindValue(QStringLiteral(":e"), company);
        ins.bindValue(QStringLiteral(":p"), Program);
        ins.bindValue(QStringLiteral(":v"), FirstVersion);
        if (!ins.exec())
            return failed(ins);
        // After the insert, the same prepared SELECT runs again, so the values copied are those
        // the database stored. This includes DATULTACT, which the insert leaves to the database.
        // finish() releases the first, empty result before the query runs again.
        q.finish();
        if (!q.exec() || !q.next())
            return failed(q);
    }
    const QVariant empresa = q.value(0), programa = q.value(1), versao = q.value(2);
    // DATULTACT is read through the general database's dialect and written through the company
    // database's dialect, since the two connections can differ. An invalid date-time is written as
    // NULL.
    const QDateTime datultact = SqlDialect::of(general).toDateTime(q.value(3));
    q.finish();

    QSqlQuery cnt(accounting);
    cnt.prepare(QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO WHERE EMPRESA = :e AND PROGRAMA = :p"));
    cnt.bindValue(QStringLiteral(":e"), company);
    cnt.bindValue(QStringLiteral(":p"), Program);
    if (!cnt.exec() || !cnt.next())
        return failed(cnt);
    if (cnt.value(0).toInt() > 0)
        return {};
    QSqlQuery copy(accounting);
    copy.prepare(QStringLiteral(
        "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO, DATULTACT) VALUES (:e, :p, :v, :d)"));
    copy.bindValue(QStringLiteral(":e"), empresa);
    copy.bindValue(QStringLiteral(":p"), programa);
    copy.bindValue(QStringLiteral(":v"), versao);
    copy.bindValue(QStringLiteral(":d"),
                   datultact.isValid() ? SqlDialect::of(accounting).dateValue(datultact) : QVariant());
    if (!copy.exec())
        return failed(copy);
    return {};
}

Expected<QString> VersionUpgrade::readVersion(QSqlDatabase accounting)
{
    QSqlQuery q(accounting);
    q.prepare(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE PROGRAMA = :p"));
    q.bindValue(QStringLiteral(":p"), Program);
    if (!q.exec())
        return failed(q);
    // Only the first row returned counts, whatever its company, and its text is cut to six
    // characters: "01.012 " becomes "01.012". No row gives an empty string, which upgrade()
    // rejects as an unknown version.
    return q.next() ? q.value(0).toString().left(6) : QString();
}

QString VersionUpgrade::previousVersion(const QString& version)
{
    // Some worked cases. "01.012" gives digits "012", n 12 and "01.011". "01.000" gives n 0 and an
    // empty result. "1.012" and "01.01a" fail the form check and give an empty result.
    const QString digits = version.mid(3);
    if (version.size() != 6 || !version.startsWith(QLatin1String("01.")) ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    const int n = digits.toInt();
    if (n < 1)
        return {};
    // The result keeps three zero-padded digits: n 10 gives "01.009".
    return QStringLiteral("01.%1").arg(n - 1, 3, 10, QLatin1Char('0'));
}

Expected<void> VersionUpgrade::upgrade(QSqlDatabase general, QSqlDatabase accounting, int company,
                                       const QDateTime& workingDate, QString version,
                                       const std::function<void(const QString&)>& progress)
{
    const QString target = SessionContext::ProgramVersion;
    if (version == target)
        return {};
    bool numeric = false;
    int n = version.mid(3, 3).toInt(&numeric);
    const int last = target.mid(3, 3).toInt();
    // Only versions from 01.008 up to one below the program's are accepted. That range lets the
    // loop below reach the target in steps of one. Any other text, including an empty one, returns
    // the message before anything is written.
    if (!version.startsWith(QLatin1String("01.")) || !numeric || n < 8 || n >= last)
        return unexpected(
            QStringLiteral("Versão da base de dados desconhecida (%1): não há passos de actualização "
                           "para a versão %2")
                .arg(version, target));
    while (version != target) {
        // Each pass names the version being reached, with three zero-padded digits. From "01.009"
        // (n 9) it builds "01.010", and progress gets that name before the step runs.
        version = QStringLiteral("01.%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        if (progress)
            progress(version);
        // Only the step that reaches 01.012 (n is still 11 here) does any work. The other steps
        // only advance the number.
        if (n == 11) {
            // The SOD tables and this program's actions: one transaction of the general database (the
            // company database is only read), so a failure leaves neither and the next opening does it again.
            TransactionGuard guard(general);
            if (!guard.begun())
                return guard.begun();
            if (Expected<void> made = SchemaSteps::runUpgrade(general, DatabaseKind::General, version); !made)
                return made;
            if (Expected<void> added = insertSodActions(general, accounting); !added)
                return added;
            if (Expected<void> kept = guard.commit(); !kept)
                return kept;
        }
        ++n;
    }
    // The company row is updated only after every step has succeeded, with the program's version
    // and the session's working date. A failure before this point leaves the old version recorded,
    // and the next opening starts from it.
    QSqlQuery up(accounting);
    up.prepare(QStringLiteral(
        "UPDATE ACTUAL_VERSAO SET VERSAO = :v, DATULTACT = :d WHERE EMPRESA = :e AND PROGRAMA = :p"));
    up.bindValue(QStringLiteral(":v"), target);
    up.bindValue(QStringLiteral(":d"), SqlDialect::of(accounting).dateValue(workingDate));
    up.bindValue(QStringLiteral(":e"), company);
    up.bindValue(QStringLiteral(":p"), Program);
    if (!up.exec())
        return failed(up);
    return {};
}

Expected<void> VersionUpgrade::run(AppContext& ctx, const std::function<void(const QString&)>& progress)
{
    SessionContext& s = ctx.session;
    // The schemas first: a database made by an earlier version or by the suite's other programs gets what it
    // lacks, the version tables included.
    if (Expected<void> done =
            SchemaSteps::runThrough(ctx.general(), DatabaseKind::General, SchemaStage::VersionCheck);
        !done)
        return done;
    // The company database's schema steps run after the general database's. Both must finish
    // before ensureVersionRows, which reads and writes the ACTUAL_VERSAO tables.
    if (Expected<void> done =
            SchemaSteps::runThrough(ctx.accounting(), DatabaseKind::Company, SchemaStage::VersionCheck);
        !done)
        return done;
    if (Expected<void> rows = ensureVersionRows(ctx.general(), ctx.accounting(), s.companyNumber); !rows)
        return rows;
    const Expected<QString> version = readVersion(ctx.accounting());
    if (!version)
        return unexpected(version.error());
    // The session holds the version read even when the upgrade that follows fails.
    s.databaseVersion = *version;
    if (s.databaseVersion == SessionContext::ProgramVersion)
        return {};
    if (Expected<void> done = upgrade(ctx.general(), ctx.accounting(), s.companyNumber, s.workingDate,
                                      s.databaseVersion, progress);
        !done)
        return done;
    // The session carries the program's version only after upgrade() has succeeded.
    s.databaseVersion = SessionContext::ProgramVersion;
    return {};
}

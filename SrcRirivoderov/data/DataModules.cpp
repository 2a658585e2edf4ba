// The five data modules: their data sets, statements and creation order.
#include "SrcRirivoderov/data/DataModules.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/VersionUpgrade.h"
#include "platform/data/SqlDialect.h"

#include <QDateTime>

namespace {

// Every data set here runs on the company (accounting) connection. An update table and its key
// columns are set only when a table is given, and an error handler only when one is passed, so
// sets prepared from a query alone get neither.
void prepare(DataSet& ds, AppContext& ctx, const QString& sql, const QString& table = {},
             const QStringList& keys = {}, const UpdateErrorHandler& handler = {})
{
    ds.setDatabase(ctx.accounting());
    ds.setSql(sql);
    if (!table.isEmpty())
        (void)ds.setUpdateTable(table, keys); // fixed names, always plain identifiers
    if (handler)
        ds.setUpdateErrorHandler(handler);
}

} // namespace

// The four sets are prepared and then opened in that order. The first failure to open is returned
// as it is, and the sets after it stay closed. PARAMTMP must be open before writeSessionRow runs,
// because that call locates the session row in it.
Expected<void> TDTEMPRESAS::create(AppContext& ctx)
{
    prepare(PARAMTMP, ctx, QStringLiteral("Select * from IMBPARAMTMP"), QStringLiteral("IMBPARAMTMP"),
            {QStringLiteral("UTIL"), QStringLiteral("APLICACAO")});
    prepare(APLICACAOCAP, ctx, QStringLiteral("SELECT * FROM APLICACAOCAP"));
    prepare(APLICACAOMST, ctx, QStringLiteral("SELECT * FROM APLICACAOMST"));
    prepare(APLICACAODET, ctx, QStringLiteral("SELECT * FROM APLICACAODET"));
    for (DataSet* ds : {&PARAMTMP, &APLICACAOCAP, &APLICACAOMST, &APLICACAODET}) {
        if (Expected<void> opened = ds->open(); !opened)
            return opened;
    }
    return writeSessionRow(ctx);
}

// Finds the row keyed by the user's code and the application name, then edits it or appends a new
// one. It sets the session's fields, posts the row and applies the updates. An append that fails
// is retried once, and only when retryWhenAdded is set: the recursive call passes false, so there
// are at most two attempts.
Expected<void> TDTEMPRESAS::writeSessionRow(AppContext& ctx, bool retryWhenAdded)
{
    const SessionContext& s = ctx.session;
    const SqlDialect& dialect = SqlDialect::of(ctx.accounting());
    const bool found = PARAMTMP.locate({{QStringLiteral("UTIL"), s.userCode},
                                        {QStringLiteral("APLICACAO"), SessionContext::ApplicationName}});
    if (Expected<void> started = found ? PARAMTMP.edit() : PARAMTMP.append(); !started)
        return started;
    // Every field is a column of the select and the row is in edit: setting a value cannot fail.
    QList<QPair<QString, QVariant>> values;
    // The key columns are written only on a new row; an edited row keeps the key it was found by.
    if (!found)
        values << qMakePair(QStringLiteral("UTIL"), QVariant(s.userCode))
               << qMakePair(QStringLiteral("APLICACAO"), QVariant(SessionContext::ApplicationName));
    // EMPNOM takes at most the first 40 characters of the company name. MES and DIA are stored as
    // decimal text (month 3 becomes "3"), and both dates go through the connection's dialect.
    values << qMakePair(QStringLiteral("EMPNRO"), QVariant(s.companyNumber))
           << qMakePair(QStringLiteral("EMPNOM"), QVariant(s.companyName.left(40)))
           << qMakePair(QStringLiteral("DATA"), dialect.dateValue(s.workingDate))
           << qMakePair(QStringLiteral("HORA"), dialect.dateValue(QDateTime::currentDateTime()))
           << qMakePair(QStringLiteral("ANO"), QVariant(s.workingYear))
           << qMakePair(QStringLiteral("MES"), QVariant(QString::number(s.workingMonth)))
           << qMakePair(QStringLiteral("DIA"), QVariant(QString::number(s.workingDay)));
    for (const auto& [field, value] : values)
        (void)PARAMTMP.setValue(field, value);
    // The updates are applied only when the post succeeded, so saved carries whichever of the two
    // steps failed first.
    Expected<void> saved = PARAMTMP.post();
    if (saved)
        saved = PARAMTMP.applyUpdates();
    if (!saved) {
        const QString message = QStringLiteral("Erro ao gravar a sessão: %1").arg(saved.error());
        // The failed change is dropped before the set is closed and read again.
        PARAMTMP.cancelUpdates();
        // Another session of the same user may have added the row since the set was read: read it again
        // and rewrite that row, once.
        if (!found && retryWhenAdded) {
            PARAMTMP.close();
            // When reopening fails, the message of the first failure is returned, not one about
            // the reopen.
            if (PARAMTMP.open())
                return writeSessionRow(ctx, false);
        }
        return unexpected(message);
    }
    return {};
}

// Only prepares the sets; none is opened here. The handler goes to the five sets with an update
// table. IMBDECLEI, CCUSTO and PARDES are prepared from their queries alone.
void TDTTABELAS::create(AppContext& ctx, const UpdateErrorHandler& handler)
{
    const QStringList code{QStringLiteral("CODIGO")};
    prepare(IMBPARGER, ctx, QStringLiteral("Select * from IMBPARGER"), QStringLiteral("IMBPARGER"),
            {QStringLiteral("REGISTO")}, handler);
    prepare(TAXAS, ctx, QStringLiteral("Select * from IMBTAXAS Order By CODIGO"), QStringLiteral("IMBTAXAS"),
            code, handler);
    prepare(CODOFIC, ctx, QStringLiteral("Select * from IMBCODOFIC Order By CODIGO"),
            QStringLiteral("IMBCODOFIC"), code, handler);
    prepare(SUCURSAL, ctx, QStringLiteral("Select * from IMBSUCURSAL Order By CODIGO"),
            QStringLiteral("IMBSUCURSAL"), code, handler);
    prepare(NORMATIVOS, ctx, QStringLiteral("Select * from IMBNORMATIVOS Order By ANOREAV,CODIGO"),
            QStringLiteral("IMBNORMATIVOS"), code, handler);
    prepare(IMBDECLEI, ctx, QStringLiteral("Select * from IMBDECLEI Order BY IDENTIFICACAO"));
    prepare(CCUSTO, ctx,
            QStringLiteral("Select * from CCUSTO Where ANO = :WAno and TIPO = 'L' Order By CODIGO"));
    prepare(PARDES, ctx, QStringLiteral("Select * from CNTPARDES Where ANO = :WAno Order By ANO, NRO"));
    // Both year-filtered sets take the session's working year for :WAno.
    CCUSTO.setParam(QStringLiteral("WAno"), ctx.session.workingYear);
    PARDES.setParam(QStringLiteral("WAno"), ctx.session.workingYear);
}

// IMOBMAS reads AllAssets and is keyed by CODIGO. Its three detail sets each select by :CODIGO and
// are keyed by their table's full key.
void TDTFILES::create(AppContext& ctx, const UpdateErrorHandler& handler)
{
    const QString codigo = QStringLiteral("CODIGO");
    prepare(IMOBMAS, ctx, AllAssets, QStringLiteral("IMBIMOBMAS"), {codigo}, handler);
    prepare(IMOBAQUIS, ctx,
            QStringLiteral("Select * From IMBIMOBAQUIS Where CODIGO = :CODIGO Order By DATA, DOCNRO"),
            QStringLiteral("IMBIMOBAQUIS"),
            {codigo, QStringLiteral("DATA"), QStringLiteral("CODDES"), QStringLiteral("DIARIO"),
             QStringLiteral("DOCNRO")},
            handler);
    prepare(IMOBREINT, ctx,
            QStringLiteral("Select * From IMBIMOBREINT Where CODIGO = :CODIGO Order By ANO, DETAIL"),
            QStringLiteral("IMBIMOBREINT"), {codigo, QStringLiteral("ANO"), QStringLiteral("DETAIL")},
            handler);
    prepare(IMOBCCUSTO, ctx,
            QStringLiteral("Select * From IMBIMOBCCUSTO Where CODIGO = :CODIGO Order By CODIGO, CCUSTO"),
            QStringLiteral("IMBIMOBCCUSTO"), {codigo, QStringLiteral("CCUSTO")}, handler);
    // Each detail set is tied to IMOBMAS by mapping the master's CODIGO to the detail's CODIGO.
    const QMap<QString, QString> byCode{{codigo, codigo}};
    for (DataSet* detail : {&IMOBAQUIS, &IMOBREINT, &IMOBCCUSTO})
        detail->setMaster(&IMOBMAS, byCode);
    // These four sets get no update table. PLANOIDENT is filtered by the working year and the
    // three map tables by the session's user code.
    prepare(PLANOIDENT, ctx,
            QStringLiteral(
                "Select ANO, CONTA, NOME, TIPO From PLANOIDENT Where ANO = :WAno Order By ANO, CONTA"));
    prepare(IMBMPLEGREAV, ctx,
            QStringLiteral(
                "Select * From IMBMPLEGREAV Where UTIL = :WUtil Order By UTIL, CONTA, CODOFIC, INIUTIL"));
    prepare(IMBMAPALEG, ctx,
            QStringLiteral("Select * From IMBMAPALEG Where UTIL = :WUtil Order By UTIL, CONTA"));
    prepare(
        IMBMAPADET, ctx,
        QStringLiteral(
            "Select * From IMBMAPADET Where UTIL = :WUtil Order By UTIL, CONTA, CODOFIC, TOTREINT, CODIGO"));
    PLANOIDENT.setParam(QStringLiteral("WAno"), ctx.session.workingYear);
    for (DataSet* ds : {&IMBMPLEGREAV, &IMBMAPALEG, &IMBMAPADET})
        ds->setParam(QStringLiteral("WUtil"), ctx.session.userCode);
}

DataModules::DataModules(AppContext& ctx) : m_ctx(ctx) {}

DataModules::~DataModules() = default;

// The connection must come first, since every later set is bound to ctx.accounting(). If
// connecting fails, nothing is prepared. The tables and files steps cannot fail, and only the last
// step opens sets and writes the session row.
Expected<void> DataModules::create(const UpdateErrorHandler& handler)
{
    if (Expected<void> connected = database.create(m_ctx); !connected)
        return connected;
    tabelas.create(m_ctx, handler);
    files.create(m_ctx, handler);
    return empresas.create(m_ctx);
}
Expected<void> TDTDATABASE::create(AppContext& ctx)
{
    const SessionContext& s = ctx.session;
    QString aliasName = s.accountingAlias;
    Login login;
    // The server kind picks the log-in: SQS uses the session's own accounting log-in and IBS the
    // configured administrator.
    if (s.serverKind == QLatin1String("SQS")) {
        login = s.accountingLogin;
    } else if (s.serverKind == QLatin1String("IBS")) {
        login = ctx.config.interbaseAdmin;
    } else if (s.serverKind == QLatin1String("ACS")) {
        // An empty log-in makes the connection use the alias's own.
        login = Login{};
    } else {
        // Any other kind keeps the configured default alias and log-in.
        aliasName = ctx.config.defaultAccountingAlias;
        login = ctx.config.defaultAccountingLogin;
    }
    return ctx.connections.connect(LogicalDb::Accounting, ctx.config.aliases, aliasName, login);
}

// Delegates the whole check to VersionUpgrade::run, passing the progress callback through.
Expected<void> TDTVERSAO::checkVersion(AppContext& ctx, const std::function<void(const QString&)>& progress)
{
    return VersionUpgrade::run(ctx, progress);
}

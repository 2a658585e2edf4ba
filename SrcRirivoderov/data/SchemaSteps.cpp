// The schema steps of both databases, what each makes, and how they run.
#include "SrcRirivoderov/data/SchemaSteps.h"

#include "platform/data/SqlDialect.h"
#include "platform/data/TransactionGuard.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString createFailed(const QString& table, const QSqlError& e)
{
    return QStringLiteral("Erro ao criar a tabela %1: %2").arg(table, e.text());
}

// Every table of that database that no step of its own makes: the version table, the SOD tables and the
// marks table have theirs.
Expected<void> createTables(QSqlDatabase db, DatabaseKind kind)
{
    for (const SchemaTable& t : Schema::tables()) {
        if (t.createdByUpgrade || t.createdWithTriggers || !t.belongsTo(kind))
            continue;
        if (Expected<void> made = SchemaSteps::createTableIfMissing(db, t); !made)
            return made;
    }
    return {};
}

Expected<void> createGeneralTables(QSqlDatabase db)
{
    return createTables(db, DatabaseKind::General);
}

Expected<void> createCompanyTables(QSqlDatabase db)
{
    return createTables(db, DatabaseKind::Company);
}

Expected<void> createVersionTable(QSqlDatabase db)
{
    return SchemaSteps::createTableIfMissing(db, Schema::table(QStringLiteral("ACTUAL_VERSAO")));
}

Expected<void> createSodTables(QSqlDatabase db)
{
    for (const char* name : {"SOD_ACTIONS", "SOD_SCOPES", "SOD_UTILDET", "SOD_UTILMAS"}) {
        if (Expected<void> made =
                SchemaSteps::createTableIfMissing(db, Schema::table(QString::fromLatin1(name)));
            !made)
            return made;
    }
    return {};
}

// The table of the calculation's marks with the triggers that keep it true. A mark says that nothing the
// computation reads has changed since it was written: any change to an asset's movements or history rows,
// and the creation, removal or renumbering of an asset, deletes the asset's mark. The record's own columns
// are compared by value when the mark is read. The step's transaction makes the table and its triggers
// together, so the table never exists without them.
Expected<void> createCalculationMarks(QSqlDatabase db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    const SchemaTable& marks = Schema::table(QStringLiteral("IMBCALCMARCA"));
    if (dialect.tableExists(db, marks.name))
        return {};
    QStringList statements = dialect.createTableSql(marks);
    statements += dialect.clearOnChangeTriggerSql(QStringLiteral("IMBIMOBAQUIS"), marks.name,
                                                  QStringLiteral("CODIGO"), {});
    statements += dialect.clearOnChangeTriggerSql(QStringLiteral("IMBIMOBREINT"), marks.name,
                                                  QStringLiteral("CODIGO"), {});
    statements += dialect.clearOnChangeTriggerSql(QStringLiteral("IMBIMOBMAS"), marks.name,
                                                  QStringLiteral("CODIGO"), {QStringLiteral("CODIGO")});
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return unexpected(createFailed(marks.name, q.lastError()));
    }
    return {};
}

// The fill factor of the company tables that state one, on the tables of a database made before they did.
Expected<void> applyCompanyFillFactors(QSqlDatabase db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const SchemaTable& t : Schema::tables()) {
        if (t.fillFactor <= 0 || !t.belongsTo(DatabaseKind::Company))
            continue;
        if (Expected<void> set = dialect.applyFillFactor(db, t); !set)
            return unexpected(QStringLiteral("Erro ao alterar a tabela %1: %2").arg(t.name, set.error()));
    }
    return {};
}

} // namespace

namespace SchemaSteps {

const QList<SchemaStep>& steps(DatabaseKind kind)
{
    using K = DatabaseKind;
    using S = SchemaStage;
    static const QList<SchemaStep> general{
        {1, K::General, S::Creation, "", "the general database's tables", createGeneralTables},
        {2, K::General, S::VersionCheck, "", "ACTUAL_VERSAO", createVersionTable},
        {3, K::General, S::Upgrade, "01.012", "SOD_ACTIONS, SOD_SCOPES, SOD_UTILDET, SOD_UTILMAS",
         createSodTables},
    };
    static const QList<SchemaStep> company{
        {1, K::Company, S::Creation, "", "the company database's tables", createCompanyTables},
        {2, K::Company, S::Creation, "", "IMBCALCMARCA and the triggers clearing its marks",
         createCalculationMarks},
        {3, K::Company, S::Creation, "", "the fill factor of IMBIMOBMAS", applyCompanyFillFactors},
        {4, K::Company, S::VersionCheck, "", "ACTUAL_VERSAO", createVersionTable},
    };
    return kind == K::General ? general : company;
}

const SchemaStep& step(DatabaseKind kind, int number)
{
    const QList<SchemaStep>& all = steps(kind);
    for (const SchemaStep& s : all)
        if (s.number == number)
            return s;
    Q_ASSERT_X(false, "SchemaSteps::step", "no such step");
    return all.first();
}

Expected<void> run(QSqlDatabase db, const SchemaStep& step)
{
    TransactionGuard guard(db);
    if (!guard.begun())
        return guard.begun();
    if (Expected<void> done = step.apply(db); !done)
        return done;
    return guard.commit();
}

Expected<void> runThrough(QSqlDatabase db, DatabaseKind kind, SchemaStage last)
{
    Q_ASSERT(last != SchemaStage::Upgrade);
    for (const SchemaStep& s : steps(kind)) {
        if (s.stage > last)
            break;
        if (Expected<void> done = run(db, s); !done)
            return done;
    }
    return {};
}

Expected<void> runUpgrade(QSqlDatabase db, DatabaseKind kind, const QString& version)
{
    for (const SchemaStep& s : steps(kind)) {
        if (s.stage != SchemaStage::Upgrade || QLatin1String(s.version) != version)
            continue;
        if (Expected<void> done = run(db, s); !done)
            return done;
    }
    return {};
}

Expected<void> createGeneral(QSqlDatabase db)
{
    return runThrough(db, DatabaseKind::General, SchemaStage::Creation);
}

Expected<void> createCompany(QSqlDatabase db)
{
    return runThrough(db, DatabaseKind::Company, SchemaStage::Creation);
}

Expected<void> createTableIfMissing(QSqlDatabase db, const TableDef& t)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    if (dialect.tableExists(db, t.name))
        return {};
    // The table, then its keys and indexes: an index refused leaves no table without it.
    TransactionGuard guard(db);
    if (!guard.begun())
        return guard.begun();
    for (const QString& sql : dialect.createTableSql(t)) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return unexpected(createFailed(t.name, q.lastError()));
    }
    return guard.commit();
}

} // namespace SchemaSteps

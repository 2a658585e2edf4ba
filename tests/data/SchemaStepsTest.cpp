// Schema steps on every test backend: all of them, again, on older databases, and one failing half-way.
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/data/VersionUpgrade.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs sql and gives each result row as its columns' text joined by '|'; a failing statement adds
// a test failure and gives an empty list.
QStringList lines(QSqlDatabase db, const QString& sql)
{
    QStringList l;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return l;
    }
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        l << values.join(QLatin1Char('|'));
    }
    return l;
}

// A single one-row result gives its first column as an int; any other shape gives -1, so a failed
// query can never pass for a count of 0.
int count(QSqlDatabase db, const QString& sql)
{
    const QStringList l = lines(db, sql);
    return l.size() == 1 ? l.first().toInt() : -1;
}

// The triggers of the database and, on PostgreSQL, the functions they run.
QStringList triggers(QSqlDatabase db)
{
    // On SQLite the trigger names come as stored; on PostgreSQL they are upper-cased, and the
    // function names that follow end in "()", which marksTriggers uses to tell the two apart.
    if (db.driverName() == QLatin1String("QSQLITE"))
        return lines(db,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"));
    return lines(db, QStringLiteral(
                         "SELECT upper(t.tgname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                         "JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE NOT t.tgisinternal AND n.nspname = current_schema() ORDER BY 1")) +
           lines(db, QStringLiteral("SELECT upper(p.proname) || '()' FROM pg_proc p JOIN pg_namespace n ON "
                                    "n.oid = p.pronamespace WHERE n.nspname = current_schema() ORDER BY 1"));
}

// Every table, index and trigger with its definition; on PostgreSQL with its object number, which a table or
// trigger made again would not keep.
QStringList schemaObjects(QSqlDatabase db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        return lines(
            db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    // The PostgreSQL lists carry each object's oid, so a table or trigger dropped and made again
    // by a second run changes the list even when its definition is the same.
    return lines(db, QStringLiteral("SELECT c.relkind, c.relname, c.oid, c.reloptions FROM pg_class c JOIN "
                                    "pg_namespace n ON "
                                    "n.oid = c.relnamespace WHERE n.nspname = current_schema() ORDER BY 2")) +
           lines(db, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                    "current_schema() ORDER BY 1")) +
           lines(db, QStringLiteral("SELECT t.tgname, t.oid, pg_get_triggerdef(t.oid) FROM pg_trigger t "
                                    "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON "
                                    "n.oid = c.relnamespace WHERE NOT t.tgisinternal AND "
                                    "n.nspname = current_schema() ORDER BY 1"));
}

// The three triggers' tables, each with its own trigger (three on SQLite: insert, update, delete).
int marksTriggers(QSqlDatabase db)
{
    int n = 0;
    for (const QString& t : triggers(db))
        n += t.contains(QLatin1String("_LIMPA_IMBCALCMARCA")) && !t.endsWith(QLatin1String("()"));
    return n;
}

class SchemaStepsTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Everything the version check and the upgrade to the program's version make.
    void runAll()
    {
        // The general database is checked and then upgraded to the program's version before the
        // company database is checked; each ASSERT only returns from runAll, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(succeeded(
            SchemaSteps::runThrough(general.db(), DatabaseKind::General, SchemaStage::VersionCheck)));
        ASSERT_TRUE(succeeded(
            SchemaSteps::runUpgrade(general.db(), DatabaseKind::General, SessionContext::ProgramVersion)));
        ASSERT_TRUE(succeeded(
            SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));
    }

    // Whether a change to an asset's movements still clears its mark.
    static void expectMarksCleared(QSqlDatabase db)
    {
        // Asset 41 gets a record and a mark first; the acquisition inserted next is a movement of
        // that asset.
        execOrFail(db, QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO) VALUES (41)"));
        execOrFail(db, QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA) VALUES (41, 'x')"));
        execOrFail(db, QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO) "
                                      "VALUES (41, '2021-01-01 00:00:00', 0, '', 1)"));
        // A count of 0 means the insert into IMBIMOBAQUIS deleted the mark through a trigger; 1
        // would mean the mark survived the change.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA WHERE CODIGO = 41")), 0);
    }

    // The dialect comes from the company connection, but both databases use the same backend
    // parameter, so it serves for either one.
    bool exists(QSqlDatabase db, const QString& table) const { return dialect().tableExists(db, table); }
    const SqlDialect& dialect() const { return SqlDialect::of(company.db()); }

    TempDatabase general{GetParam(), QStringLiteral("general")};
    TempDatabase company{GetParam(), QStringLiteral("company")};
};

TEST_P(SchemaStepsTest, ANewDatabaseGetsEveryStepAndRunningThemAgainChangesNothing)
{
    // A failed ASSERT inside runAll only leaves runAll, so this stops the test before it checks a
    // half-made schema.
    ASSERT_NO_FATAL_FAILURE(runAll());
    const std::pair<DatabaseKind, QSqlDatabase> databases[] = {{DatabaseKind::General, general.db()},
                                                               {DatabaseKind::Company, company.db()}};
    // Each schema table must exist in exactly the database kinds it belongs to and be absent from
    // the other.
    for (const SchemaTable& t : Schema::tables()) {
        for (const auto& [kind, db] : databases)
            EXPECT_EQ(exists(db, t.name), t.belongsTo(kind)) << t.name.toStdString();
    }
    // Three tables carry the marks triggers: on SQLite each table has insert, update and delete
    // triggers, 3 x 3 = 9; on PostgreSQL each table has one trigger, 3.
    EXPECT_EQ(marksTriggers(company.db()), GetParam() == Backend::Sqlite ? 9 : 3);
    EXPECT_EQ(triggers(general.db()), QStringList{});

    // These rows go in before the second run, so a step that emptied or dropped and remade a table
    // would show up in the row counts below.
    execOrFail(company.db(), QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (1, 12.5)"));
    execOrFail(company.db(), QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA) VALUES (1, 'x')"));
    execOrFail(company.db(), QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) "
                                            "VALUES (1, 'IMOBIL', '01.012')"));
    execOrFail(general.db(), QStringLiteral("INSERT INTO SOD_ACTIONS (ACTION_REF, FUNCTION_REF, ACTION_NAME) "
                                            "VALUES ('IMB-IMBP002', 'AM090501', 'Taxas')"));
    const QStringList generalBefore = schemaObjects(general.db()),
                      companyBefore = schemaObjects(company.db());
    // This guard keeps the comparison meaningful: two empty lists from failing queries would
    // otherwise compare equal.
    ASSERT_GT(companyBefore.size(), 30);

    ASSERT_NO_FATAL_FAILURE(runAll());
    EXPECT_EQ(schemaObjects(general.db()), generalBefore);
    EXPECT_EQ(schemaObjects(company.db()), companyBefore);
    for (const char* table : {"IMBTAXAS", "IMBCALCMARCA", "ACTUAL_VERSAO"})
        EXPECT_EQ(count(company.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 1)
            << table;
    EXPECT_EQ(count(general.db(), QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS")), 1);
}

TEST_P(SchemaStepsTest, ADatabaseMissingLaterStepsIsBroughtUpToDate)
{
    // Makes an arrangement that creates only the suiteReadOnly tables of that kind, which is all a
    // database made by the suite's other programs has.
    const auto suiteTablesOnly = [](DatabaseKind kind) {
        return [kind](QSqlDatabase db) {
            for (const SchemaTable& t : Schema::tables()) {
                if (t.suiteReadOnly && t.belongsTo(kind)) {
                    ASSERT_TRUE(succeeded(SchemaSteps::createTableIfMissing(db, t)));
                }
            }
        };
    };
    const struct
    {
        const char* what;
        DatabaseKind kind;
        std::function<void(QSqlDatabase)> arrange;
        const char* filledTable; // a table the arrangement made, given a row that must stay
    } cases[] = {
        {"company of an earlier version: its tables, no marks table", DatabaseKind::Company,
         [](QSqlDatabase db) {
             // Only company step 1 is run, so the marks step and the ones after it are still to
             // do.
             ASSERT_TRUE(succeeded(SchemaSteps::run(db, SchemaSteps::step(DatabaseKind::Company, 1))));
         },
         "APLICACAOMST"},
        {"company made by the suite's other programs", DatabaseKind::Company,
         suiteTablesOnly(DatabaseKind::Company), "APLICACAOMST"},
        {"empty company database", DatabaseKind::Company, [](QSqlDatabase) {}, nullptr},
        {"general database made by the suite's other programs", DatabaseKind::General,
         suiteTablesOnly(DatabaseKind::General), "EMPRESAS"},
        {"empty general database", DatabaseKind::General, [](QSqlDatabase) {}, nullptr},
    };
    // Each case gets its own new database, so no case sees what an earlier one made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase temp(GetParam(), QStringLiteral("older"));
        QSqlDatabase db = temp.db();
        ASSERT_NO_FATAL_FAILURE(c.arrange(db));
        // Every arrangement must stop short of the marks table, or the case would not test
        // bringing a database up to date.
        ASSERT_FALSE(exists(db, QStringLiteral("IMBCALCMARCA")));
        // A row goes into a table the arrangement made, and it must still be there after the steps
        // run on that table.
        if (c.filledTable) {
            const bool company = c.kind == DatabaseKind::Company;
            execOrFail(db, company
                               ? QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) "
                                                "VALUES ('RIRIVODEROV', 'Tabelas', 'Taxas')")
                               : QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME) VALUES (1, 'Um')"));
        }

        // Only the stages up to the version check run here, with no upgrade.
        ASSERT_TRUE(succeeded(SchemaSteps::runThrough(db, c.kind, SchemaStage::VersionCheck)));
        for (const SchemaTable& t : Schema::tables()) {
            // The SOD tables wait for the upgrade to 01.012.
            const bool upgrade = t.createdByUpgrade && t.name.startsWith(QLatin1String("SOD_"));
            // A table must exist if it belongs to this kind of database, unless it is a SOD table
            // left to the 01.012 upgrade.
            EXPECT_EQ(exists(db, t.name), t.belongsTo(c.kind) && !upgrade) << t.name.toStdString();
        }
        if (c.filledTable) {
            EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.filledTable))),
                      1);
        }
        // Only company databases have the movement tables and their triggers, so only they are
        // checked for cleared marks.
        if (c.kind == DatabaseKind::Company)
            expectMarksCleared(db);
    }
}

TEST_P(SchemaStepsTest, AStepThatFailsHalfWayLeavesNothingOfItself)
{
    QSqlDatabase db = company.db();
    // Step 1 makes the tables that the marks step then puts triggers on.
    ASSERT_TRUE(succeeded(SchemaSteps::run(db, SchemaSteps::step(DatabaseKind::Company, 1))));
    // The marks step makes its table, then the triggers on three tables: the second one's is refused.
    execOrFail(db, QStringLiteral("DROP TABLE IMBIMOBREINT"));
    // Step 2 makes IMBCALCMARCA and then the triggers; with IMBIMOBREINT dropped, one trigger
    // cannot be created and the step fails partway through.
    const SchemaStep& marks = SchemaSteps::step(DatabaseKind::Company, 2);
    const Expected<void> failed = SchemaSteps::run(db, marks);
    ASSERT_FALSE(failed);
    // The message names the step's own table first, and the database error after it names the
    // missing table, in whatever letter case the engine uses.
    EXPECT_TRUE(failed.error().startsWith(QStringLiteral("Erro ao criar a tabela IMBCALCMARCA: ")))
        << failed.error().toStdString();
    EXPECT_TRUE(failed.error().contains(QLatin1String("IMBIMOBREINT"), Qt::CaseInsensitive))
        << failed.error().toStdString();
    EXPECT_FALSE(exists(db, QStringLiteral("IMBCALCMARCA")));
    // Nothing of the failed step remains: not its table, and not the triggers already made on the
    // first table.
    EXPECT_EQ(triggers(db), QStringList{}); // not even those of the first table
    // value_or(true) counts an unknown transaction state as a failure; the step must not leave a
    // transaction open behind it.
    EXPECT_FALSE(SqlDialect::of(db).inTransaction(db).value_or(true));

    // Once the table is back, the same steps make all of it.
    ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db)));
    EXPECT_TRUE(exists(db, QStringLiteral("IMBCALCMARCA")));
    expectMarksCleared(db);
}

TEST_P(SchemaStepsTest, AStepFailingInsideACallersTransactionUndoesOnlyItself)
{
    QSqlDatabase db = company.db();
    ASSERT_TRUE(succeeded(SchemaSteps::run(db, SchemaSteps::step(DatabaseKind::Company, 1))));
    execOrFail(db, QStringLiteral("DROP TABLE IMBIMOBREINT"));
    // Here the caller opens a transaction before the step, and the step must undo only its own
    // work inside it.
    ASSERT_TRUE(db.transaction());
    execOrFail(db, QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (1, 10)"));
    EXPECT_FALSE(SchemaSteps::run(db, SchemaSteps::step(DatabaseKind::Company, 2)));
    // The caller's transaction goes on (on PostgreSQL too, after the refused statement) and is the caller's
    // to end.
    EXPECT_TRUE(SqlDialect::of(db).inTransaction(db).value_or(false));
    execOrFail(db, QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (2, 20)"));
    ASSERT_TRUE(db.commit()) << db.lastError().text().toStdString();
    // Both rows are committed: the failed step did not roll back the row inserted before it, and
    // the transaction still took the one inserted after.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS")), 2);
    EXPECT_FALSE(exists(db, QStringLiteral("IMBCALCMARCA")));
    EXPECT_EQ(triggers(db), QStringList{});
}

TEST_P(SchemaStepsTest, TheUpgradeTo01012MakesTheSodTablesAndActionsTogetherOrNeither)
{
    // The upgrade receives this fixed day as one of its arguments.
    const QDateTime day(QDate(2008, 3, 15), QTime(0, 0));
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(general.db(), DatabaseKind::General, SchemaStage::VersionCheck)));
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));
    ASSERT_TRUE(succeeded(VersionUpgrade::ensureVersionRows(general.db(), company.db(), 1)));
    // After the version rows are ensured, the version is set to 01.011, so the upgrade to 01.012
    // is the only step left to run.
    execOrFail(company.db(), QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = '01.011'"));
    // The actions are chosen from the company's programs: without their table the step fails after making the
    // SOD tables.
    execOrFail(company.db(), QStringLiteral("DROP TABLE APLICACAOMST"));
    const Expected<void> failed =
        VersionUpgrade::upgrade(general.db(), company.db(), 1, day, QStringLiteral("01.011"));
    // The upgrade fails because APLICACAOMST is missing, and the SOD tables it had already made in
    // the general database must be gone with it.
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().startsWith(QStringLiteral("Erro na actualização de versão: ")))
        << failed.error().toStdString();
    for (const char* sod : {"SOD_ACTIONS", "SOD_SCOPES", "SOD_UTILDET", "SOD_UTILMAS"})
        EXPECT_FALSE(exists(general.db(), QString::fromLatin1(sod))) << sod;
    // The failed upgrade leaves the company's version at 01.011.
    EXPECT_EQ(lines(company.db(), QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO")),
              QStringList{QStringLiteral("01.011")});

    // The next opening's steps make the programs table again, and the upgrade then goes through.
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));
    // A single program row is put back; the one action the upgrade writes to SOD_ACTIONS below
    // comes from it.
    execOrFail(company.db(), QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) "
                                            "VALUES ('RIRIVODEROV', 'Tabelas', 'Taxas')"));
    QStringList reached;
    // The callback records each version the upgrade reaches; from 01.011 only 01.012 is expected.
    ASSERT_TRUE(
        succeeded(VersionUpgrade::upgrade(general.db(), company.db(), 1, day, QStringLiteral("01.011"),
                                          [&](const QString& v) { reached << v; })));
    EXPECT_EQ(reached, QStringList{QStringLiteral("01.012")});
    for (const char* sod : {"SOD_ACTIONS", "SOD_SCOPES", "SOD_UTILDET", "SOD_UTILMAS"})
        EXPECT_TRUE(exists(general.db(), QString::fromLatin1(sod))) << sod;
    EXPECT_EQ(lines(general.db(), QStringLiteral("SELECT ACTION_REF, FUNCTION_REF FROM SOD_ACTIONS")),
              QStringList{QStringLiteral("IMB-IMBP002|AM090501")});
    EXPECT_EQ(lines(company.db(), QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO")),
              QStringList{QStringLiteral("01.012")});
}

TEST_P(SchemaStepsTest, AssetRecordsKeepRoomOnTheirPagesForUpdates)
{
    // PostgreSQL keeps the room; SQLite's pages have no fill factor, and its tables are made as before.
    const bool postgres = GetParam() == Backend::Postgres;
    const SchemaTable& records = Schema::table(QStringLiteral("IMBIMOBMAS"));
    // The fill factor must be strictly between 0 and 100, so that the tables checked below can
    // differ from a table made without it.
    ASSERT_GT(records.fillFactor, 0);
    ASSERT_LT(records.fillFactor, 100);
    const QString wanted = QStringLiteral("fillfactor=%1").arg(records.fillFactor);
    const QStringList kept = postgres ? QStringList{wanted} : QStringList{};
    // options gives the sorted storage options of IMBIMOBMAS on PostgreSQL and an empty list on
    // SQLite, where tables have no fill factor.
    const auto options = [postgres](QSqlDatabase db) {
        if (!postgres)
            return QStringList{};
        QStringList o = lines(db, QStringLiteral("SELECT unnest(reloptions) FROM pg_class "
                                                 "WHERE oid = to_regclass('imbimobmas')"));
        o.sort();
        return o;
    };

    ASSERT_TRUE(succeeded(SchemaSteps::createCompany(company.db())));
    EXPECT_EQ(options(company.db()), kept);

    // A company made before: its records table has the engine's default, and a record that stays.
    TempDatabase older(GetParam(), QStringLiteral("older"));
    SchemaTable before = records;
    // A copy of the definition with fillFactor 0 makes the table with the engine's default, the
    // way an earlier company database has it.
    before.fillFactor = 0;
    ASSERT_TRUE(succeeded(SchemaSteps::createTableIfMissing(older.db(), before)));
    execOrFail(older.db(), QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO) VALUES (7)"));
    EXPECT_EQ(options(older.db()), QStringList{});
    // Running through the creation stage must set the fill factor on the existing table; record 7
    // surviving shows the table was altered, not made again.
    ASSERT_TRUE(succeeded(SchemaSteps::runThrough(older.db(), DatabaseKind::Company, SchemaStage::Creation)));
    EXPECT_EQ(options(older.db()), kept);
    EXPECT_EQ(count(older.db(), QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS WHERE CODIGO = 7")), 1);

    if (!postgres)
        return;
    // Another fill factor is set back; the table's other options stay.
    execOrFail(older.db(),
               QStringLiteral("ALTER TABLE IMBIMOBMAS SET (fillfactor=100, autovacuum_enabled=false)"));
    ASSERT_TRUE(succeeded(SchemaSteps::createCompany(older.db())));
    // The fill factor is set back to the schema's value while autovacuum_enabled stays; the list
    // is sorted, so it comes first.
    EXPECT_EQ(options(older.db()), (QStringList{QStringLiteral("autovacuum_enabled=false"), wanted}));
}

// What the upgrade window shows before a step: the version that step starts from.
TEST(VersionUpgradeSteps, PreviousVersionOfAStep)
{
    // Only a version of the form 01.NNN, with three digits after the point and above 01.000, has a
    // previous one, padded back to three digits as 01.100 gives 01.099; the others give an empty
    // string: 01.000, two digits, another major number, a sign, or an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"01.009", "01.008"}, {"01.010", "01.009"},
        {"01.012", "01.011"}, {"01.100", "01.099"},
        {"01.000", ""},       {"01.01", ""},
        {"02.012", ""},       {"01.-12", ""},
        {"01.+12", ""},       {"", ""},
    };
    for (const auto& [version, previous] : cases)
        EXPECT_EQ(VersionUpgrade::previousVersion(QString::fromLatin1(version)),
                  QString::fromLatin1(previous))
            << version;
}

// Every SchemaStepsTest test runs once for each backend that testBackends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaStepsTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

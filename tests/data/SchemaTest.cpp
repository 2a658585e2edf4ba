// Schema creation and SQL dialects on every test backend: tables, keys, text order, dates, years.
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Returns the driver's message for the last failure on the query, so that assertion messages can
// show why a statement was refused.
QString lastError(const QSqlQuery& q)
{
    return q.lastError().text();
}

// Binds the values in order to the placeholders, runs the statement and reads the first column of
// the first row as an int. If the statement fails or returns no row, it records a non-fatal
// failure and returns -1. The calling test then carries on, and its own count comparison also
// fails.
int countRows(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << lastError(q).toStdString();
        return -1;
    }
    return q.value(0).toInt();
}

// Runs one insert with positional values; returns the error (none when it worked).
QSqlError insertRow(QSqlDatabase db, const QString& table, const QStringList& columns,
                    const QVariantList& values)
{
    // Writes one "?" per column, so that three columns give "VALUES (?, ?, ?)". The values must be
    // listed in the same order as the columns.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariant& v : values)
        q.addBindValue(v);
    // The result of exec is not looked at here. Callers judge the insert by the returned error:
    // isValid() is false when the row went in.
    q.exec();
    return q.lastError();
}

// Folds the names to upper case because PostgreSQL reports unquoted names in lower case. Sorting
// makes two lists comparable whatever order the driver returns.
QStringList tableNames(QSqlDatabase db)
{
    QStringList names;
    for (const QString& n : db.tables(QSql::Tables))
        names << n.toUpper();
    names.sort();
    return names;
}

// Google Test builds a fresh fixture for each test. So every test gets its own pair of empty
// databases on the backend it was instantiated with.
class SchemaTest : public ::testing::TestWithParam<Backend>
{
protected:
    // A failed ASSERT here ends only this helper. The failure is still recorded, so the test is
    // marked failed.
    void createCompany() { ASSERT_TRUE(succeeded(SchemaSteps::createCompany(company.db()))); }

    // Both databases are opened on the same backend, so the single dialect below serves both.
    TempDatabase general{GetParam(), QStringLiteral("general")};
    TempDatabase company{GetParam(), QStringLiteral("company")};
    // The dialect is looked up from the company connection. Tests also apply it to the general
    // database, because both use the same backend.
    const SqlDialect& dialect() const { return SqlDialect::of(company.db()); }
};

// Checks that every defined table exists in exactly the database kind it belongs to, with exactly
// its defined columns, and that nothing else was created.
TEST_P(SchemaTest, BothDatabasesHoldEveryTableWithItsColumns)
{
    ASSERT_TRUE(succeeded(SchemaSteps::createGeneral(general.db())));
    createCompany();

    // The version and SOD tables are left to the upgrade.
    for (const char* upgradeOnly :
         {"ACTUAL_VERSAO", "SOD_ACTIONS", "SOD_SCOPES", "SOD_UTILDET", "SOD_UTILMAS"}) {
        // Plain creation must not make these tables in either database. They only appear after the
        // version-check stage or the upgrade below.
        EXPECT_FALSE(dialect().tableExists(general.db(), QString::fromLatin1(upgradeOnly))) << upgradeOnly;
        EXPECT_FALSE(dialect().tableExists(company.db(), QString::fromLatin1(upgradeOnly))) << upgradeOnly;
    }
    // Only the general database also gets the upgrade. The company database is taken just through
    // the version check.
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(general.db(), DatabaseKind::General, SchemaStage::VersionCheck)));
    ASSERT_TRUE(
        succeeded(SchemaSteps::runUpgrade(general.db(), DatabaseKind::General, QStringLiteral("01.012"))));
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));

    // These count the tables expected in each kind. At the end they are compared with the tables
    // actually present, so an extra table fails the test.
    int general_ = 0, company_ = 0;
    for (const SchemaTable& t : Schema::tables()) {
        for (DatabaseKind kind : {DatabaseKind::General, DatabaseKind::Company}) {
            if (!t.belongsTo(kind))
                continue;
            QSqlDatabase db = kind == DatabaseKind::General ? general.db() : company.db();
            // The conditional yields a reference to one of the two counters, so the increment
            // lands on the counter for this kind.
            ++(kind == DatabaseKind::General ? general_ : company_);
            ASSERT_TRUE(dialect().tableExists(db, t.name)) << t.name.toStdString();
            // The columns as a query sees them (the driver's record() does not fold names on PostgreSQL).
            QSqlQuery probe(db);
            // The condition matches no row, but the result record still carries the table's full
            // column list.
            ASSERT_TRUE(probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.name)))
                << lastError(probe).toStdString();
            const QSqlRecord rec = probe.record();
            // Equal counts, together with every defined column being found below, mean the table
            // has no column outside the definition.
            EXPECT_EQ(rec.count(), t.columns.size()) << t.name.toStdString();
            for (const ColumnDef& c : t.columns) {
                bool found = false;
                for (int i = 0; i < rec.count(); ++i)
                    found = found || rec.fieldName(i).compare(c.name, Qt::CaseInsensitive) == 0;
                EXPECT_TRUE(found) << t.name.toStdString() << "." << c.name.toStdString();
            }
        }
    }
    // Nothing else was created, and each database has the tables of its kind only.
    EXPECT_EQ(tableNames(general.db()).size(), general_);
    EXPECT_EQ(tableNames(company.db()).size(), company_);
    // Each probe is a table of the other kind, or a name that does not exist at all.
    EXPECT_FALSE(dialect().tableExists(general.db(), QStringLiteral("IMBIMOBMAS")));
    EXPECT_FALSE(dialect().tableExists(company.db(), QStringLiteral("EMPRESAS")));
    EXPECT_FALSE(dialect().tableExists(company.db(), QStringLiteral("NO_SUCH_TABLE")));
}

// Running creation a second time must not drop, recreate or empty anything that is already there.
TEST_P(SchemaTest, CreatingAgainKeepsTablesAndRows)
{
    createCompany();
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));
    // The sorted table list is taken before the second run and must come back identical
    // afterwards.
    const QStringList before = tableNames(company.db());
    // ACTUAL_VERSAO exists in the company database here because of the version-check run above.
    ASSERT_FALSE(insertRow(company.db(), QStringLiteral("IMBTAXAS"),
                           {QStringLiteral("CODIGO"), QStringLiteral("TAXA")}, {1, 12.5})
                     .isValid());
    ASSERT_FALSE(insertRow(company.db(), QStringLiteral("ACTUAL_VERSAO"),
                           {QStringLiteral("EMPRESA"), QStringLiteral("PROGRAMA"), QStringLiteral("VERSAO")},
                           {1, QStringLiteral("IMOBIL"), QStringLiteral("01.008")})
                     .isValid());

    // The second creation and version check run over tables that already hold rows.
    createCompany();
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(company.db(), DatabaseKind::Company, SchemaStage::VersionCheck)));
    EXPECT_EQ(tableNames(company.db()), before);
    EXPECT_EQ(countRows(company.db(), QStringLiteral("SELECT COUNT(*) FROM IMBTAXAS")), 1);
    EXPECT_EQ(countRows(company.db(), QStringLiteral("SELECT COUNT(*) FROM ACTUAL_VERSAO")), 1);
}

// Each text comparison must stop at the first differing character and compare by code point,
// whatever the backend's locale.
TEST_P(SchemaTest, AccountRangesAndOrderCompareByteWise)
{
    createCompany();
    // Traced against the range from "42" to "49999999999999". "41" and "5" fall outside at their
    // first differing character. "421" is inside because "42" is a prefix of it and the shorter
    // string sorts first. "4a", "4Z" and "4é" fall outside because their second character sorts
    // after '9'.
    const QStringList accounts{
        QStringLiteral("5"),   QStringLiteral("41"),   QStringLiteral("42"),
        QStringLiteral("421"), QStringLiteral("4999"), QStringLiteral("49999999999999"),
        QStringLiteral("4a"),  QStringLiteral("4Z"),   QStringLiteral("4é")};
    // All rows share the year "2008", so the year condition in the range query keeps every one of
    // them.
    for (const QString& a : accounts)
        ASSERT_FALSE(insertRow(company.db(), QStringLiteral("PLANOIDENT"),
                               {QStringLiteral("ANO"), QStringLiteral("CONTA"), QStringLiteral("NOME"),
                                QStringLiteral("TIPO")},
                               {QStringLiteral("2008"), a, QStringLiteral("Conta"), QStringLiteral("L")})
                         .isValid());

    QSqlQuery q(company.db());
    q.prepare(QStringLiteral(
        "SELECT CONTA FROM PLANOIDENT WHERE ANO = ? AND CONTA >= ? AND CONTA <= ? ORDER BY CONTA"));
    q.addBindValue(QStringLiteral("2008"));
    q.addBindValue(QStringLiteral("42"));
    q.addBindValue(QStringLiteral("49999999999999"));
    ASSERT_TRUE(q.exec()) << lastError(q).toStdString();
    QStringList inRange;
    while (q.next())
        inRange << q.value(0).toString();
    // As text, "4999" sorts after "421" because '9' is greater than '2' at the third character.
    EXPECT_EQ(inRange, (QStringList{QStringLiteral("42"), QStringLiteral("421"), QStringLiteral("4999"),
                                    QStringLiteral("49999999999999")}));

    // Code-point order: digits, then upper case, then lower case, then accented letters.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CONTA FROM PLANOIDENT WHERE CONTA LIKE '4%' ORDER BY CONTA")));
    QStringList ordered;
    while (q.next())
        ordered << q.value(0).toString();
    EXPECT_EQ(ordered, (QStringList{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("421"),
                                    QStringLiteral("4999"), QStringLiteral("49999999999999"),
                                    QStringLiteral("4Z"), QStringLiteral("4a"), QStringLiteral("4é")}));

    // This check uses PostgreSQL's catalogue views, so it runs only on that backend.
    if (GetParam() == Backend::Postgres) {
        // Every text column carries the byte-wise collation, whatever the database's own locale.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT table_name, column_name, COALESCE(collation_name, '') FROM information_schema.columns "
            "WHERE table_schema = current_schema() AND data_type IN ('character varying', 'character')")));
        int textColumns = 0;
        while (q.next()) {
            ++textColumns;
            // A column without an explicit collation reads as the empty string, so it fails this
            // check.
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("C"))
                << q.value(0).toString().toStdString() << "." << q.value(1).toString().toStdString();
        }
        // Requiring more than 100 text columns stops the check from passing when the query matches
        // nothing.
        EXPECT_GT(textColumns, 100);
    }
}

// One key test: a first row, a row that must clash with it, and a row that must be accepted beside
// it.
struct KeyCase
{
    // The table name is kept as a plain C string so that it can feed SCOPED_TRACE directly.
    const char* table;
    // These column names give the bind order for all three value lists.
    QStringList columns;
    QVariantList row;
    QVariantList sameKey;  // differs outside the key
    QVariantList otherKey; // differs in one key column
};

TEST_P(SchemaTest, KeysRejectDuplicatesAndDialectRecognisesThem)
{
    createCompany();
    const QString u = QStringLiteral("ADMIN");
    // In the third case the key holds an empty INIUTIL, so an empty string works as an ordinary
    // key value. In the last case the other key differs from the first row only in the letter case
    // of UTIL, so keys must compare case-sensitively.
    const QList<KeyCase> cases{
        {"IMBMAPALEG",
         {QStringLiteral("UTIL"), QStringLiteral("CONTA"), QStringLiteral("DESIGNACAO")},
         {u, QStringLiteral("423"), QStringLiteral("Equipamento")},
         {u, QStringLiteral("423"), QStringLiteral("Outro nome")},
         {u, QStringLiteral("4231"), QStringLiteral("Equipamento")}},
        {"IMBMPLEGREAV",
         {QStringLiteral("UTIL"), QStringLiteral("CONTA"), QStringLiteral("CODOFIC"),
          QStringLiteral("TOTREINT"), QStringLiteral("INIUTIL"), QStringLiteral("VALOR05")},
         {u, QStringLiteral("423"), 2295, QStringLiteral("N"), QStringLiteral("2005"), 100.0},
         {u, QStringLiteral("423"), 2295, QStringLiteral("N"), QStringLiteral("2005"), 200.0},
         {u, QStringLiteral("423"), 2295, QStringLiteral("N"), QStringLiteral("2006"), 100.0}},
        {"IMBMPLEGREAV",
         {QStringLiteral("UTIL"), QStringLiteral("CONTA"), QStringLiteral("CODOFIC"),
          QStringLiteral("TOTREINT"), QStringLiteral("INIUTIL")},
         {u, QStringLiteral("424"), 2375, QStringLiteral("S"), QString(QLatin1String(""))},
         {u, QStringLiteral("424"), 2375, QStringLiteral("S"), QString(QLatin1String(""))},
         {QStringLiteral("USER"), QStringLiteral("424"), 2375, QStringLiteral("S"),
          QString(QLatin1String(""))}},
        {"IMBIMOBREINT",
         {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL"),
          QStringLiteral("NORMLEG")},
         {7, QStringLiteral("2008"), 1, 0},
         {7, QStringLiteral("2008"), 1, 3},
         {7, QStringLiteral("2008"), 2, 0}},
        {"APLICACAODET",
         {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA"),
          QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("ACEDER")},
         {QStringLiteral("RIRIVODEROV"), QStringLiteral("Tabelas"), QStringLiteral("Taxas"), 1, u,
          QStringLiteral("S")},
         {QStringLiteral("RIRIVODEROV"), QStringLiteral("Tabelas"), QStringLiteral("Taxas"), 1, u,
          QStringLiteral("N")},
         {QStringLiteral("RIRIVODEROV"), QStringLiteral("Tabelas"), QStringLiteral("Taxas"), 1,
          QStringLiteral("admin"), QStringLiteral("S")}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // The table is emptied first because IMBMPLEGREAV appears in two cases. Without this, the
        // count of 2 below would include rows from the earlier case.
        execOrFail(company.db(), QStringLiteral("DELETE FROM %1").arg(table));
        ASSERT_FALSE(insertRow(company.db(), table, c.columns, c.row).isValid());

        // A plain insert with the same key must fail, and the dialect must classify that error as
        // a duplicate key.
        const QSqlError dup = insertRow(company.db(), table, c.columns, c.sameKey);
        ASSERT_TRUE(dup.isValid()) << "a second row with the same key was accepted";
        EXPECT_TRUE(dialect().isDuplicateKey(dup)) << dup.text().toStdString();

        // Insert-or-ignore: the duplicate leaves the stored row, a new key goes in.
        for (const QVariantList& values : {c.sameKey, c.otherKey}) {
            QSqlQuery q(company.db());
            // The insert-or-ignore statement is built from the table's definition and this case's
            // column list.
            ASSERT_TRUE(q.prepare(dialect().insertOrIgnore(Schema::table(table), c.columns)))
                << lastError(q).toStdString();
            for (const QVariant& v : values)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << lastError(q).toStdString();
        }
        // Two rows: the first row plus the other-key row. The same-key insert was ignored.
        EXPECT_EQ(countRows(company.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 2);
        // The first row is the one kept, unchanged.
        QStringList where;
        for (const QString& col : c.columns)
            where << col + QStringLiteral(" = ?");
        // Every column is compared with the first row's values. A count of 1 shows that the
        // ignored duplicate did not overwrite its non-key columns.
        EXPECT_EQ(countRows(company.db(),
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                .arg(table, where.join(QStringLiteral(" AND "))),
                            c.row),
                  1);
    }
}

// The dialect must not report a refusal for some other reason as a duplicate key.
TEST_P(SchemaTest, OtherErrorsAreNotDuplicateKeys)
{
    createCompany();
    // A NULL in a work table's key is refused outright (two NULLs would never meet as duplicates).
    const QSqlError nullKey =
        insertRow(company.db(), QStringLiteral("IMBMPLEGREAV"),
                  {QStringLiteral("UTIL"), QStringLiteral("CONTA"), QStringLiteral("CODOFIC"),
                   QStringLiteral("TOTREINT"), QStringLiteral("INIUTIL")},
                  {QStringLiteral("ADMIN"), QStringLiteral("423"), 2295, QStringLiteral("S"),
                   QVariant(QMetaType::fromType<QString>())});
    ASSERT_TRUE(nullKey.isValid());
    EXPECT_FALSE(dialect().isDuplicateKey(nullKey)) << nullKey.text().toStdString();

    QSqlQuery q(company.db());
    // A statement against a missing table fails with an error that is not a key clash.
    EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)")));
    EXPECT_FALSE(dialect().isDuplicateKey(q.lastError()));
}

// Dates bound through the dialect must come back with the same date and clock time, and must sort
// as dates.
TEST_P(SchemaTest, DatesRoundTripIncludingDayZero)
{
    createCompany();
    const QList<QDateTime> dates{
        QDateTime(SqlDialect::dayZero(), QTime(0, 0)), QDateTime(QDate(2008, 2, 29), QTime(13, 45, 10)),
        QDateTime(QDate(2008, 7, 15), QTime(0, 0)), // summer time where the machine has it
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2008, 3, 30), QTime(1, 30))};
    int code = 0;
    for (const QDateTime& dt : dates) {
        QSqlQuery q(company.db());
        q.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO) VALUES (?, ?, 1, '', 1)"));
        // The codes run 1 to 5 in list order, so reading back ordered by CODIGO pairs each row
        // with its date.
        q.addBindValue(++code);
        q.addBindValue(dialect().dateValue(dt));
        ASSERT_TRUE(q.exec()) << lastError(q).toStdString();
    }
    // An invalid QDateTime passed through dateValue must be stored as NULL, which is checked
    // below.
    ASSERT_FALSE(insertRow(company.db(), QStringLiteral("IMBIMOBMAS"),
                           {QStringLiteral("CODIGO"), QStringLiteral("DATALIENA")},
                           {1, dialect().dateValue(QDateTime())})
                     .isValid());

    QSqlQuery q(company.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA FROM IMBIMOBAQUIS ORDER BY CODIGO")));
    for (const QDateTime& dt : dates) {
        ASSERT_TRUE(q.next());
        // Date and time are compared separately because QDateTime equality compares instants. This
        // way the check tests the stored clock values, whatever time spec the read value carries.
        const QDateTime back = dialect().toDateTime(q.value(0));
        EXPECT_EQ(back.date(), dt.date()) << dt.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(back.time(), dt.time()) << dt.toString(Qt::ISODate).toStdString();
    }
    // Stored dates order as dates.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODIGO FROM IMBIMOBAQUIS ORDER BY DATA")));
    QList<int> order;
    while (q.next())
        order << q.value(0).toInt();
    // Traced from the list: day zero (1) sorts first, then 1999-12-31 (4), 2008-02-29 (2),
    // 2008-03-30 (5) and 2008-07-15 (3).
    EXPECT_EQ(order, (QList<int>{1, 4, 2, 5, 3}));

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATALIENA FROM IMBIMOBMAS")) && q.next());
    EXPECT_TRUE(q.value(0).isNull());
    // A NULL column must convert to an invalid QDateTime, not to some default date.
    EXPECT_FALSE(dialect().toDateTime(q.value(0)).isValid());
    // A bare day binds as its midnight.
    EXPECT_EQ(dialect().toDateTime(dialect().dayValue(QDate(2008, 5, 1))),
              QDateTime(QDate(2008, 5, 1), QTime(0, 0), Qt::UTC));
}

// Stored days must not shift when the local zone changes or when local midnight does not exist.
TEST_P(SchemaTest, DatesDoNotDependOnTheLocalTimeZone)
{
    createCompany();
    // Midnight of 31 March 2024 does not exist in the Azores (clocks go from 00:00 to 01:00); 15 July is
    // summer time in Lisbon. Both days are stored, read back and read as text as the days they are.
    for (const char* zone : {"Atlantic/Azores", "Europe/Lisbon"}) {
        SCOPED_TRACE(zone);
        LocalTimeZone local(zone);
        for (const QDate& day : {QDate(2024, 3, 31), QDate(2020, 7, 15)}) {
            const QVariant bound = dialect().dayValue(day);
            // The day must still bind to a value even where the local midnight is skipped.
            ASSERT_FALSE(bound.isNull()) << day.toString(Qt::ISODate).toStdString();
            QSqlQuery q(company.db());
            // The table is emptied each time, so the single row with CODIGO 1 is the one just
            // written.
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM IMBIMOBAQUIS")));
            q.prepare(QStringLiteral(
                "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO) VALUES (1, ?, 1, '', 1)"));
            q.addBindValue(bound);
            ASSERT_TRUE(q.exec()) << lastError(q).toStdString();
            // Stored as the day's midnight, whatever the zone.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT CAST(DATA AS VARCHAR(19)) FROM IMBIMOBAQUIS")) &&
                        q.next());
            EXPECT_EQ(q.value(0).toString(), day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
            const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
            // The text form read through toDateTime must also give the UTC midnight.
            EXPECT_EQ(dialect().toDateTime(q.value(0)), midnight);
            // Read back as a date-time. The PostgreSQL driver itself builds a local date-time, which does not
            // exist for the Azores' midnight: that one day is only readable there as text.
            if (GetParam() == Backend::Postgres && day == QDate(2024, 3, 31) &&
                QByteArray(zone) == "Atlantic/Azores")
                continue;
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA FROM IMBIMOBAQUIS")) && q.next());
            EXPECT_EQ(dialect().toDateTime(q.value(0)), midnight) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

// The year expression from the dialect must select, compare and group by calendar year.
TEST_P(SchemaTest, YearOfSelectsByCalendarYear)
{
    createCompany();
    // Each date lies one second on either side of a year boundary, so any shift of the time zone
    // or the day would move a row into the neighbouring year.
    const QList<QDateTime> dates{
        QDateTime(QDate(2007, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2008, 1, 1), QTime(0, 0)),
        QDateTime(QDate(2008, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2009, 1, 1), QTime(0, 0))};
    int code = 0;
    for (const QDateTime& dt : dates)
        ASSERT_FALSE(
            insertRow(company.db(), QStringLiteral("IMBIMOBAQUIS"),
                      {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("CODDES"),
                       QStringLiteral("DIARIO"), QStringLiteral("DOCNRO"), QStringLiteral("VALLIQUIDO")},
                      {1, dialect().dateValue(dt), 1, QStringLiteral("1"), ++code, 10.0 * code})
                .isValid());
    const QString year = dialect().yearOf(QStringLiteral("DATA"));
    // Only 2008-01-01 and 2008-12-31 fall in 2008, which gives 2. With "<= 2008", 2007-12-31 is
    // added, which gives 3.
    EXPECT_EQ(countRows(company.db(),
                        QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE %1 = ?").arg(year), {2008}),
              2);
    EXPECT_EQ(countRows(company.db(),
                        QStringLiteral("SELECT COUNT(*) FROM IMBIMOBAQUIS WHERE %1 <= ?").arg(year), {2008}),
              3);
    QSqlQuery q(company.db());
    // The year expression is grouped on directly, and "ORDER BY 1" sorts by the first selected
    // column.
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT %1, SUM(VALLIQUIDO) FROM IMBIMOBAQUIS GROUP BY %1 ORDER BY 1").arg(year)));
    QList<QPair<int, double>> sums;
    while (q.next())
        sums << qMakePair(q.value(0).toInt(), q.value(1).toDouble());
    // 2007 holds 10. 2008 holds 20 + 30 = 50. 2009 holds 40.
    EXPECT_EQ(sums, (QList<QPair<int, double>>{{2007, 10.0}, {2008, 50.0}, {2009, 40.0}}));
}

// The version and SOD tables must match the suite's definitions: nullability, keys, defaults and
// constraint names.
TEST_P(SchemaTest, VersionAndSodTablesFollowTheSuiteDefinitions)
{
    ASSERT_TRUE(
        succeeded(SchemaSteps::runThrough(general.db(), DatabaseKind::General, SchemaStage::VersionCheck)));
    // The upgrade is run twice, so a second run over tables that already exist must also succeed.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(succeeded(
            SchemaSteps::runUpgrade(general.db(), DatabaseKind::General, QStringLiteral("01.012"))));
    QSqlDatabase db = general.db();

    // ACTUAL_VERSAO: all columns nullable, no key (two equal rows are allowed).
    for (int i = 0; i < 2; ++i)
        ASSERT_FALSE(insertRow(db, QStringLiteral("ACTUAL_VERSAO"), {QStringLiteral("EMPRESA")},
                               {QVariant(QMetaType::fromType<int>())})
                         .isValid());

    // Defaults: bits 0, flags "N"; BRACKWELL_ACT has none and is required.
    ASSERT_FALSE(
        insertRow(
            db, QStringLiteral("SOD_ACTIONS"),
            {QStringLiteral("ACTION_REF"), QStringLiteral("FUNCTION_REF"), QStringLiteral("ACTION_NAME")},
            {QStringLiteral("IMB-IMBP001"), QStringLiteral("AM090501"), QStringLiteral("Taxas")})
            .isValid());
    // Same ACTION_REF and FUNCTION_REF as the first row, differing only in the name. This must be
    // refused as a duplicate key.
    const QSqlError dup = insertRow(
        db, QStringLiteral("SOD_ACTIONS"),
        {QStringLiteral("ACTION_REF"), QStringLiteral("FUNCTION_REF"), QStringLiteral("ACTION_NAME")},
        {QStringLiteral("IMB-IMBP001"), QStringLiteral("AM090501"), QStringLiteral("Outra")});
    EXPECT_TRUE(SqlDialect::of(db).isDuplicateKey(dup)) << dup.text().toStdString();
    // One row with LEITURA false: the first row took the default, and the refused row was not
    // stored.
    EXPECT_EQ(countRows(db, QStringLiteral("SELECT COUNT(*) FROM SOD_ACTIONS WHERE LEITURA = ?"), {false}),
              1);

    // Only the key columns are given, so the three flag columns read below take their default "N".
    ASSERT_FALSE(
        insertRow(db, QStringLiteral("SOD_UTILDET"),
                  {QStringLiteral("USERNAME"), QStringLiteral("EMPRESA"), QStringLiteral("SCOPE_ID")},
                  {QStringLiteral("ADMIN"), 1, QStringLiteral("S1")})
            .isValid());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CONTABILIDADE, RIRIVODEROV, ENCOMENDAS FROM SOD_UTILDET")) &&
                q.next());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.value(i).toString(), QStringLiteral("N"));

    const QStringList user{QStringLiteral("USERNAME"), QStringLiteral("FIRSTNAME"),
                           QStringLiteral("LASTNAME")};
    const QVariantList names{QStringLiteral("ADMIN"), QStringLiteral("Ana"), QStringLiteral("Silva")};
    // Without BRACKWELL_ACT the insert must fail. The test expects an error here.
    EXPECT_TRUE(insertRow(db, QStringLiteral("SOD_UTILMAS"), user, names).isValid());
    ASSERT_FALSE(insertRow(db, QStringLiteral("SOD_UTILMAS"),
                           user + QStringList{QStringLiteral("BRACKWELL_ACT")},
                           names + QVariantList{QStringLiteral("S")})
                     .isValid());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ADMIN_ACCOUNT, MANUT_BD, GESTAO_UTIL FROM SOD_UTILMAS")) &&
                q.next());
    // ADMIN_ACCOUNT defaults to a false bit, while the other two flags default to "N".
    EXPECT_FALSE(q.value(0).toBool());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("N"));

    // The primary keys carry their stated names.
    for (const char* pk : {"PK_SOD_ACTIONS", "PK_SOD_SCOPES", "PK_SOD_UTILDET", "PK_SOD_UTILMAS"}) {
        const QString name = QString::fromLatin1(pk);
        // PostgreSQL stores unquoted constraint names in lower case. SQLite keeps each table's
        // CREATE text in sqlite_master, so the name is looked for there with a LIKE pattern.
        const int named =
            GetParam() == Backend::Postgres
                ? countRows(db,
                            QStringLiteral(
                                "SELECT COUNT(*) FROM pg_constraint WHERE contype = 'p' AND conname = ?"),
                            {name.toLower()})
                : countRows(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE ?"),
                            {QStringLiteral("%CONSTRAINT ") + name + QStringLiteral(" PRIMARY KEY%")});
        EXPECT_EQ(named, 1) << pk;
    }
}

// A row in IMBCALCMARCA must vanish when data of its asset changes. Changes to other assets, and
// recreation of the schema, must leave it alone.
TEST_P(SchemaTest, CalculationMarksGoWhenTheirAssetChanges)
{
    createCompany();
    QSqlDatabase db = company.db();
    const QVariant day = dialect().dayValue(QDate(2020, 1, 1));
    // Failures here are non-fatal, so one refused statement does not stop the remaining cases.
    auto run = [&](const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << lastError(q).toStdString();
    };
    // Assets 1 and 2 each get a master row, an acquisition row and a history row.
    for (int codigo : {1, 2}) {
        run(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, TAXAACTUAL) VALUES (?, 10)"), {codigo});
        run(QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO) "
                           "VALUES (?, ?, 0, '', 1, 100)"),
            {codigo, day});
        run(QStringLiteral(
                "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG) VALUES (?, '2020', 1, 0)"),
            {codigo});
    }
    const QString marked = QStringLiteral("SELECT COUNT(*) FROM IMBCALCMARCA WHERE CODIGO = ?");
    // Each statement touches asset 1 (the last one renumbers it); asset 2 keeps its mark throughout.
    const struct
    {
        const char* statement;
        bool markGoes;
    } cases[] = {
        {"UPDATE IMBIMOBAQUIS SET VALLIQUIDO = 200 WHERE CODIGO = 1", true},
        {"INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO) VALUES (1, '2021-01-01 00:00:00', "
         "0, '', 2)",
         true},
        {"DELETE FROM IMBIMOBAQUIS WHERE CODIGO = 1 AND DOCNRO = 1", true},
        {"UPDATE IMBIMOBREINT SET EXERC_TAXA = 5 WHERE CODIGO = 1", true},
        {"INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG) VALUES (1, '2021', 2, 3)", true},
        {"DELETE FROM IMBIMOBREINT WHERE CODIGO = 1 AND DETAIL = 1", true},
        {"DELETE FROM IMBIMOBMAS WHERE CODIGO = 1", true},
        {"INSERT INTO IMBIMOBMAS (CODIGO) VALUES (1)", true},
        // The record's own columns are compared by value when a mark is read: updating them keeps it.
        {"UPDATE IMBIMOBMAS SET TAXAACTUAL = 20, DESIGN = 'x' WHERE CODIGO = 1", false},
        {"UPDATE IMBIMOBMAS SET CODIGO = 3 WHERE CODIGO = 1", true},
    };
    // The cases run one after another on the same data. Each case sees what the earlier statements
    // left: asset 1 is deleted and inserted again, and the last case renumbers it to 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Marks for codes 1, 2 and 3 are reset before every statement, so each case judges only
        // its own statement's effect.
        run(QStringLiteral("DELETE FROM IMBCALCMARCA"));
        for (int codigo : {1, 2, 3})
            run(QStringLiteral("INSERT INTO IMBCALCMARCA (CODIGO, ASSINATURA) VALUES (?, 'x')"), {codigo});
        run(QString::fromLatin1(c.statement));
        // The mark for asset 1 is kept exactly when the case expects it not to go.
        const bool oneKept = countRows(db, marked, {1}) == 1;
        EXPECT_EQ(oneKept, !c.markGoes);
        // Asset 2 is never touched by the cases, so its mark must survive every statement.
        EXPECT_EQ(countRows(db, marked, {2}), 1);
    }
    // Creating the company's tables again keeps the marks and their triggers.
    createCompany();
    EXPECT_EQ(countRows(db, marked, {2}), 1);
    // A change to asset 2 after the recreation still removes its mark.
    run(QStringLiteral("UPDATE IMBIMOBREINT SET DETAIL = 7 WHERE CODIGO = 2"));
    EXPECT_EQ(countRows(db, marked, {2}), 0);
}

// The suite is repeated for every backend that testBackends() returns, with each instance named by
// BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, ::testing::ValuesIn(testBackends()), BackendName());

// The statements for the suite's own server, checked against the stated definitions.
TEST(SqlServerDialectTest, VersionTablesAsTheSuiteDefinesThem)
{
    // The dialect is taken by driver name alone. The statements are built from the definitions
    // without any connection.
    const SqlDialect& d = SqlDialect::forDriver(QStringLiteral("QODBC"));
    // createTableSql returns a list. These tables each need exactly one statement.
    EXPECT_EQ(d.createTableSql(Schema::table(QStringLiteral("ACTUAL_VERSAO"))),
              QStringList{QStringLiteral(
                  "CREATE TABLE ACTUAL_VERSAO (EMPRESA int NULL, "
                  "PROGRAMA varchar(10) COLLATE SQL_Latin1_General_CP1_CI_AS NULL, "
                  "VERSAO varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NULL, DATULTACT datetime NULL)")});
    EXPECT_EQ(
        d.createTableSql(Schema::table(QStringLiteral("SOD_ACTIONS"))),
        QStringList{QStringLiteral(
            "CREATE TABLE SOD_ACTIONS (ACTION_REF nvarchar(50) NOT NULL, FUNCTION_REF nvarchar(8) NOT NULL, "
            "ACTION_NAME nchar(100) NOT NULL, ACTION_DESC nvarchar(1000) NULL, COUNTRY nchar(2) NULL, "
            "LEITURA bit NOT NULL CONSTRAINT DF_SOD_ACTIONS_READ_ONLY DEFAULT 0, CAPITULO varchar(30) NULL, "
            "PROGRAMA varchar(40) NULL, APLICACAO varchar(20) NULL, "
            "CONSTRAINT PK_SOD_ACTIONS PRIMARY KEY CLUSTERED (ACTION_REF, FUNCTION_REF))")});
    const QStringList utildet = d.createTableSql(Schema::table(QStringLiteral("SOD_UTILDET")));
    ASSERT_EQ(utildet.size(), 1);
    // Only the column clause is checked, including its named default constraint.
    EXPECT_TRUE(utildet.first().contains(
        QStringLiteral("RIRIVODEROV varchar(1) NOT NULL CONSTRAINT DF_SOD_UTILDET_RIRIVODEROV DEFAULT 'N'")));
    // This dialect's year expression is the function call on the column.
    EXPECT_EQ(d.yearOf(QStringLiteral("DATA")), QStringLiteral("YEAR(DATA)"));
}

} // namespace

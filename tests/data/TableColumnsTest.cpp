// Column descriptors: the statements they write, rows bound and read by name, multi-row writes.
#include "platform/data/TableColumns.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableWriter.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// IMBIMOBCCUSTO's primary key is (CODIGO, CCUSTO), which the statement tests below depend on.
const TableDef& costShares()
{
    return Schema::table(QStringLiteral("IMBIMOBCCUSTO"));
}

TEST(TableColumnsTest, StatementsAreWrittenFromTheDefinition)
{
    // With no column list given, the descriptor takes every column in definition order.
    const TableColumns all(costShares());
    EXPECT_EQ(all.list(), QStringLiteral("CODIGO, CCUSTO, DESIGN, PERC"));
    // The prefix is put before each name, for use with a table alias.
    EXPECT_EQ(all.list(QStringLiteral("c.")), QStringLiteral("c.CODIGO, c.CCUSTO, c.DESIGN, c.PERC"));
    EXPECT_EQ(all.selectSql(QStringLiteral("CODIGO = ?"), QStringLiteral("CCUSTO")),
              QStringLiteral(
                  "SELECT CODIGO, CCUSTO, DESIGN, PERC FROM IMBIMOBCCUSTO WHERE CODIGO = ? ORDER BY CCUSTO"));
    EXPECT_EQ(all.insertSql(), QStringLiteral("INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) "
                                              "VALUES (?, ?, ?, ?)"));
    // The row count repeats the group of placeholders, one group per row.
    EXPECT_EQ(all.insertSql(2), QStringLiteral("INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) "
                                               "VALUES (?, ?, ?, ?), (?, ?, ?, ?)"));
    // The primary key (CODIGO, CCUSTO) identifies the row unless another key is named.
    EXPECT_EQ(all.updateSql(), QStringLiteral("UPDATE IMBIMOBCCUSTO SET DESIGN = ?, PERC = ? "
                                              "WHERE CODIGO = ? AND CCUSTO = ?"));
    EXPECT_EQ(all.deleteSql(), QStringLiteral("DELETE FROM IMBIMOBCCUSTO WHERE CODIGO = ? AND CCUSTO = ?"));
    // A named key replaces the primary key in the WHERE clause.
    EXPECT_EQ(all.deleteSql({QStringLiteral("CODIGO")}),
              QStringLiteral("DELETE FROM IMBIMOBCCUSTO WHERE CODIGO = ?"));

    // A chosen list keeps its own order; names are found whatever their case.
    const TableColumns some(costShares(), {QStringLiteral("perc"), QStringLiteral("CODIGO")});
    EXPECT_EQ(some.list(), QStringLiteral("PERC, CODIGO"));
    // Indexes refer to positions in the chosen list, not in the table definition. A column that is
    // not chosen gives -1.
    EXPECT_EQ(some.indexOf(QStringLiteral("codigo")), 1);
    EXPECT_EQ(some.indexOf(QStringLiteral("DESIGN")), -1);
    // The named key columns go to the WHERE clause, and the remaining chosen columns form the SET
    // list.
    EXPECT_EQ(some.updateSql({QStringLiteral("CODIGO")}),
              QStringLiteral("UPDATE IMBIMOBCCUSTO SET PERC = ? WHERE CODIGO = ?"));
}

TEST(TableColumnsTest, TheRunReadsTheEngineColumnsOfTheRecord)
{
    // CODIGO first, then each engine column at its forEachRecordColumn position plus one.
    const TableColumns& loaded = AssetGateway::loadedRecords();
    // One column for each engine column, plus CODIGO at index 0.
    ASSERT_EQ(loaded.size(), RecordColumnCount + 1);
    EXPECT_EQ(loaded.indexOf(QStringLiteral("CODIGO")), 0);
    // The callback's third argument is not used here; only the position and name are checked.
    forEachRecordColumn([&](int c, const char* name, auto) {
        EXPECT_EQ(loaded.indexOf(QLatin1String(name)), c + 1) << name;
    });
    // The history descriptor covers every column of IMBIMOBREINT.
    EXPECT_EQ(AssetGateway::history().size(), Schema::table(QStringLiteral("IMBIMOBREINT")).columns.size());
}

// Each test gets one temporary database holding only the two tables it uses.
class TableColumnsDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        db_ = std::make_unique<TempDatabase>(GetParam());
        ASSERT_TRUE(succeeded(
            SchemaSteps::createTableIfMissing(db_->db(), Schema::table(QStringLiteral("IMBIMOBCCUSTO")))));
        ASSERT_TRUE(succeeded(
            SchemaSteps::createTableIfMissing(db_->db(), Schema::table(QStringLiteral("IMBIMOBAQUIS")))));
    }
    QSqlDatabase db() const { return db_->db(); }

    // Every row of the table in key order, read back by name through the descriptor.
    QList<QVariantList> rows(const TableColumns& c, const QString& order)
    {
        QList<QVariantList> out;
        QSqlQuery q(db());
        // The select is ordered by the given column so that the row order, and the indexes used by
        // the tests, are stable.
        EXPECT_TRUE(q.exec(c.selectSql({}, order))) << q.lastError().text().toStdString();
        // One RowValues object is reused for every row, with each row's values taken by name.
        RowValues row(c, SqlDialect::of(db()));
        while (q.next()) {
            row.read(q);
            QVariantList values;
            // Values are taken in names() order, so the index from c.at(name) finds them in each
            // returned list.
            for (const QString& name : c.names())
                values << row.value(name);
            out << values;
        }
        return out;
    }

    std::unique_ptr<TempDatabase> db_;
};

TEST_P(TableColumnsDbTest, RowsRoundTripByNameWithNullsAndDates)
{
    const TableColumns c(Schema::table(QStringLiteral("IMBIMOBAQUIS")));
    TableWriter writer(db(), c);
    RowValues row = writer.row();
    // set returns the row itself, so the calls chain. Columns never set stay NULL.
    row.set("CODIGO", 7)
        .set("DATA", QDate(2024, 2, 29))
        .set("CODDES", 1)
        .set("DIARIO", QStringLiteral("FAC"))
        .set("DOCNRO", 12)
        .set("VALLIQUIDO", 1234.56);
    // CODDESCRI and the VAT columns left unset: NULL.
    ASSERT_TRUE(writer.add(row));
    // The row keeps the values of the first add. Only DATA, DOCNRO and CODDESCRI change for the
    // second row.
    row.set("DATA", QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10), Qt::UTC)).set("DOCNRO", 13);
    row.set("CODDESCRI", QStringLiteral("Ação n.º 2"));
    ASSERT_TRUE(writer.add(row));
    EXPECT_EQ(writer.rowsWritten(), 2);

    const QList<QVariantList> got = rows(c, QStringLiteral("DOCNRO"));
    ASSERT_EQ(got.size(), 2);
    const int data = c.at("DATA"), descri = c.at("CODDESCRI"), ivaDed = c.at("VALIVADED");
    // A bare QDate is stored and read back as that day's midnight in UTC.
    EXPECT_EQ(got[0][data].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
    EXPECT_TRUE(got[0][descri].isNull());
    EXPECT_TRUE(got[0][ivaDed].isNull());
    EXPECT_DOUBLE_EQ(got[0][c.at("VALLIQUIDO")].toDouble(), 1234.56);
    EXPECT_EQ(got[1][data].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10), Qt::UTC));
    EXPECT_EQ(got[1][descri].toString(), QStringLiteral("Ação n.º 2"));
}

TEST_P(TableColumnsDbTest, UpdateAndDeleteBindTheKeyLast)
{
    const TableColumns c(costShares());
    TableWriter writer(db(), c);
    RowValues row = writer.row();
    // Two rows with CODIGO 1, for centres CC1 and CC2, each with PERC 50.
    for (const char* centre : {"CC1", "CC2"})
        ASSERT_TRUE(
            writer.add(row.set("CODIGO", 1).set("CCUSTO", centre).set("DESIGN", centre).set("PERC", 50.0)));

    QSqlQuery update(db());
    ASSERT_TRUE(update.prepare(c.updateSql()));
    // CODIGO is still 1 from the loop, so the key is (1, CC2).
    row.set("CCUSTO", QStringLiteral("CC2")).set("DESIGN", QStringLiteral("Oficina")).set("PERC", 30.0);
    // The SET values are bound first and the key last, matching the placeholder order of
    // updateSql.
    row.bindUpdate(update);
    ASSERT_TRUE(update.exec()) << update.lastError().text().toStdString();
    EXPECT_EQ(update.numRowsAffected(), 1);

    QSqlQuery remove(db());
    ASSERT_TRUE(remove.prepare(c.deleteSql()));
    row.set("CCUSTO", QStringLiteral("CC1"));
    // Only the key (1, CC1) is bound. The row's other values are ignored by the delete.
    row.bindKey(remove);
    ASSERT_TRUE(remove.exec()) << remove.lastError().text().toStdString();

    const QList<QVariantList> got = rows(c, QStringLiteral("CCUSTO"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][c.at("CCUSTO")].toString(), QStringLiteral("CC2"));
    EXPECT_EQ(got[0][c.at("DESIGN")].toString(), QStringLiteral("Oficina"));
    EXPECT_DOUBLE_EQ(got[0][c.at("PERC")].toDouble(), 30.0);
}

// With a batch size of 3, rows are held until a full three-row statement can be written.
TEST_P(TableColumnsDbTest, MultiRowWritesFlushFullAndPartialStatements)
{
    const TableColumns c(costShares());
    TableWriter writer(db(), c, 3);
    RowValues row = writer.row();
    for (int codigo = 1; codigo <= 7; ++codigo) {
        ASSERT_TRUE(
            writer.add(row.set("CODIGO", codigo).set("CCUSTO", QStringLiteral("CC")).set("PERC", codigo)));
        // Rows wait until a statement is full.
        EXPECT_EQ(writer.rowsWritten(), codigo / 3 * 3);
    }
    // flush writes the one waiting row through a statement sized for a single row.
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(writer.rowsWritten(), 7);
    // A second short batch of another size prepares its own statement.
    ASSERT_TRUE(writer.add(row.set("CODIGO", 8)));
    ASSERT_TRUE(writer.add(row.set("CODIGO", 9)));
    ASSERT_TRUE(writer.flush());
    const QList<QVariantList> got = rows(c, QStringLiteral("CODIGO"));
    ASSERT_EQ(got.size(), 9);
    EXPECT_EQ(got[8][c.at("CODIGO")].toInt(), 9);

    // A refused row is reported with the table's name and nothing is counted for it.
    ASSERT_TRUE(writer.add(row.set("CODIGO", 1)));
    const Expected<void> duplicate = writer.flush();
    ASSERT_FALSE(duplicate);
    EXPECT_TRUE(duplicate.error().startsWith(QStringLiteral("IMBIMOBCCUSTO: ")))
        << duplicate.error().toStdString();
    EXPECT_EQ(writer.rowsWritten(), 9);
}

// The database tests are repeated for every test backend.
INSTANTIATE_TEST_SUITE_P(Backends, TableColumnsDbTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

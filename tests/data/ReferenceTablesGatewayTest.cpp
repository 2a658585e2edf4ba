// The reference tables' gateway: its statements, and rows written and found again by key, NULLs included.
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

using R = ReferenceTable;

TEST(ReferenceTablesGatewayStatements, AreWrittenFromTheSchema)
{
    // columns() is static and only formats text from the schema, so these checks need no database;
    // a change to a table's column order in the schema changes the expected strings.
    const TableColumns& codes = ReferenceTablesGateway::columns(R::IMBCODOFIC);
    EXPECT_EQ(codes.insertSql(),
              QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, "
                             "CODGRP, TAXAATE90) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // findSql selects the same columns insertSql writes, in the same order, and puts one
    // placeholder for each key column.
    EXPECT_EQ(TableGateway::findSql(codes),
              QStringLiteral("SELECT CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, "
                             "TAXAATE90 FROM IMBCODOFIC WHERE CODIGO = ?"));
    // The accounting package's tables are found by year first.
    EXPECT_EQ(TableGateway::findSql(ReferenceTablesGateway::columns(R::CCUSTO)),
              QStringLiteral("SELECT CODIGO, DESIGN, ANO, TIPO, SECTOR, DEPART, GRAU, INTEGRA FROM CCUSTO "
                             "WHERE ANO = ? AND CODIGO = ?"));
    // rates() relies on this ORDER BY: RatesAreReadInCodeOrder inserts codes out of order and
    // expects them back sorted by CODIGO.
    EXPECT_EQ(ReferenceTablesGateway::ratesSql(),
              QStringLiteral("SELECT TAXA FROM IMBTAXAS ORDER BY CODIGO"));
}

class ReferenceTablesGatewayTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Each test gets a new company database whose reference tables exist and are empty, so one
        // test's rows never reach another.
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(company.db())));
        gateway = std::make_unique<ReferenceTablesGateway>(company.db());
    }

    static void expectDone(const Expected<void>& done) { EXPECT_TRUE(done) << done.error().toStdString(); }

    // The row of that key, which must be there.
    RowValues found(R table, const QVariantList& key)
    {
        // find gives an Expected holding an optional: the outer layer fails on a query error, and
        // the inner one is empty when no row has that key.
        const auto row = gateway->find(table, key);
        EXPECT_TRUE(row) << row.error().toStdString();
        EXPECT_TRUE(row && row->has_value());
        // On either failure a blank new row is returned, so the later value checks fail on their
        // own instead of dereferencing an empty optional.
        return row && row->has_value() ? **row : gateway->newRow(table);
    }

    TempDatabase company{GetParam(), QStringLiteral("emp")};
    std::unique_ptr<ReferenceTablesGateway> gateway;
};

TEST_P(ReferenceTablesGatewayTest, RowsAreFoundByTheirKeyWithTheirNulls)
{
    // Two rows are written, so the lookup must choose by key instead of returning the only row
    // there is.
    for (int code : {2110, 2120}) {
        RowValues row = gateway->newRow(R::IMBCODOFIC);
        row.set("CODIGO", code)
            .set("DESIGN", QStringLiteral("Edifícios %1").arg(code))
            .set("TAXAACTUAL", code / 1000.0);
        expectDone(gateway->insert(row));
    }
    const RowValues code = found(R::IMBCODOFIC, {2120});
    EXPECT_EQ(code.value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Edifícios 2120"));
    EXPECT_DOUBLE_EQ(code.value(QStringLiteral("TAXAACTUAL")).toDouble(), 2.12);
    // Columns the row never set come back NULL, not as zero or an empty string.
    for (const char* unset : {"CODTAB", "CODDIV", "CODGRP", "TAXAATE90"})
        EXPECT_TRUE(code.value(QLatin1String(unset)).isNull()) << unset;

    // Two-column keys: the same cost centre in two years, each found under its own year.
    for (const char* ano : {"2007", "2008"}) {
        RowValues row = gateway->newRow(R::CCUSTO);
        // ANO is set before CODIGO, the same order as the key in the CCUSTO find statement: WHERE
        // ANO = ? AND CODIGO = ?.
        row.set("ANO", QString::fromLatin1(ano))
            .set("CODIGO", QStringLiteral("CC01"))
            .set("DESIGN", QStringLiteral("Produção %1").arg(QLatin1String(ano)))
            .set("GRAU", 2);
        expectDone(gateway->insert(row));
    }
    // The key values go in the statement's order, year first; 2008 must give the 2008 row and not
    // the 2007 one.
    const RowValues centre = found(R::CCUSTO, {QStringLiteral("2008"), QStringLiteral("CC01")});
    EXPECT_EQ(centre.value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Produção 2008"));
    EXPECT_EQ(centre.value(QStringLiteral("GRAU")).toInt(), 2);
    EXPECT_TRUE(centre.value(QStringLiteral("SECTOR")).isNull());
    EXPECT_TRUE(centre.value(QStringLiteral("INTEGRA")).isNull());

    RowValues decree = gateway->newRow(R::IMBDECLEI);
    // set returns the row, so the insert gets the row with its key already set; the key column is
    // the only one given.
    expectDone(gateway->insert(decree.set("IDENTIFICACAO", QStringLiteral("31/98"))));
    EXPECT_EQ(
        found(R::IMBDECLEI, {QStringLiteral("31/98")}).value(QStringLiteral("IDENTIFICACAO")).toString(),
        QStringLiteral("31/98"));

    struct Missing
    {
        R table;
        QVariantList key;
    };
    // No row has any of these keys; the CCUSTO key with its values swapped shows that values are
    // bound by position, not matched to columns by what they contain.
    const Missing missing[] = {
        {R::IMBCODOFIC, {2130}},
        {R::CCUSTO, {QStringLiteral("2009"), QStringLiteral("CC01")}},
        {R::CCUSTO, {QStringLiteral("CC01"), QStringLiteral("2008")}}, // the key's values in the wrong order
        {R::IMBDECLEI, {QStringLiteral("31/99")}},
    };
    for (const Missing& m : missing) {
        const auto row = gateway->find(m.table, m.key);
        // A key with no row is a success holding an empty optional, not an error.
        ASSERT_TRUE(row) << row.error().toStdString();
        EXPECT_FALSE(row->has_value()) << ReferenceTablesGateway::columns(m.table).tableName().toStdString();
    }
}

TEST_P(ReferenceTablesGatewayTest, RatesAreReadInCodeOrder)
{
    RowValues rate = gateway->newRow(R::IMBTAXAS);
    // The same row object is used again: each set overwrites CODIGO and TAXA before the next
    // insert, and the codes go in as 3, 1, 2.
    for (const auto& [code, taxa] : {std::pair{3, 12.5}, std::pair{1, 33.33}, std::pair{2, 5.0}})
        expectDone(gateway->insert(rate.set("CODIGO", code).set("TAXA", taxa)));
    const Expected<QList<double>> rates = gateway->rates();
    ASSERT_TRUE(rates) << rates.error().toStdString();
    // The rates come back ordered by code 1, 2, 3, not in the order they were inserted.
    EXPECT_EQ(*rates, (QList<double>{33.33, 5.0, 12.5}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReferenceTablesGatewayTest, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace

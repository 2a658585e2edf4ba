// The asset gateway's reads of history rows for the maps: rows of given codes (by lists of codes, or in one
// pass over the rows condition when the codes are many), and rows joined with their selected records.
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlCondition.h"
#include "platform/data/TableWriter.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

class AssetGatewayHistoryRead : public ::testing::TestWithParam<Backend>
{
protected:
    // Assets 1 to count with two rows each: a yearly row of 2023 (DETAIL 2, then 1 stored after it) and
    // a revaluation row of 2024.
    void SetUp() override
    {
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db.db())));
        QSqlDatabase d = db.db();
        ASSERT_TRUE(d.transaction());
        TableWriter rows(d, AssetGateway::history(), 100);
        RowValues r = rows.row();
        for (int codigo = 1; codigo <= count; ++codigo) {
            for (const auto& [ano, detail, normLeg] :
                 {std::tuple{"2023", 2, 0}, std::tuple{"2023", 1, 0}, std::tuple{"2024", 3, 1}}) {
                r.set("CODIGO", codigo).set("ANO", ano).set("DETAIL", detail).set("NORMLEG", normLeg);
                r.set("EXERC_VALOR", codigo * 10 + detail);
                ASSERT_TRUE(succeeded(rows.add(r)));
            }
        }
        ASSERT_TRUE(succeeded(rows.flush()));
        ASSERT_TRUE(d.commit());
    }

    // (CODIGO, DETAIL) of the yearly rows read for codes.
    std::vector<std::pair<int, int>> yearlyRowsOf(const std::vector<int>& codes)
    {
        static const TableColumns columns(
            AssetGateway::history().table(),
            {QStringLiteral("CODIGO"), QStringLiteral("DETAIL"), QStringLiteral("EXERC_VALOR")});
        const SqlCondition yearly{[](const QString& q) { return q + QStringLiteral("NORMLEG = :WNorm"); },
                                  [](QSqlQuery& q) { q.bindValue(QStringLiteral(":WNorm"), 0); }};
        std::vector<std::pair<int, int>> out;
        AssetGateway gateway(db.db());
        EXPECT_TRUE(succeeded(gateway.readHistoryOfCodes(columns, codes, yearly, [&](const RowValues& r) {
            EXPECT_EQ(r.valueAt(2).toInt(), r.valueAt(0).toInt() * 10 + r.valueAt(1).toInt());
            out.emplace_back(r.valueAt(0).toInt(), r.valueAt(1).toInt());
        })));
        return out;
    }

    static constexpr int count = 2600;
    TempDatabase db{GetParam(), QStringLiteral("hist")};
};

TEST_P(AssetGatewayHistoryRead, RowsOfTheCodesGivenInKeyOrderWhateverTheirNumber)
{
    // Few codes (read by lists, across two lists), many scattered codes (by lists), and many codes filling
    // their range (one pass, other assets' rows skipped).
    std::vector<int> scattered;
    for (int codigo = 1; codigo <= 1001; ++codigo)
        scattered.push_back(codigo);
    scattered.push_back(count);
    std::vector<int> all, gaps;
    for (int codigo = 1; codigo <= count; ++codigo) {
        all.push_back(codigo);
        if (codigo % 97 != 0)
            gaps.push_back(codigo);
    }
    const struct
    {
        const char* name;
        std::vector<int> codes;
    } cases[] = {{"a few", {1, 300, 301, count}},
                 {"two lists", std::vector<int>(all.begin(), all.begin() + 700)},
                 {"many scattered", scattered},
                 {"many", all},
                 {"many with gaps", gaps}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> expected;
        for (int codigo : c.codes)
            expected.insert(expected.end(), {{codigo, 1}, {codigo, 2}});
        EXPECT_EQ(yearlyRowsOf(c.codes), expected);
    }
    EXPECT_TRUE(yearlyRowsOf({}).empty());
    EXPECT_TRUE(yearlyRowsOf({count + 1}).empty());
}

TEST_P(AssetGatewayHistoryRead, RowsJoinedWithTheSelectedRecordsInTheOrderAsked)
{
    AssetGateway gateway(db.db());
    for (const auto& [codigo, conta] : {std::pair{3, "432"}, std::pair{1, "434"}, std::pair{2, "432"}}) {
        RowValues r = gateway.newRow(AssetGateway::records());
        r.set("CODIGO", codigo).set("AGRUPACONTA", conta).set("DESIGN", QStringLiteral("Bem %1").arg(codigo));
        ASSERT_TRUE(succeeded(gateway.insert(r)));
    }
    static const TableColumns records(AssetGateway::records().table(),
                                      {QStringLiteral("CODIGO"), QStringLiteral("AGRUPACONTA")});
    static const TableColumns rows(AssetGateway::history().table(),
                                   {QStringLiteral("ANO"), QStringLiteral("DETAIL")});
    // Asset 2 left out by the selection; only the yearly rows.
    const SqlCondition selection{[](const QString& q) { return q + QStringLiteral("CODIGO <> :WNot"); },
                                 [](QSqlQuery& q) { q.bindValue(QStringLiteral(":WNot"), 2); }};
    const SqlCondition yearly{[](const QString& q) { return q + QStringLiteral("NORMLEG = 0"); },
                              [](QSqlQuery&) {}};
    QStringList got;
    ASSERT_TRUE(succeeded(gateway.readRecordsWithHistory(
        records, rows, selection, yearly, QStringLiteral("m.AGRUPACONTA, m.CODIGO, d.ANO, d.DETAIL"),
        [&](const RowValues& m, const RowValues& d) {
            got << QStringLiteral("%1/%2/%3/%4")
                       .arg(m.valueAt(1).toString())
                       .arg(m.valueAt(0).toInt())
                       .arg(d.valueAt(0).toString())
                       .arg(d.valueAt(1).toInt());
        })));
    EXPECT_EQ(got, (QStringList{"432/3/2023/1", "432/3/2023/2", "434/1/2023/1", "434/1/2023/2"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetGatewayHistoryRead, ::testing::ValuesIn(testBackends()),
                         BackendName());

} // namespace

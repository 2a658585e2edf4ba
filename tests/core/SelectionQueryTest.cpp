// Tests of the selection's query on each engine: every column's comparison with criteria typed into the
// dialog's fields, the flags, ranges that do not apply, and the condition inside another statement.
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "SrcRirivoderov/assets/SelectionFieldCheck.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using F = SelectionField;

// Runs each test once per backend from testBackends. Every test gets its own temporary database
// holding a freshly created company schema.
class SelectionQueryTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Held through a unique_ptr so that each test's database is made in SetUp and dropped with
        // the fixture.
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("selq"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        SessionContext session;
        // A chosen day gives the defaults a start-of-use end; without one the ranges would not
        // validate.
        session.chooseDay(QDate(2021, 6, 15));
        // The inquiry's defaults, disposed assets included: the asset below meets them all.
        base = SelectionCriteria::defaults(SelectionVariant::Inquiry, session);
        // "A" accepts both values of ALIENADO, so the base criteria select an asset whether or not
        // it is disposed.
        base.alienado = QStringLiteral("A");
    }

    QSqlDatabase db() const { return m_temp->db(); }

    // An asset that the base criteria select, with column set to value (a date bound as the engine stores
    // it).
    void addAsset(int codigo, const QString& column = {}, const QVariant& value = {})
    {
        // The dialect converts dates into the form this engine stores, so inserted days compare
        // the way stored ones do.
        const SqlDialect& d = SqlDialect::of(db());
        QSqlQuery q(db());
        // The fixed values (CODOFIC 10, SUCURSAL 1, FORNEC '2211', rate 12.5, account '4231',
        // start of use 1 May 2019) are meant to meet every base criterion, so only the column a
        // case changes decides selection.
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, FORNEC, "
            "CCUSTO, INIUTIL, TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO) VALUES "
            "(?, 'Bem', 'C', 'N', 10, 1, '2211', '100', ?, 12.5, '4231', 'S', 'N', 'N')")));
        q.addBindValue(codigo);
        q.addBindValue(d.dayValue(QDate(2019, 5, 1)));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // An empty column leaves the base asset. For CODIGO the code itself is the value and was
        // already inserted.
        if (column.isEmpty() || column == QLatin1String("CODIGO"))
            return;
        QSqlQuery u(db());
        // column comes from the test's own table
        ASSERT_TRUE(u.prepare(QStringLiteral("UPDATE IMBIMOBMAS SET %1 = ? WHERE CODIGO = ?").arg(column)));
        // Dates go through the dialect like the insert above. Other values, including a null
        // QVariant, are bound as given.
        u.addBindValue(value.typeId() == QMetaType::QDate ? d.dayValue(value.toDate()) : value);
        u.addBindValue(codigo);
        ASSERT_TRUE(u.exec()) << u.lastError().text().toStdString();
    }

    // The codes statement selects, run with the selection's condition qualified as asked.
    QList<int> codes(const QString& statement, const SelectionCriteria& criteria,
                     const QString& qualifier = {})
    {
        // The condition's text is prepared into the statement first, and its values are bound
        // afterwards. bind must follow prepare, since binding before prepare would have no
        // placeholders to fill.
        const SqlCondition condition = SelectionQuery::condition(criteria, db());
        QSqlQuery q(db());
        if (!q.prepare(statement.arg(condition.sql(qualifier)))) {
            // ADD_FAILURE is used instead of ASSERT because ASSERT macros only work in functions
            // returning void.
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        condition.bind(q);
        if (!q.exec()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        QList<int> out;
        // Only the first selected column is read, as an integer code.
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }

    QList<int> selected(const SelectionCriteria& criteria)
    {
        // Ordered by code so the result can be compared with an ordered expected list.
        return codes(QStringLiteral("Select CODIGO From IMBIMOBMAS Where %1 Order By CODIGO"), criteria);
    }

    std::unique_ptr<TempDatabase> m_temp;
    SelectionCriteria base;
};

// For each case the table is emptied, one asset is added per value, the texts are typed into the
// dialog's fields, and the selected codes are compared with those expected.
TEST_P(SelectionQueryTest, EachColumnComparesAsItsCriteriaSay)
{
    struct Case
    {
        const char* name;
        const char* column;
        std::vector<std::pair<F, const char*>> typed; // into the dialog's fields, in this order
        // Within a case the values must differ from one another, because expected codes are found
        // with indexOf, which returns the first match.
        QVariantList values;                          // one asset each
        // For example, in "suppliers as text" the expected "22115" sits at index 2 of values, so
        // it maps to asset code 3.
        QVariantList expected;                        // the values of the assets selected
    } cases[] = {
        {"codes, ends included",
         "CODIGO",
         {{F::CodigoFrom, "10"}, {F::CodigoTo, "20"}},
         {9, 10, 15, 20, 21},
         {10, 15, 20}},
        {"codes reversed", "CODIGO", {{F::CodigoFrom, "20"}, {F::CodigoTo, "10"}}, {9, 10, 15, 20, 21}, {}},
        {"official codes",
         "CODOFIC",
         {{F::CodOficFrom, "10"}, {F::CodOficTo, "20"}},
         {9, 10, 15, 20, 21},
         {10, 15, 20}},
        {"branches", "SUCURSAL", {{F::SucursalFrom, "1"}, {F::SucursalTo, "3"}}, {0, 1, 2, 3, 4}, {1, 2, 3}},
        // Texts compare as text: "22115" lies between "2211" and "2219", "22190" after.
        {"suppliers as text",
         "FORNEC",
         {{F::FornecFrom, "2211"}, {F::FornecTo, "2219"}},
         {"221", "2211", "22115", "2219", "22190", "3"},
         {"2211", "22115", "2219"}},
        // An empty start is the empty text, which an empty column meets; a column without a value does not.
        {"suppliers from empty",
         "FORNEC",
         {{F::FornecFrom, ""}, {F::FornecTo, "2211"}},
         {"", "2211", "2212", QVariant()},
         {"", "2211"}},
        // By character code: "B" < "Z" < "a".
        {"cost centres by character code",
         "CCUSTO",
         {{F::CCustoFrom, "B"}, {F::CCustoTo, "a"}},
         {"A", "B", "Z", "a", "b"},
         {"B", "Z", "a"}},
        {"start of use, days included",
         "INIUTIL",
         {{F::IniUtilFrom, "01/01/2020"}, {F::IniUtilTo, "31/12/2020"}},
         {QDate(2019, 12, 31), QDate(2020, 1, 1), QDate(2020, 6, 15), QDate(2020, 12, 31), QDate(2021, 1, 1)},
         {QDate(2020, 1, 1), QDate(2020, 6, 15), QDate(2020, 12, 31)}},
        {"start of use reversed",
         "INIUTIL",
         {{F::IniUtilFrom, "02/01/2020"}, {F::IniUtilTo, "01/01/2020"}},
         {QDate(2020, 1, 1), QDate(2020, 1, 2)},
         {}},
        {"rates",
         "TAXAACTUAL",
         {{F::TaxaFrom, "12,5"}, {F::TaxaTo, "20"}},
         {12.49, 12.5, 15.0, 20.0, 20.01},
         {12.5, 15.0, 20.0}},
        {"accounts as text",
         "AGRUPACONTA",
         {{F::QuebraFrom, "42"}, {F::QuebraTo, "4299"}},
         {"41", "42", "421", "4299", "42991", "43", "5"},
         {"42", "421", "4299"}},
        {"accounts reversed",
         "AGRUPACONTA",
         {{F::QuebraFrom, "5"}, {F::QuebraTo, "42"}},
         {"42", "43", "5"},
         {}},
        {"type", "TIPOIMOB", {{F::TipoImob, "i"}}, {"C", "I"}, {"I"}},
        {"type, both", "TIPOIMOB", {{F::TipoImob, "A"}}, {"C", "I"}, {"C", "I"}},
        {"revaluable", "REAVALIAVEL", {{F::Reavaliavel, "N"}}, {"S", "N"}, {"N"}},
        {"state", "ESTADO", {{F::Estado, "U"}}, {"N", "U"}, {"U"}},
        {"fully depreciated", "TOTREINT", {{F::TotReint, "S"}}, {"S", "N"}, {"S"}},
        {"disposed", "ALIENADO", {{F::Alienado, "S"}}, {"S", "N"}, {"S"}},
        {"not disposed", "ALIENADO", {{F::Alienado, "N"}}, {"S", "N"}, {"N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty asset table, so assets from an earlier case cannot be
        // selected.
        execOrFail(db(), QStringLiteral("DELETE FROM IMBIMOBMAS"));
        const QString column = QString::fromLatin1(c.column);
        // For CODIGO the values are the codes themselves. For any other column the assets are
        // numbered 1, 2, … in value order and the value goes into that column.
        const bool byCode = column == QLatin1String("CODIGO");
        for (qsizetype i = 0; i < c.values.size(); ++i)
            addAsset(byCode ? c.values[i].toInt() : int(i) + 1, column, c.values[i]);
        SelectionCriteria criteria = base;
        // The fields are left in the listed order and each must be accepted. "12,5" and "i", for
        // instance, are stored as 12.5 and "I".
        for (const auto& [field, text] : c.typed)
            ASSERT_TRUE(
                SelectionFields::leave(field, QString::fromUtf8(text), criteria, SelectionVariant::Inquiry)
                    .accepted);
        QList<int> expected;
        for (const QVariant& v : c.expected)
            expected << (byCode ? v.toInt() : int(c.values.indexOf(v)) + 1);
        // On failure the WHERE text is printed, showing how the criteria were turned into SQL.
        EXPECT_EQ(selected(criteria), expected) << SelectionQuery::where(criteria).toStdString();
    }
}

// everyAsset turns off ranges and puts no flag in play, so every asset is selected until a flag is
// set.
TEST_P(SelectionQueryTest, WithoutRangesOnlyTheFlagsApply)
{
    addAsset(1);
    // CODOFIC 5000000 falls outside the default range, so asset 2 is selected only when ranges are
    // off.
    addAsset(2, QStringLiteral("CODOFIC"), 5000000); // beyond every default range
    addAsset(3, QStringLiteral("AGRUPACONTA"), QStringLiteral("1"));
    addAsset(4, QStringLiteral("ALIENADO"), QStringLiteral("S"));
    // Asset 5 has no start-of-use date. It is still selected when ranges are off, but not by the
    // base criteria.
    addAsset(5, QStringLiteral("INIUTIL"), QVariant());
    SelectionCriteria every = SelectionCriteria::everyAsset();
    // No range and no flag in play leave a condition that is always true.
    EXPECT_EQ(SelectionQuery::where(every), QStringLiteral("1 = 1"));
    EXPECT_EQ(selected(every), (QList<int>{1, 2, 3, 4, 5}));
    every.alienado = QStringLiteral("S");
    EXPECT_EQ(selected(every), QList<int>{4});
    base.alienado = QStringLiteral("N");
    // Base with "N" keeps only asset 1. Asset 2 fails the official code range, asset 3 the account
    // range (account "1"), asset 4 is disposed and asset 5 has no start of use.
    EXPECT_EQ(selected(base), QList<int>{1});
}

// Every column of the condition also exists in the joined copy of the table, so only the "m."
// qualifier keeps the statement valid.
TEST_P(SelectionQueryTest, QualifiedConditionFitsAStatementWithTheSameColumnsTwice)
{
    // Every range and every flag in play: an unqualified column would be ambiguous in the join.
    for (int codigo = 1; codigo <= 3; ++codigo)
        addAsset(codigo);
    // Asset 4 is in state "U" and so is excluded once the state flag is "N".
    addAsset(4, QStringLiteral("ESTADO"), QStringLiteral("U"));
    base.tipoImob = QStringLiteral("C");
    base.reavaliavel = QStringLiteral("S");
    base.estado = QStringLiteral("N");
    base.totReint = QStringLiteral("N");
    base.alienado = QStringLiteral("N");
    // The code start of 2 excludes asset 1, which leaves assets 2 and 3.
    base.codigoFrom = 2;
    EXPECT_EQ(
        codes(QStringLiteral("Select m.CODIGO From IMBIMOBMAS m Join IMBIMOBMAS o On o.CODIGO = m.CODIGO "
                             "Where %1 Order By m.CODIGO"),
              base, QStringLiteral("m.")),
        (QList<int>{2, 3}));
}

// BackendName names each instantiation after its engine.
INSTANTIATE_TEST_SUITE_P(Backends, SelectionQueryTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

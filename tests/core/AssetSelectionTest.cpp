// Tests of the asset selection: defaults, checks on leaving a criterion, the bound query and its order.
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using Field = AssetSelection::Field;
using Variant = AssetSelection::Variant;

// Builds a session whose chosen day becomes the working date that the defaults read; the default
// table below shows Inquiry, Listing and Map taking it as the upper start-of-use date.
SessionContext sessionOn(const QDate& day)
{
    SessionContext s;
    s.chooseDay(day);
    return s;
}

// ---- defaults and field checks (no database) -------------------------------------------------------------

TEST(AssetSelectionDefaults, EachCallerHasItsOwn)
{
    // With the working date at 15/06/2021, only CalculationRun expects a different upper
    // start-of-use date: 31/12/2021, the last day of that year.
    const SessionContext s = sessionOn(QDate(2021, 6, 15));
    // Each row holds only the defaults that differ between callers; the loop checks the values
    // shared by all four variants.
    struct Case
    {
        Variant variant;
        QString fornecTo, quebraFrom, totReint;
        QDate iniUtilTo;
    } cases[] = {
        {Variant::Inquiry, QStringLiteral("27999999999999999"), QStringLiteral("42"), QStringLiteral("A"),
         QDate(2021, 6, 15)},
        {Variant::CalculationRun, QStringLiteral("27999999999999999"), QStringLiteral("42"),
         QStringLiteral("N"), QDate(2021, 12, 31)},
        {Variant::Listing, QStringLiteral("27999999999999999999"), QStringLiteral("43"), QStringLiteral("A"),
         QDate(2021, 6, 15)},
        {Variant::Map, QStringLiteral("27999999999999999"), QStringLiteral("43"), QStringLiteral("A"),
         QDate(2021, 6, 15)},
    };
    for (const Case& c : cases) {
        const SelectionCriteria d = AssetSelection::defaults(c.variant, s);
        // Tags any failure with the variant's number, so a mismatch shows which caller's defaults
        // broke.
        SCOPED_TRACE(int(c.variant));
        EXPECT_EQ(d.fornecTo, c.fornecTo);
        EXPECT_EQ(d.quebraFrom, c.quebraFrom);
        EXPECT_EQ(d.quebraTo, QStringLiteral("49999999999999999"));
        EXPECT_EQ(d.totReint, c.totReint);
        EXPECT_EQ(d.iniUtilTo, c.iniUtilTo);
        EXPECT_EQ(d.iniUtilFrom, QDate(1900, 1, 1));
        EXPECT_EQ(d.codigoTo, 999999999);
        EXPECT_EQ(d.codOficTo, 999999);
        EXPECT_EQ(d.sucursalTo, 999999);
        EXPECT_EQ(d.ccustoTo, QStringLiteral("9999999999"));
        EXPECT_EQ(d.taxaFrom, 0);
        EXPECT_EQ(d.taxaTo, 100);
        EXPECT_EQ(d.alienado, QStringLiteral("N"));
        EXPECT_EQ(d.tipoImob, QStringLiteral("A"));
    }
}

// One pair of from/to fields with the texts typed into each; reversed says whether the to text
// must be refused as lying before the from text.
struct RangeCase
{
    const char* name;
    Field from, to;
    const char* fromText;
    const char* toText;
    bool reversed;
};

// gtest prints a parameter through this, so a failure shows the case name instead of raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssetSelectionRanges : public ::testing::TestWithParam<RangeCase>
{
};

// Leaves the from field and then the to field. A reversed pair must beep, send focus back to the
// from field, skip the query and leave validate reporting a problem. Any other pair runs the query
// and validates with no messages.
TEST_P(AssetSelectionRanges, ReversedRangeBeepsAndReturnsToFrom)
{
    const RangeCase& c = GetParam();
    AssetSelection sel;
    sel.applyDefaults(sessionOn(QDate(2021, 6, 15)));
    const auto f = sel.leaveField(c.from, QString::fromUtf8(c.fromText));
    EXPECT_TRUE(f.accepted);
    EXPECT_FALSE(f.runQuery); // leaving a "from" never runs the query
    const auto t = sel.leaveField(c.to, QString::fromUtf8(c.toText));
    EXPECT_TRUE(t.message.isEmpty()); // no message, only the beep
    if (c.reversed) {
        EXPECT_TRUE(t.beep);
        EXPECT_EQ(t.focus, c.from);
        EXPECT_FALSE(t.runQuery);
        EXPECT_FALSE(sel.validate().isEmpty());
    } else {
        EXPECT_FALSE(t.beep);
        EXPECT_FALSE(t.focus.has_value());
        EXPECT_TRUE(t.runQuery);
        // Prints the validation messages one per line, so a failure shows which check fired.
        EXPECT_TRUE(sel.validate().isEmpty()) << sel.validate().join(QLatin1Char('\n')).toStdString();
    }
}

// The lambda names each instance after the case, e.g. Cases/AssetSelectionRanges.rates_10_to_5. An
// empty from code counts as 0, so "" to "0" is not reversed. "12,5" and "12.5" are the same value,
// so a comma and a point are both read as the decimal mark. Both cost centres empty count as
// equal. "42" before "4299" holds as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetSelectionRanges,
    ::testing::Values(
        RangeCase{"codes_reversed", Field::CodigoFrom, Field::CodigoTo, "20", "10", true},
        RangeCase{"codes_equal", Field::CodigoFrom, Field::CodigoTo, "10", "10", false},
        RangeCase{"codes_empty_from_is_zero", Field::CodigoFrom, Field::CodigoTo, "", "0", false},
        RangeCase{"official_codes", Field::CodOficFrom, Field::CodOficTo, "7", "6", true},
        RangeCase{"branches", Field::SucursalFrom, Field::SucursalTo, "1", "2", false},
        RangeCase{"rates_10_to_5", Field::TaxaFrom, Field::TaxaTo, "10", "5", true},
        RangeCase{"rates_decimal_comma", Field::TaxaFrom, Field::TaxaTo, "12,5", "12.5", false},
        RangeCase{"dates", Field::IniUtilFrom, Field::IniUtilTo, "02/01/2020", "01/01/2020", true},
        RangeCase{"dates_ok", Field::IniUtilFrom, Field::IniUtilTo, "01/01/2020", "31/12/2020", false},
        // Texts compare as text: "5" is after "42".
        RangeCase{"accounts_as_text", Field::QuebraFrom, Field::QuebraTo, "5", "42", true},
        RangeCase{"accounts_prefix", Field::QuebraFrom, Field::QuebraTo, "42", "4299", false},
        RangeCase{"suppliers", Field::FornecFrom, Field::FornecTo, "2212", "2211", true},
        RangeCase{"cost_centres", Field::CCustoFrom, Field::CCustoTo, "", "", false}),
    [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.name); });

// A text that does not convert is refused with a message quoting it, focus stays on the field, and
// the stored value is left as it was.
TEST(AssetSelectionFields, ConversionErrorsKeepThePreviousValue)
{
    AssetSelection sel;
    // criteria() gives writable access, so the test sets a known value without going through
    // leaveField.
    sel.criteria().codigoFrom = 5;
    auto r = sel.leaveField(Field::CodigoFrom, QStringLiteral("abc"));
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, QStringLiteral("'abc' não é um valor inteiro válido"));
    EXPECT_EQ(r.focus, Field::CodigoFrom);
    EXPECT_EQ(sel.criteria().codigoFrom, 5);

    // The last character is the letter O, not zero, so the text is not a number.
    r = sel.leaveField(Field::TaxaTo, QStringLiteral("1O"));
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, QStringLiteral("'1O' não é um valor numérico válido"));
    EXPECT_EQ(sel.criteria().taxaTo, 100);

    const QDate before = sel.criteria().iniUtilFrom;
    // An empty date mask, a day that does not exist, a short year and a word must all be refused.
    for (const char* text : {"  /  /    ", "31/02/2021", "1/1/21", "hoje"}) {
        r = sel.leaveField(Field::IniUtilFrom, QString::fromLatin1(text));
        EXPECT_FALSE(r.accepted) << text;
        EXPECT_EQ(r.message, QStringLiteral("'%1' não é uma data válida").arg(QString::fromLatin1(text)));
    }
    // None of the four refused dates changed the stored value.
    EXPECT_EQ(sel.criteria().iniUtilFrom, before);
}

TEST(AssetSelectionFields, FlagsTakeUpperCaseLettersOrBoth)
{
    AssetSelection sel;
    auto r = sel.leaveField(Field::TipoImob, QStringLiteral("c"));
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.text, QStringLiteral("C"));
    EXPECT_TRUE(r.runQuery);
    EXPECT_EQ(sel.criteria().tipoImob, QStringLiteral("C"));

    struct Case
    {
        Field field;
        const char* text;
        bool ok;
    } cases[] = {
        {Field::TipoImob, "I", true},  {Field::TipoImob, "S", false},   {Field::Estado, "u", true},
        {Field::Estado, "S", false},   {Field::Reavaliavel, "n", true}, {Field::TotReint, "A", true},
        {Field::Alienado, "x", false}, {Field::Alienado, "", false},    {Field::TotReint, "SN", false}};
    for (const Case& c : cases) {
        // A fresh selection for each case, so a refused flag is compared against untouched initial
        // criteria.
        AssetSelection s;
        const SelectionCriteria before = s.criteria();
        r = s.leaveField(c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(r.accepted, c.ok) << c.text;
        EXPECT_EQ(r.beep, !c.ok) << c.text;
        EXPECT_EQ(r.runQuery, c.ok) << c.text;
        EXPECT_TRUE(r.message.isEmpty());
        if (!c.ok) {
            EXPECT_EQ(r.focus, c.field);
            EXPECT_EQ(s.criteria().alienado, before.alienado);
            EXPECT_EQ(s.criteria().totReint, before.totReint);
        }
    }
    // Writing an invalid Estado directly skips leaveField's check. validate must still catch it,
    // and it must be the only message, which also shows that the other defaults validate.
    AssetSelection bad;
    bad.applyDefaults(sessionOn(QDate(2021, 6, 15)));
    bad.criteria().estado = QStringLiteral("X");
    ASSERT_EQ(bad.validate().size(), 1);
    EXPECT_TRUE(bad.validate()[0].contains(QStringLiteral("Estado?")));
}

// Only the calculation run refuses a lower rate of 0: it beeps and keeps focus with no message. It
// still takes 0,5, stored as 0.5, while the inquiry accepts 0.
TEST(AssetSelectionFields, RunDialogRefusesALowerRateOfZero)
{
    AssetSelection run(Variant::CalculationRun);
    auto r = run.leaveField(Field::TaxaFrom, QStringLiteral("0"));
    EXPECT_TRUE(r.beep);
    EXPECT_EQ(r.focus, Field::TaxaFrom);
    EXPECT_TRUE(r.message.isEmpty());
    r = run.leaveField(Field::TaxaFrom, QStringLiteral("0,5"));
    EXPECT_FALSE(r.beep);
    EXPECT_EQ(run.criteria().taxaFrom, 0.5);

    AssetSelection inquiry(Variant::Inquiry);
    EXPECT_FALSE(inquiry.leaveField(Field::TaxaFrom, QStringLiteral("0")).beep);
}

// echo gives one row per criterion (13 in all) with caption, from and to as display texts. Dates
// read dd/MM/yyyy, the rate uses a decimal comma, and the Map default lower account is "43".
// orderBy puts the break column first and the order column after it.
TEST(AssetSelectionEcho, ReportsTheCriteriaAsTheyStand)
{
    AssetSelection sel(Variant::Map);
    sel.applyDefaults(sessionOn(QDate(2021, 6, 15)));
    sel.criteria().taxaFrom = 12.5;
    sel.criteria().fornecFrom = QStringLiteral("221");
    sel.setOrdering(AssetSelection::Break::Account, AssetSelection::Order::OfficialCode);
    const QList<AssetSelection::Echo> e = sel.echo();
    ASSERT_EQ(e.size(), 13);
    EXPECT_EQ(e[0].caption, QStringLiteral("Do Bem Nº :"));
    EXPECT_EQ(e[0].from, QStringLiteral("0"));
    EXPECT_EQ(e[0].to, QStringLiteral("999999999"));
    EXPECT_EQ(e[3].caption, QStringLiteral("Do Fornec. :"));
    EXPECT_EQ(e[3].from, QStringLiteral("221"));
    EXPECT_EQ(e[5].from, QStringLiteral("01/01/1900"));
    EXPECT_EQ(e[5].to, QStringLiteral("15/06/2021"));
    EXPECT_EQ(e[6].caption, QStringLiteral("Taxa de : "));
    EXPECT_EQ(e[6].from, QStringLiteral("12,5"));
    EXPECT_EQ(e[7].from, QStringLiteral("43"));
    EXPECT_EQ(e[12].caption, QStringLiteral("Alienados : "));
    EXPECT_EQ(e[12].from, QStringLiteral("N"));
    EXPECT_EQ(sel.orderCaption(), QStringLiteral("Código Oficial"));
    EXPECT_EQ(sel.orderBy(), QStringLiteral("AGRUPACONTA, CODOFIC"));
}

// ---- the query on a database -----------------------------------------------------------------------------

class AssetSelectionQuery : public ::testing::TestWithParam<Backend>
{
protected:
    // Each test gets a fresh temporary database on the parameter's backend with the company
    // schema, so tests share no rows.
    void SetUp() override
    {
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("sel"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        session = sessionOn(QDate(2021, 6, 15));
    }

    QSqlDatabase db() const { return m_temp->db(); }

    // A complete asset that the defaults select; then one column changed as the test needs.
    void addAsset(int codigo, const QString& column = {}, const QVariant& value = {},
                  const QString& design = {})
    {
        // The dialect turns a date into the value this backend stores, so INIUTIL compares
        // correctly on every backend.
        const SqlDialect& d = SqlDialect::of(db());
        QSqlQuery q(db());
        // Every column holds a value inside the default ranges for the 15/06/2021 session; the
        // tests show the defaults select such an asset.
        ASSERT_TRUE(q.prepare(
            QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, "
                           "FORNEC, CCUSTO, INIUTIL, "
                           "TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO) VALUES "
                           "(?, ?, 'C', 'N', 10, 1, '2211', '100', ?, 12.5, '4231', 'S', 'N', 'N')")));
        q.addBindValue(codigo);
        // Designations default to "Bem <code>" unless a test needs its own for alphabetic order.
        q.addBindValue(design.isEmpty() ? QStringLiteral("Bem %1").arg(codigo) : design);
        q.addBindValue(d.dayValue(QDate(2019, 5, 1)));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // An optional single-column override runs as a second statement, so the INSERT text never
        // changes. Only the value is bound, while the column name is written into the statement.
        if (!column.isEmpty()) {
            // column comes from the test's fixed list
            QSqlQuery u(db());
            ASSERT_TRUE(
                u.prepare(QStringLiteral("UPDATE IMBIMOBMAS SET %1 = ? WHERE CODIGO = ?").arg(column)));
            u.addBindValue(value);
            u.addBindValue(codigo);
            ASSERT_TRUE(u.exec()) << u.lastError().text().toStdString();
        }
    }

    // Runs the selection's condition and orderBy through the gateway, reading only CODIGO, and
    // returns the codes in the order they arrive.
    QList<int> selected(const AssetSelection& sel)
    {
        // The records the selection chooses, in its order, as the run's grid reads them.
        static const TableColumns code(AssetGateway::records().table(), {QStringLiteral("CODIGO")});
        AssetGateway gateway(db());
        // The condition is built for this connection, then passed to readRecords together with the
        // ordering text.
        const SqlCondition condition = sel.condition(db());
        QList<int> codes;
        const Expected<void> read =
            gateway.readRecords(code, &condition, sel.orderBy(), [&](const RowValues& r) {
                codes << r.value(QStringLiteral("CODIGO")).toInt();
            });
        // A failed read is recorded without stopping the test; whatever codes were collected are
        // still returned.
        EXPECT_TRUE(read) << read.error().toStdString();
        return codes;
    }

    std::unique_ptr<TempDatabase> m_temp;
    SessionContext session;
};

// Assets 2 to 8 each have one range column set to NULL.
TEST_P(AssetSelectionQuery, NullColumnsAreNotSelectedByTheDefaults)
{
    addAsset(1);
    const char* nullable[] = {"CODOFIC", "SUCURSAL",   "FORNEC",     "CCUSTO",
                              "INIUTIL", "TAXAACTUAL", "AGRUPACONTA"};
    // Codes 2 to 8, one for each of the seven nullable columns.
    int codigo = 2;
    for (const char* column : nullable)
        addAsset(codigo++, QString::fromLatin1(column), QVariant());
    AssetSelection sel;
    sel.applyDefaults(session);
    // Only the complete asset passes; a NULL in any one range column drops the asset from the
    // defaults.
    EXPECT_EQ(selected(sel), QList<int>{1});
    // Every asset, whatever its range columns.
    sel.setCriteria(AssetSelection::everyAsset());
    // everyAsset puts no range on these columns, so all eight come back, NULLs included.
    EXPECT_EQ(selected(sel).size(), 8);
}

// "N" hides disposed assets, "A" returns both and "S" returns only disposed ones.
TEST_P(AssetSelectionQuery, DisposedAssetsAreHiddenUnlessBothAreAsked)
{
    addAsset(1);
    addAsset(2, QStringLiteral("ALIENADO"), QStringLiteral("S"));
    AssetSelection sel;
    sel.applyDefaults(session);
    EXPECT_EQ(selected(sel), QList<int>{1});
    sel.criteria().alienado = QStringLiteral("A");
    EXPECT_EQ(selected(sel), (QList<int>{1, 2}));
    sel.criteria().alienado = QStringLiteral("S");
    EXPECT_EQ(selected(sel), QList<int>{2});
}

// Asset 2 has rate 33.33; asset 3 starts on the working date and asset 4 the day after; asset 5 is
// type I; asset 6 has TotReint S; asset 7 has CODOFIC 999999, equal to the default upper bound.
TEST_P(AssetSelectionQuery, RangesAndFlagsNarrowTheSelection)
{
    addAsset(1);
    addAsset(2, QStringLiteral("TAXAACTUAL"), 33.33);
    addAsset(3, QStringLiteral("INIUTIL"), SqlDialect::of(db()).dayValue(QDate(2021, 6, 15)));
    addAsset(4, QStringLiteral("INIUTIL"), SqlDialect::of(db()).dayValue(QDate(2021, 6, 16)));
    addAsset(5, QStringLiteral("TIPOIMOB"), QStringLiteral("I"));
    addAsset(6, QStringLiteral("TOTREINT"), QStringLiteral("S"));
    addAsset(7, QStringLiteral("CODOFIC"), 999999);
    AssetSelection sel;
    sel.applyDefaults(session);
    // The working date is included, the day after is not.
    EXPECT_EQ(selected(sel), (QList<int>{1, 2, 3, 5, 6, 7}));
    // Only 33.33 lies in 20..40; every other asset has 12.5.
    sel.criteria().taxaFrom = 20;
    sel.criteria().taxaTo = 40;
    EXPECT_EQ(selected(sel), QList<int>{2});
    // The defaults are reapplied before each block, so each narrowing starts from the full default
    // criteria.
    sel.applyDefaults(session);
    sel.criteria().tipoImob = QStringLiteral("I");
    EXPECT_EQ(selected(sel), QList<int>{5});
    sel.applyDefaults(session);
    // TotReint N drops 6, code 999998 drops 7, codes from 2 drop 1, and 4 is still past the date,
    // leaving 2, 3 and 5.
    sel.criteria().totReint = QStringLiteral("N");
    sel.criteria().codOficTo = 999998;
    sel.criteria().codigoFrom = 2;
    EXPECT_EQ(selected(sel), (QList<int>{2, 3, 5}));
}

// Assets 1 to 7 get the accounts in order.
TEST_P(AssetSelectionQuery, AccountRangesCompareAsText)
{
    const char* accounts[] = {"42", "421", "4999", "5", "41", "49999999999999", "4"};
    for (int i = 0; i < 7; ++i)
        addAsset(i + 1, QStringLiteral("AGRUPACONTA"), QString::fromLatin1(accounts[i]));
    AssetSelection sel;
    sel.applyDefaults(session);
    sel.criteria().quebraTo = QStringLiteral("49999999999999");
    // Compared as numbers, 42..49999999999999 would also take "5" (asset 4). As text, "5" sorts
    // after "4…" and is dropped, while "4" and "41" fall before the lower account.
    EXPECT_EQ(selected(sel), (QList<int>{1, 2, 3, 6}));
}

// Texts full of quotes are compared as plain values. None of them matches a row, and the row count
// stays 2, so the DELETE in one text never ran.
TEST_P(AssetSelectionQuery, TextRangesAreBoundNeverSpliced)
{
    addAsset(1);
    addAsset(2);
    AssetSelection sel;
    sel.applyDefaults(session);
    sel.criteria().fornecFrom = QStringLiteral("x' OR 'a'='a");
    sel.criteria().fornecTo = QStringLiteral("x' OR 'a'='a");
    EXPECT_TRUE(selected(sel).isEmpty());

    sel.applyDefaults(session);
    sel.criteria().ccustoTo = QStringLiteral("9'); DELETE FROM IMBIMOBMAS; --");
    sel.criteria().quebraFrom = QStringLiteral("42' OR 1=1 --");
    sel.criteria().alienado = QStringLiteral("N' OR 'x'='x");
    EXPECT_TRUE(selected(sel).isEmpty());
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// Four assets in two accounts and two cost centres. For example, the Account break with Alphabetic
// order gives 4231: Cadeira(4), Mesa(2) and then 4232: Armário(3), Zebra(1), so 4, 2, 3, 1.
TEST_P(AssetSelectionQuery, OrderFollowsTheCaller)
{
    // code, account, cost centre, official code, designation
    struct A
    {
        int codigo;
        const char* account;
        const char* centre;
        int codOfic;
        const char* design;
    } assets[] = {{1, "4232", "200", 30, "Zebra"},
                  {2, "4231", "100", 20, "Mesa"},
                  {3, "4232", "100", 10, "Armário"},
                  {4, "4231", "200", 40, "Cadeira"}};
    for (const A& a : assets) {
        addAsset(a.codigo, {}, {}, QString::fromUtf8(a.design));
        QSqlQuery u(db());
        // The prepare result is not checked; only the exec is asserted.
        u.prepare(QStringLiteral(
            "UPDATE IMBIMOBMAS SET AGRUPACONTA = ?, CCUSTO = ?, CODOFIC = ? WHERE CODIGO = ?"));
        u.addBindValue(QString::fromLatin1(a.account));
        u.addBindValue(QString::fromLatin1(a.centre));
        u.addBindValue(a.codOfic);
        u.addBindValue(a.codigo);
        ASSERT_TRUE(u.exec());
    }
    using B = AssetSelection::Break;
    using O = AssetSelection::Order;
    struct Case
    {
        B brk;
        O order;
        QList<int> codes;
    } cases[] = {{B::None, O::Numeric, {1, 2, 3, 4}},           {B::Account, O::Numeric, {2, 4, 1, 3}},
                 {B::Account, O::Alphabetic, {4, 2, 3, 1}},     {B::Account, O::OfficialCode, {2, 4, 3, 1}},
                 {B::CostCentre, O::Numeric, {2, 3, 1, 4}},     {B::CostCentre, O::Alphabetic, {3, 2, 4, 1}},
                 {B::CostCentre, O::OfficialCode, {3, 2, 1, 4}}};
    AssetSelection sel(AssetSelection::Variant::Listing);
    sel.applyDefaults(session);
    // The Listing default lower account is "43", which would drop both 4231 and 4232, so the test
    // lowers it to "42".
    sel.criteria().quebraFrom = QStringLiteral("42");
    for (const Case& c : cases) {
        sel.setOrdering(c.brk, c.order);
        EXPECT_EQ(selected(sel), c.codes) << sel.orderBy().toStdString();
    }
}

// Every query test runs once per backend from testBackends(), named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, AssetSelectionQuery, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

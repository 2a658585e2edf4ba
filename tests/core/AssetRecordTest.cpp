// The asset record's rules and the card's lookups without a window: checks, conversions, rates, defaults,
// the year of the first movement, deletion, the photograph file and the account queries on both engines.
#include "SrcRirivoderov/assets/AssetRecord.h"
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a check gives: "" accepted, "-" refused without a message, else the message.
QString verdict(const Expected<void>& v)
{
    if (v)
        return QString();
    // A success and a refusal with an empty message would both print as an empty text, hence the
    // "-" marker for the second.
    return v.error().isEmpty() ? QStringLiteral("-") : v.error();
}

TEST(AssetRecordChecks, FieldChecksAndTheirMessages)
{
    using Check = Expected<void> (*)(const QString&);
    struct Case
    {
        const char* trace;
        Check check;
        const char* text;
        const char* expected;
    };
    // disposalValue also takes a locale, so it is wrapped in a captureless lambda that converts to
    // the Check pointer. The locale is fixed to Portuguese, where the comma is the decimal sign.
    const Check disposal = [](const QString& t) {
        return AssetRecord::disposalValue(t, QLocale(QLocale::Portuguese));
    };
    // A single blank is accepted as a designation. Units refuse empty text and 0 without a
    // message. The kind accepts only an upper-case C or I. A disposal value of zero in any
    // spelling, "-0" and "0,00" included, is refused, while a negative one passes.
    const Case cases[] = {
        {"design empty", &AssetRecord::design, "", "Designação Inválida ..."},
        {"design blank is text", &AssetRecord::design, " ", ""},
        {"sigla empty", &AssetRecord::sigla, "", "Siglaação Inválida ..."},
        {"sigla", &AssetRecord::sigla, "TORNO", ""},
        {"units empty", &AssetRecord::units, "", "-"},
        {"units 0", &AssetRecord::units, "0", "-"},
        {"units 2", &AssetRecord::units, "2", ""},
        {"kind C", &AssetRecord::assetKind, "C", ""},
        {"kind I", &AssetRecord::assetKind, "I", ""},
        {"kind lower case", &AssetRecord::assetKind, "c", "-"},
        {"kind empty", &AssetRecord::assetKind, "", "-"},
        {"condition U", &AssetRecord::condition, "U", ""},
        {"condition S", &AssetRecord::condition, "S", "-"},
        {"yes", &AssetRecord::yesNo, "S", ""},
        {"no", &AssetRecord::yesNo, "N", ""},
        {"neither", &AssetRecord::yesNo, "X", "-"},
        {"flag empty", &AssetRecord::yesNo, "", "-"},
        {"disposal empty", disposal, "", "Valor de Alienação Inválido"},
        {"disposal 0", disposal, "0", "Valor de Alienação Inválido"},
        {"disposal 0,00", disposal, "0,00", "Valor de Alienação Inválido"},
        {"disposal -0", disposal, "-0", "Valor de Alienação Inválido"},
        {"disposal 0,01", disposal, "0,01", ""},
        {"disposal negative", disposal, "-5", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdict(c.check(QString::fromUtf8(c.text))), QString::fromUtf8(c.expected)) << c.trace;
}

TEST(AssetRecordChecks, StartYearComparedAsText)
{
    // The year is compared as text against "1900": "9" and "19A0" sort at or above it and pass.
    // "10000" sorts below it because its second character '0' is less than '9', and "0999" and
    // "1899" fall below it too.
    for (const char* valid : {"1900", "2008", "19A0", "9"})
        EXPECT_TRUE(AssetRecord::startYearValid(QString::fromLatin1(valid))) << valid;
    for (const char* invalid : {"", "1899", "0999", "10000"})
        EXPECT_FALSE(AssetRecord::startYearValid(QString::fromLatin1(invalid))) << invalid;
}

TEST(AssetRecordConversions, CodesAreWholeNumbersOfTheIntegerColumn)
{
    struct Case
    {
        const char* text;
        std::optional<int> value; // when it converts
        bool converts;
    };
    // Empty or blank text converts to no code rather than to an error, and surrounding blanks are
    // trimmed. 2147483648, one above the largest int, is refused, and so are decimals with either
    // separator.
    const Case cases[] = {{"", std::nullopt, true},
                          {"  ", std::nullopt, true},
                          {"12", 12, true},
                          {" 7 ", 7, true},
                          {"-3", -3, true},
                          {"2147483647", 2147483647, true},
                          {"2147483648", std::nullopt, false},
                          {"99999999999", std::nullopt, false},
                          {"12a", std::nullopt, false},
                          {"1,5", std::nullopt, false},
                          {"1.5", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Expected<std::optional<int>> code = AssetRecord::code(QString::fromLatin1(c.text));
        ASSERT_EQ(code.has_value(), c.converts);
        if (c.converts) {
            EXPECT_EQ(*code, c.value);
        } else {
            EXPECT_EQ(code.error(),
                      QStringLiteral("'%1' não é um número inteiro válido").arg(QLatin1String(c.text)));
        }
    }
}

TEST(AssetRecordConversions, DatesAreDayMonthAndFourDigitYear)
{
    struct Case
    {
        const char* text;
        QDate date;
        bool converts;
    };
    // Text made only of slashes and blanks means no date. The day and month may have one digit,
    // but the year needs four. Impossible days such as 29/02/2007 and 31/04/2008 fail, as does the
    // ISO spelling.
    const Case cases[] = {
        {"", QDate(), true},
        {"//", QDate(), true},         // an empty edit mask
        {"  /  /    ", QDate(), true}, // the same with its blanks
        {"15/03/2008", QDate(2008, 3, 15), true},
        {"1/2/2003", QDate(2003, 2, 1), true},
        {"29/02/2008", QDate(2008, 2, 29), true},
        {"29/02/2007", QDate(), false},
        {"31/04/2008", QDate(), false},
        {"15/03/08", QDate(), false},
        {"15/3", QDate(), false},
        {"2008-03-15", QDate(), false},
        {"ab/cd/efgh", QDate(), false},
        {"1 /03/2008", QDate(2008, 3, 1), true}, // a blank of the mask inside the day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Expected<QDate> d = AssetRecord::date(QString::fromLatin1(c.text));
        ASSERT_EQ(d.has_value(), c.converts);
        if (c.converts) {
            EXPECT_EQ(*d, c.date);
        } else {
            EXPECT_EQ(d.error(), QStringLiteral("'%1' não é uma data válida").arg(QLatin1String(c.text)));
        }
    }
}

TEST(AssetRecordRates, UsefulLifeIsTheIntegerPartOfAHundredOverTheRate)
{
    struct Case
    {
        double rate;
        std::optional<int> years;
    };
    // The useful life is the integer part of 100 / rate: 100 / 12.5 = 8, 100 / 33.33 ≈ 3.0003
    // gives 3, and 100 / 150 ≈ 0.67 gives 0. A rate of zero or below gives no value, and a rate of
    // 1e-9, whose quotient would be 1e11, gives 32767.
    for (const Case& c :
         {Case{12.5, 8}, Case{15, 6}, Case{33.33, 3}, Case{20, 5}, Case{6.25, 16}, Case{100, 1}, Case{150, 0},
          Case{0, std::nullopt}, Case{-5, std::nullopt}, Case{1e-9, 32767}})
        EXPECT_EQ(AssetRecord::usefulLife(c.rate), c.years) << c.rate;
}

TEST(AssetRecordRates, OfficialCodeRatesOnlyWhileInsertingUnlessPicked)
{
    const AssetRecord::OfficialCode computers{2375, QStringLiteral("Computadores"), 25, 33.33};
    const AssetRecord::OfficialCode land{100, QStringLiteral("Terrenos"), 0, 0};

    // A new record: rates from 0, then the code's, and the useful life from a positive rate.
    AssetRecord::Rates r = AssetRecord::officialCodeLeft(true, computers);
    EXPECT_EQ(r.taxasAte89, 25);
    EXPECT_EQ(r.taxaActual, 33.33);
    EXPECT_EQ(r.vidaUtil, 3);
    r = AssetRecord::officialCodeLeft(true, land);
    EXPECT_EQ(r.taxasAte89, 0);
    EXPECT_EQ(r.taxaActual, 0);
    EXPECT_FALSE(r.vidaUtil) << "a rate of 0 keeps the useful life typed";
    // When no official code is found, a new record still gets rates of 0 and no useful life.
    r = AssetRecord::officialCodeLeft(true, std::nullopt);
    EXPECT_EQ(r.taxasAte89, 0);
    EXPECT_EQ(r.taxaActual, 0);
    EXPECT_FALSE(r.vidaUtil);

    // An existing record keeps its own.
    r = AssetRecord::officialCodeLeft(false, computers);
    // When an existing record leaves the field, none of the three values is set.
    EXPECT_FALSE(r.taxasAte89 || r.taxaActual || r.vidaUtil);

    // A pick copies both rates, never the useful life.
    r = AssetRecord::officialCodePicked(computers);
    EXPECT_EQ(r.taxasAte89, 25);
    EXPECT_EQ(r.taxaActual, 33.33);
    EXPECT_FALSE(r.vidaUtil);
}

TEST(AssetRecordNew, ProposedCodeAndDefaults)
{
    // The proposed code is one above the highest code given, and 1 when there is none.
    EXPECT_EQ(AssetRecord::proposedCode(std::nullopt), 1);
    EXPECT_EQ(AssetRecord::proposedCode(41), 42);
    QStringList values;
    // newRecord returns column and value pairs in a fixed order. The opening date prints as an ISO
    // date through QVariant::toString.
    for (const auto& [column, value] : AssetRecord::newRecord(7, QDate(2008, 3, 15)))
        values << column + QLatin1Char('=') + value.toString();
    EXPECT_EQ(values, (QStringList{"CODIGO=7", "DESIGN=", "NROUNI=1", "ESTADO=N", "ALIENADO=N", "TOTREINT=N",
                                   "REAVALIAVEL=S", "DATAABERTURA=2008-03-15"}));
}

// A company database with the chart of accounts of two years, cost centres, official codes, branches and
// three assets, the first with movements entered out of date order.
class AssetCardData : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("card"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        exec("INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES "
             "('2008', '4', 'Classe 4', 'L'), ('2008', '41999', 'Investimentos', 'L'), "
             "('2008', '42', 'Imobilizações corpóreas', 'L'), ('2008', '423', 'Equipamento básico', 'I'), "
             "('2008', '4231', 'Máquinas', 'L'), ('2008', '49999999999999', 'Último', 'L'), "
             "('2008', '499999999999999', 'Além', 'L'), ('2008', '5', 'Capital', 'L'), "
             "('2008', '64', 'Amortizações', 'L'), ('2008', '6423', 'Amort. equipamento', 'L'), "
             "('2008', '65', 'Outros custos', 'L'), ('2008', '63', 'Impostos', 'L'), "
             "('2008', '22', 'Fornecedores', 'L'), ('2008', '2211', 'Zeta Lda', 'L'), "
             "('2008', '2212', 'Alfa SA', 'L'), ('2008', '2799', 'Acréscimos', 'L'), ('2008', '28', "
             "'Provisões', 'L'), "
             "('2008', '21', 'Clientes', 'L'), ('2008', '2213', 'Beta Lda', 'I'), ('2007', '4232', 'Velha', "
             "'L'), "
             "('2008', '22111111111111111111', 'Longo', 'L')");
        exec("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES ('CC01', 'Produção', '2008', 'L'), "
             "('CC02', 'Agregado', '2008', 'I'), ('CC03', 'Antigo', '2007', 'L')");
        exec("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES (2375, 'Computadores', "
             "25, "
             "33.33), (100, 'Terrenos', 0, 0)");
        exec("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede'), (2, 'Porto')");
        exec("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN) VALUES (1, 'Torno'), (2, 'Arquivo'), (3, 'Mesa')");
        // Asset 1's 2005 movement is inserted before its 2003 one, so the year of the first
        // movement can't come from insertion order. Asset 7 has a movement but no record.
        exec("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, VALIVADED, "
             "VALIVANDED) "
             "VALUES (1, '2005-01-20 00:00:00', 1, 'D1', 1, 10, 0, 0), (1, '2003-05-10 00:00:00', 1, 'D1', "
             "9, 10, "
             "0, 0), (7, '1999-12-31 00:00:00', 1, 'D1', 1, 10, 0, 0)");
        // Each DataSet gets its database and SQL here and is opened below. The :WAno parameter of
        // ccusto is bound to "2008" before the open.
        const auto prepare = [this](DataSet& set, const char* sql) {
            set.setDatabase(db());
            set.setSql(QString::fromLatin1(sql));
        };
        prepare(codOfic, "SELECT * FROM IMBCODOFIC ORDER BY CODIGO");
        prepare(sucursal, "SELECT * FROM IMBSUCURSAL ORDER BY CODIGO");
        prepare(ccusto, "SELECT * FROM CCUSTO WHERE ANO = :WAno AND TIPO = 'L' ORDER BY CODIGO");
        ccusto.setParam(QStringLiteral("WAno"), QStringLiteral("2008"));
        for (DataSet* set : {&codOfic, &sucursal, &ccusto})
            ASSERT_TRUE(succeeded(set->open()));
        // The lookups take the working year and the three already opened sets. openAccounts must
        // succeed before any account check.
        lookups = std::make_unique<AssetCardLookups>(db(), QStringLiteral("2008"), codOfic, sucursal, ccusto);
        ASSERT_TRUE(succeeded(lookups->openAccounts()));
    }

    QSqlDatabase db() const { return m_temp->db(); }
    void exec(const char* sql) const { execOrFail(db(), QString::fromUtf8(sql)); }
    static QStringList column(const DataSet& set, const char* field)
    {
        QStringList values;
        for (int r = 0; r < set.rowCount(); ++r)
            values << set.value(r, QLatin1String(field)).toString();
        return values;
    }

    std::unique_ptr<TempDatabase> m_temp;
    DataSet codOfic, sucursal, ccusto;
    std::unique_ptr<AssetCardLookups> lookups;
};

// Bounds compared as text, one type, the working year; suppliers by name.
TEST_P(AssetCardData, AccountQueriesSelectByRangeTypeAndYear)
{
    // "4" and "41999" are left out at the bottom and "499999999999999" at the top. "423" has type
    // I, so the first query keeps three accounts. Only 64 and 6423 come from the 6 accounts, and
    // the supplier names sort alphabetically.
    EXPECT_EQ(column(lookups->PLANOIDENT, "CONTA"), (QStringList{"42", "4231", "49999999999999"}));
    EXPECT_EQ(column(lookups->PLANOIDENT_I, "CONTA"), QStringList{"423"});
    EXPECT_EQ(column(lookups->PLANOIDENT66, "CONTA"), (QStringList{"64", "6423"}));
    EXPECT_EQ(column(lookups->PLANOIDENTFORN, "NOME"),
              (QStringList{"Acréscimos", "Alfa SA", "Fornecedores", "Longo", "Zeta Lda"}));
}

TEST_P(AssetCardData, NamesAndChecksOfTheCodedFields)
{
    using F = AssetCardLookups::Field;
    struct Case
    {
        F field;
        const char* text;
        const char* expected; // the name, or "!" followed by the refusal
    };
    const Case cases[] = {
        {F::FORNEC, "", ""},
        {F::FORNEC, "2212", "Alfa SA"},
        {F::FORNEC, "2213", "!Fornecedor Inexistente"}, // type I
        {F::FORNEC, "21", "!Fornecedor Inexistente"},   // below the range
        {F::FORNEC, "' OR '1'='1", "!Fornecedor Inexistente"},
        {F::SUCURSAL, "", "!Sucursal Inválida"},
        {F::SUCURSAL, "0", "!Sucursal Inválida"},
        {F::SUCURSAL, "3", "!Sucursal Inexistente"},
        {F::SUCURSAL, "2", "Porto"},
        {F::CCUSTO, "", "!C.Custo Inválido"},
        {F::CCUSTO, "CC02", "!C.Custo Inexistente"}, // type I
        {F::CCUSTO, "CC03", "!C.Custo Inexistente"}, // 2007
        {F::CCUSTO, "CC01", "Produção"},
        {F::AGRUPACONTA, "", "!Conta Inválida"},
        {F::AGRUPACONTA, "4231", "!Conta Inválida"},
        {F::AGRUPACONTA, "423", "Equipamento básico"},
        {F::POCAQUI, "", ""},
        {F::POCAQUI, "4231", "Máquinas"},
        {F::POCAQUI, "4232", "!Conta Inválida"}, // 2007
        {F::POCAMORCRE, "499999999999999", "!Conta Inválida"},
        {F::POCAMORDEB, "6423", "Amort. equipamento"},
        {F::POCAMORDEB, "4231", "!Conta Inválida"},
        {F::CODOFIC, "", ""},
        {F::CODOFIC, "0", ""},
        {F::CODOFIC, "2375", "Computadores"},
        {F::CODOFIC, "9", "!Código Oficial Inexistente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AssetCardLookups::column(c.field).toStdString() + " '" + c.text + "'");
        const Expected<QString> checked = lookups->check(c.field, QString::fromUtf8(c.text));
        // A success gives the name and a refusal gives "!" followed by the message, so one
        // expected column covers both.
        const QString got = checked ? *checked : QLatin1Char('!') + checked.error();
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }

    // Names of stored values: only what exists this year; an account is looked up by its first 20 characters.
    EXPECT_EQ(lookups->nameOf(F::POCAQUI, QStringLiteral("4231")), QStringLiteral("Máquinas"));
    EXPECT_EQ(lookups->nameOf(F::POCAQUI, QStringLiteral("4232")), QString());
    EXPECT_EQ(lookups->nameOf(F::CODOFIC, 2375), QStringLiteral("Computadores"));
    EXPECT_EQ(lookups->nameOf(F::CODOFIC, 0), QString());
    EXPECT_EQ(lookups->nameOf(F::SUCURSAL, QVariant()), QString());
    // The first 20 characters of "22111111111111111111XYZ" match the long supplier account. "2211
    // " keeps its trailing blank and so finds nothing.
    EXPECT_EQ(lookups->nameOf(F::FORNEC, QStringLiteral("22111111111111111111XYZ")), QStringLiteral("Longo"));
    EXPECT_EQ(lookups->nameOf(F::FORNEC, QStringLiteral("2211 ")), QString());

    const std::optional<AssetRecord::OfficialCode> code = lookups->officialCode(2375);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->taxaAte90, 25);
    EXPECT_EQ(code->taxaActual, 33.33);
    EXPECT_FALSE(lookups->officialCode(1));
    // The text is converted before the lookup, so a non-number gets the integer-conversion
    // message.
    EXPECT_EQ(lookups->checkOfficialCode(QStringLiteral("x")).error(),
              QStringLiteral("'x' não é um número inteiro válido"));
}

TEST_P(AssetCardData, SearchListsTheRecordsByCodeOrByName)
{
    using O = AssetCardLookups::SearchOrder;
    ASSERT_TRUE(succeeded(lookups->openSearch(O::ByCode)));
    // By code, the order is 1, 2, 3. By name, Arquivo, Mesa and Torno give the codes 2, 3 and 1.
    EXPECT_EQ(column(lookups->search, "DESIGN"), (QStringList{"Torno", "Arquivo", "Mesa"}));
    ASSERT_TRUE(succeeded(lookups->openSearch(O::ByName)));
    EXPECT_EQ(column(lookups->search, "CODIGO"), (QStringList{"2", "3", "1"}));
}

TEST_P(AssetCardData, AcquisitionYearAndDeletionFollowTheMovements)
{
    struct Case
    {
        int codigo;
        const char* year;
        bool deletable;
    };
    // Asset 7 has a movement but no record yet (a new record's movements count too).
    for (const Case& c : {Case{1, "2003", false}, Case{2, "", true}, Case{7, "1999", false}}) {
        SCOPED_TRACE(c.codigo);
        const Expected<QString> year = AssetRecord::acquisitionYear(db(), c.codigo);
        ASSERT_TRUE(succeeded(year));
        EXPECT_EQ(*year, QString::fromLatin1(c.year));
        const Expected<void> allowed = AssetRecord::deletionAllowed(db(), c.codigo);
        EXPECT_EQ(allowed.has_value(), c.deletable);
        if (!c.deletable) {
            EXPECT_EQ(allowed.error(), QStringLiteral("Elimine 1º os Valores Aquisação ..."));
        }
    }
}

// Runs every AssetCardData test once per backend that testBackends supplies.
INSTANTIATE_TEST_SUITE_P(Backends, AssetCardData, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

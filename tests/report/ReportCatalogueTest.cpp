// The report catalogue: what it registers, how it is looked up, and that every entry prints on a company.
#include "SrcRirivoderov/reports/ReportCatalogue.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/data/SqlDialect.h"
#include "tests/report/CompanyReportFixture.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Each of the four expected rows fixes the key, subject, title, program, print form and order of
// one reference-table entry. All of them share the chapter "Tabelas", so chapter and program
// together name the rights row checked further down.
TEST(ReportCatalogue, RegistersTheFourReferenceTableReportsInOrder)
{
    // The reference tables come first, before the legal maps.
    struct Expect
    {
        const char* key;
        const char* subject;
        const char* title;
        const char* program;
        const char* printForm;
    };
    const Expect expected[] = {
        {"taxas", "taxas", "Taxas de Amortização e Reavaliações", "Taxas", "TIMBFPR002"},
        {"codofic", "códigos oficiais", "Códigos Oficiais", "Codigos Oficiais", "TIMBFPR003"},
        {"sucursais", "sucursais", "Sucursais", "Sucursais", "TIMBFPR004"},
        {"normativos", "normativos", "Normativos Legais", "Normativos Legais", "TIMBFPR005"},
    };
    const QList<const CatalogueEntry*> all = ReportCatalogue::ofKind(ReportKind::ReferenceTable);
    ASSERT_EQ(all.size(), std::size(expected));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const CatalogueEntry& e = *all[i];
        // The two sides are compared as addresses, not values. So ofKind must return pointers into
        // the catalogue itself, and the i-th reference entry must sit at index i of all().
        // Inserting any entry ahead of these four fails here.
        EXPECT_EQ(&ReportCatalogue::all()[i], all[i]);
        const Expect& x = expected[i];
        // Inside the loop every failure message is tagged with the key being checked, so a wrong
        // field points at its entry.
        SCOPED_TRACE(x.key);
        EXPECT_EQ(e.key, QString::fromUtf8(x.key));
        EXPECT_EQ(e.subject, QString::fromUtf8(x.subject));
        EXPECT_EQ(e.title, QString::fromUtf8(x.title));
        EXPECT_EQ(e.kind, ReportKind::ReferenceTable);
        EXPECT_EQ(e.chapter, "Tabelas");
        EXPECT_EQ(e.program, QString::fromUtf8(x.program));
        EXPECT_EQ(e.printForm, QString::fromUtf8(x.printForm));
        // The bool conversion only checks that a builder is set; whether it builds is left to the
        // tests on a company.
        EXPECT_TRUE(bool(e.build));
        EXPECT_FALSE(bool(e.fillWorkTables)) << "only maps fill work tables";
    }
}

TEST(ReportCatalogue, FindsAnEntryByItsKeyOrPrintFormAndNothingElse)
{
    // Every entry must be found by its own key and by its own print form, and both lookups must
    // return its address rather than a copy.
    for (const CatalogueEntry& e : ReportCatalogue::all()) {
        SCOPED_TRACE(e.key.toStdString());
        EXPECT_EQ(ReportCatalogue::byKey(e.key), &e);
        EXPECT_EQ(ReportCatalogue::byForm(e.printForm), &e);
    }
    // Keys are exact (the command line lowers what was typed); a window's form is not a print form.
    for (const char* key : {"TAXAS", "mapas", "", "TIMBFPR002"})
        EXPECT_EQ(ReportCatalogue::byKey(QString::fromUtf8(key)), nullptr) << key;
    // "TIMBF002" stands for a window's form. "timbfpr002" shows byForm is case-sensitive, and
    // "taxas" shows that a key is not accepted as a form.
    for (const char* form : {"TIMBF002", "timbfpr002", "taxas", ""})
        EXPECT_EQ(ReportCatalogue::byForm(QString::fromUtf8(form)), nullptr) << form;

    // These lists rebuild the four kinds by hand, for comparison with ofKind.
    QList<const CatalogueEntry*> references, managementMaps, legalMaps, listings;
    // The chained conditional puts any kind other than the three named ones among references. An
    // entry of a new kind would therefore land there, and it is caught by the check at the end of
    // this test.
    for (const CatalogueEntry& e : ReportCatalogue::all())
        (e.kind == ReportKind::LegalMap        ? legalMaps
         : e.kind == ReportKind::ManagementMap ? managementMaps
         : e.kind == ReportKind::Listing       ? listings
                                               : references)
            << &e;
    // QList equality compares element by element, so ofKind must keep catalogue order as well as
    // pick the right entries.
    EXPECT_EQ(ReportCatalogue::ofKind(ReportKind::ReferenceTable), references);
    EXPECT_EQ(ReportCatalogue::ofKind(ReportKind::ManagementMap), managementMaps);
    EXPECT_EQ(ReportCatalogue::ofKind(ReportKind::LegalMap), legalMaps);
    EXPECT_EQ(ReportCatalogue::ofKind(ReportKind::Listing), listings);
    // Every entry that fell through the conditional must really be a reference table, so no fifth
    // kind can hide among them.
    for (const CatalogueEntry* e : references)
        EXPECT_EQ(e->kind, ReportKind::ReferenceTable) << e->key.toStdString();
}

// The three listings differ in key, title and print form but share one chapter and program. That
// one pair, looked up in the access rights, guards all three forms.
TEST(ReportCatalogue, RegistersTheListingsThreePrintFormsWithTheListingsGuard)
{
    const char* expected[][3] = {
        {"listagem", "Listagem de Bens", "TIMBFPR023"},
        {"listagem-conta", "Listagem de Bens (Quebra por Conta)", "TIMBFPR023A"},
        {"listagem-cc", "Listagem de Bens (Quebra p/ C.Custo)", "TIMBFPR023B"},
    };
    const QList<const CatalogueEntry*> listings = ReportCatalogue::ofKind(ReportKind::Listing);
    ASSERT_EQ(listings.size(), std::size(expected));
    for (qsizetype i = 0; i < listings.size(); ++i) {
        const CatalogueEntry& e = *listings[i];
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(e.key, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(e.title, QString::fromUtf8(expected[i][1]));
        // Chapter and program together form the guard that the uniqueness test matches against
        // AccessRights::programs().
        EXPECT_EQ(e.chapter, QStringLiteral("Fichas do Ruvovovided"));
        EXPECT_EQ(e.program, QStringLiteral("Listagem de Bens"));
        EXPECT_EQ(e.printForm, QString::fromUtf8(expected[i][2]));
        EXPECT_TRUE(bool(e.build));
        EXPECT_FALSE(bool(e.fillWorkTables)) << "the listing reads the asset tables";
    }
}

// The seven legal maps are expected in this order. The key "32.1i" is paired with title and
// program "32.2", so a key cannot be derived from its program.
TEST(ReportCatalogue, RegistersTheLegalMapsWithTheirFillsAndGuards)
{
    const char* expected[][4] = {
        {"32.1", "Mapa 32.1", "32.1", "TIMBFPR044"},     {"32.1i", "Mapa 32.2", "32.2", "TIMBFPR045"},
        {"33.6", "Mapa 33.6", "33.6", "TIMBFPR046"},     {"33.15", "Mapa 33.15", "33.15", "TIMBFPR041"},
        {"33.17", "Mapa 33.17", "33.17", "TIMBFPR042"},  {"33.18", "Mapa 33.18", "33.18", "TIMBFPR043"},
        {"m32", "Modelo 32", "Modelo 32", "TIMBFPR047"},
    };
    const QList<const CatalogueEntry*> maps = ReportCatalogue::ofKind(ReportKind::LegalMap);
    ASSERT_EQ(maps.size(), std::size(expected));
    for (qsizetype i = 0; i < maps.size(); ++i) {
        const CatalogueEntry& e = *maps[i];
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(e.key, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(e.title, QString::fromUtf8(expected[i][1]));
        EXPECT_EQ(e.chapter, QStringLiteral("Mapas Legais"));
        EXPECT_EQ(e.program, QString::fromUtf8(expected[i][2]));
        EXPECT_EQ(e.printForm, QString::fromUtf8(expected[i][3]));
        EXPECT_TRUE(bool(e.build));
        // The legal maps are the only kind expected to carry a fillWorkTables step; the three
        // other kind tests require it to be empty.
        EXPECT_TRUE(bool(e.fillWorkTables));
    }
}

// Each "-cc" print form shares the program of its plain map, so one right covers both forms. The
// programs are spelt without accents while the titles keep them, and the guard is matched on the
// exact string.
TEST(ReportCatalogue, RegistersEachManagementMapPrintFormWithItsMapsGuard)
{
    const char* expected[][4] = {
        {"reint", "Mapa de Reintegrações", "Mapa de Reintegracoes", "TIMBFPR032"},
        {"reint-cc", "Mapa de Reintegrações por C.Custo", "Mapa de Reintegracoes", "TIMBFPR032A"},
        {"aquis", "Mapa de Aquisições", "Mapa de Aquisicoes", "TIMBFPR033"},
        {"aquis-cc", "Mapa de Aquisições por C.Custo", "Mapa de Aquisicoes", "TIMBFPR033A"},
        {"reav", "Mapa de Reavaliações", "Mapa de Reavaliacoes", "TIMBFPR034"},
        {"alien", "Mapa de Alienações", "Mapa de Alienacoes", "TIMBFPR035"},
        {"alien-cc", "Mapa de Alienações por C.Custo", "Mapa de Alienacoes", "TIMBFPR035A"},
    };
    const QList<const CatalogueEntry*> maps = ReportCatalogue::ofKind(ReportKind::ManagementMap);
    ASSERT_EQ(maps.size(), std::size(expected));
    for (qsizetype i = 0; i < maps.size(); ++i) {
        const CatalogueEntry& e = *maps[i];
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(e.key, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(e.title, QString::fromUtf8(expected[i][1]));
        EXPECT_EQ(e.chapter, QStringLiteral("Process/Relatorios"));
        EXPECT_EQ(e.program, QString::fromUtf8(expected[i][2]));
        EXPECT_EQ(e.printForm, QString::fromUtf8(expected[i][3]));
        EXPECT_TRUE(bool(e.build));
        EXPECT_FALSE(bool(e.fillWorkTables)) << "the management maps read the asset tables";
    }
}

// What any entry, present or to come, must keep: one key and one print form each, and a guard the rights
// check knows (a misspelt program would never be found among the user's rows).
TEST(ReportCatalogue, EveryEntryIsUniqueAndGuardedByAKnownProgram)
{
    // The sets collect keys and forms across the loop. The contains checks run before the inserts,
    // so the second entry with a repeated key or form is the one that fails.
    QSet<QString> keys, forms;
    for (const CatalogueEntry& e : ReportCatalogue::all()) {
        SCOPED_TRACE(e.key.toStdString());
        EXPECT_FALSE(e.key.isEmpty());
        EXPECT_EQ(e.key, e.key.toLower()) << "the command line looks keys up in lower case";
        EXPECT_FALSE(keys.contains(e.key));
        EXPECT_FALSE(forms.contains(e.printForm));
        keys << e.key;
        forms << e.printForm;
        // The lambda must match chapter and program together, so a program of the same name under
        // another chapter does not count as a guard.
        const QList<GuardedProgram>& programs = AccessRights::programs();
        EXPECT_TRUE(std::any_of(
            programs.begin(), programs.end(),
            [&](const GuardedProgram& p) { return p.chapter == e.chapter && p.program == e.program; }))
            << e.chapter.toStdString() << " / " << e.program.toStdString();
    }
}

// Every TEST_P on this fixture runs once for each database backend given by the instantiation at
// the end of the file.
class CatalogueOnACompany : public CompanyReportFixture
{
protected:
    // The management maps print for the session's working year and date.
    void SetUp() override
    {
        // The base setup runs before the session's day is chosen on its context.
        CompanyReportFixture::SetUp();
        // Choosing 30 June 2024 makes 2024 the working year. The assets inserted below are
        // acquired, revalued and disposed of within 2024, so the maps list them with their default
        // selections.
        ctx.session.chooseDay(QDate(2024, 6, 30));
    }

    // One row in each reference table.
    void fillReferenceTables()
    {
        // Exactly one row goes into each table, which is why every reference report must come back
        // with one detail line.
        insert("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (?, ?)", {3, 33.33});
        insert("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAACTUAL, CODTAB, CODDIV, CODGRP, TAXAATE90) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {105, "Edifícios habitacionais", 2.0, "1", "1", "1", 2.0});
        insert("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (?, ?)", {7, "Guimarães"});
        insert("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (?, ?, ?, ?)",
               {1, 1.05, "31/98", "1998"});
    }
};

// Only the reference-table entries are built here; the management maps and listings have tests of
// their own. succeeded takes the report out of the Expected that build returns.
TEST_P(CatalogueOnACompany, EveryEntryBuildsItsOwnReport)
{
    fillReferenceTables();
    for (const CatalogueEntry* entry : ReportCatalogue::ofKind(ReportKind::ReferenceTable)) {
        const CatalogueEntry& e = *entry;
        SCOPED_TRACE(e.key.toStdString());
        const LaidOutReport r = succeeded(e.build(ctx));
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(r.title, e.title);
        // The page header of the first page must hold the title as its only text.
        EXPECT_EQ(bandTexts(r, 0, BandKind::PageHeader), QStringList{e.title});
        EXPECT_EQ(lines(r).size(), 1u);
        // The first footer text names the fixture's company. The database-error test relies on
        // that same footer needing the session rows.
        EXPECT_EQ(bandTexts(r, 0, BandKind::PageFooter).value(0), "Empresa : Açores & Madeira, Lda.");
    }
}

TEST_P(CatalogueOnACompany, EachManagementMapEntryPrintsItsOwnFormWithTheWindowsDefaults)
{
    const struct
    {
        const char* key;
        const char* title;
        // value(0) on an empty list gives an empty string. So an empty caption here passes whether
        // the map prints no group header at all or prints one without a caption.
        const char* group; // the group header's caption; empty for a map without a break
    } expected[] = {
        {"reint", "Mapa de Reintegrações do Ano :", "Conta Nº : "},
        {"reint-cc", "Mapa de Reintegrações por C.Custo do Ano : ", "Centro de Custo : "},
        {"aquis", "Mapa de Aquisições do Ano : ", "Conta Nº : "},
        {"aquis-cc", "Mapa de Aquisições por C.Custo do Ano : ", "Centro de Custo : "},
        {"reav", "Mapa de Reavaliações", ""},
        {"alien", "Mapa de Alienações do Ano : ", "Conta Nº : "},
        {"alien-cc", "Mapa de Alienações por C.Custo do Ano : ", "Centro de Custo : "},
    };
    // One asset each map lists with its defaults: acquired and revalued in the working year; and one
    // disposed of in it, which only the disposals map lists.
    const QVariant started = SqlDialect::of(db->db()).dayValue(QDate(2024, 2, 1));
    // dayValue turns each date into the value the current backend stores, so one insert serves
    // every backend.
    const QVariant disposed = SqlDialect::of(db->db()).dayValue(QDate(2024, 5, 1));
    // Asset 1 is kept and asset 2 is marked disposed on 1 May. Both carry the disposal date,
    // acquisition year '2024' and disposal value 50; only ALIENADO tells them apart.
    for (const auto& [codigo, alienado] : {std::pair{1, "N"}, std::pair{2, "S"}})
        insert(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, TAXAACTUAL, INIUTIL, "
            "SUCURSAL, FORNEC, CCUSTO, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO, DATALIENA, VALORALIENA, "
            "ANOAQUI) VALUES (?, 'Torno', 'C', 'N', 2100, 10, ?, 1, '2211', '10', '432', 'S', 'N', ?, ?, 50, "
            "'2024')",
            {codigo, started, alienado, disposed});
    // This row gives asset 1 an exercise value of 10 for 2024, the session's working year.
    insert(
        "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_VALOR) VALUES (1, '2024', 1, 1, 10)",
        {});
    for (const auto& x : expected) {
        // The keys are plain ASCII, so Latin-1 conversion gives the same string the catalogue
        // holds.
        const CatalogueEntry* e = ReportCatalogue::byKey(QString::fromLatin1(x.key));
        ASSERT_NE(e, nullptr) << x.key;
        SCOPED_TRACE(x.key);
        const LaidOutReport r = succeeded(e->build(ctx));
        ASSERT_EQ(r.pageCount(), 1);
        const QStringList page = r.pageTexts(0);
        // The title has to be the first text on the page. The expected strings are compared
        // exactly, trailing space included, and "reint" has none after its colon.
        EXPECT_EQ(page.value(0), QString::fromUtf8(x.title));
        EXPECT_EQ(lines(r).size(), 1u);
        // The caption shows the break of each form: by account, by cost centre, or none.
        EXPECT_EQ(bandTexts(r, 0, BandKind::GroupHeader).value(0), QString::fromUtf8(x.group));
    }
}

TEST_P(CatalogueOnACompany, EachListingEntryPrintsItsOwnFormWithTheWindowsDefaults)
{
    // A single undisposed asset means each of the three listing forms must print exactly one line.
    const QVariant started = SqlDialect::of(db->db()).dayValue(QDate(2024, 2, 1));
    insert(
        "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, TAXAACTUAL, INIUTIL, SUCURSAL, "
        "FORNEC, CCUSTO, AGRUPACONTA, REAVALIAVEL, TOTREINT, ALIENADO) VALUES (1, 'Torno', 'C', 'N', 2100, "
        "10, ?, 1, '2211', '10', '432', 'S', 'N', 'N')",
        {started});
    const struct
    {
        const char* key;
        const char* title;
        const char* group; // the group header's caption; empty for the complete listing
    } expected[] = {
        {"listagem", "Listagem de Bens do Ruvovovided", ""},
        {"listagem-conta", "Listagem de Bens do Ruvovovided (Quebra por Conta)", "Conta Nº : "},
        {"listagem-cc", "Listagem de Bens do Ruvovovided (Quebra p/ C.Custo)", "Centro de Custo : "},
    };
    for (const auto& x : expected) {
        const CatalogueEntry* e = ReportCatalogue::byKey(QString::fromLatin1(x.key));
        ASSERT_NE(e, nullptr) << x.key;
        SCOPED_TRACE(x.key);
        const LaidOutReport r = succeeded(e->build(ctx));
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(r.pageTexts(0).value(0), QString::fromUtf8(x.title));
        EXPECT_EQ(lines(r).size(), 1u);
        EXPECT_EQ(bandTexts(r, 0, BandKind::GroupHeader).value(0), QString::fromUtf8(x.group));
    }
}

// Every entry is built here, maps and listings included. Only "sucursais" may depend on the
// dropped table; any other entry that fails reports its error.
TEST_P(CatalogueOnACompany, ADatabaseErrorComesBackAsTheMessageAndTouchesNoOtherEntry)
{
    fillReferenceTables();
    QSqlQuery q(db->db());
    // DROP TABLE is plain SQL, so the same statement works on each backend.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IMBSUCURSAL"))) << q.lastError().text().toStdString();
    for (const CatalogueEntry& e : ReportCatalogue::all()) {
        SCOPED_TRACE(e.key.toStdString());
        const Expected<LaidOutReport> r = e.build(ctx);
        if (e.key == QLatin1String("sucursais")) {
            // ASSERT stops the test here if "sucursais" still builds. That keeps the next line
            // from asking an Expected that holds a value for its error.
            ASSERT_FALSE(r.has_value());
            EXPECT_FALSE(r.error().isEmpty());
        } else {
            // The streamed error is evaluated only when the expectation fails, that is, only when
            // r holds no value.
            EXPECT_TRUE(r.has_value()) << r.error().toStdString();
        }
    }
    // Without the session rows no entry can print its footer: each fails, none prints a blank company.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IMBPARAMTMP"))) << q.lastError().text().toStdString();
    for (const CatalogueEntry& e : ReportCatalogue::all())
        EXPECT_FALSE(e.build(ctx).has_value()) << e.key.toStdString();
}

// testBackends() lists the backends and BackendName turns each into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, CatalogueOnACompany, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

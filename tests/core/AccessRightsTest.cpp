// Access rights: the menu and the four form families read the same row differently.
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/shell/AccessRights.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

void grant(QSqlDatabase db, const QString& user, int company, const QString& chapter, const QString& program,
           const QString& aceder, const QString& inserir, const QString& imprimir)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                             "INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                             "VALUES ('RIRIVODEROV', ?, ?, ?, ?, ?, ?, 'N', 'S', 'N', ?, 'N', 'N', 'N')"));
    for (const QVariant& v : {QVariant(chapter), QVariant(program), QVariant(company), QVariant(user),
                              QVariant(aceder), QVariant(inserir), QVariant(imprimir)})
        q.addBindValue(v);
    ASSERT_TRUE(q.exec());
}

TEST(AccessRights, FamiliesAndMenuReadTheRowAsEachIsMeantTo)
{
    TestInstallation inst(Backend::Sqlite);
    QSqlDatabase db = inst.company->db();
    const QString tab = QStringLiteral("Tabelas");
    grant(db, "ANA", 1, tab, "Taxas", "S", "s", "S");           // lower-case "s" grants nothing in A
    grant(db, "ANA", 1, tab, "Sucursais", "", "S", "N");        // empty ACEDER still enables the menu
    grant(db, "ANA", 1, "Mapas Legais", "32.2", "N", "S", "S"); // "32.1 - Incorpóreo" is program 32.2
    grant(db, "ANA", 1, "Process/Relatorios", "Mapa de Reintegracoes", "X", "N", "N");
    grant(db, "ANA", 2, tab, "Codigos Oficiais", "S", "S", "S"); // another company's row counts nowhere
    grant(db, "ANA", 1, "Fichas do Ruvovovided", "Consulta de Bens", "s", "N", "");

    SessionContext s;
    s.userCode = QStringLiteral("ANA");
    s.companyNumber = 1;
    const Expected<AccessRights> loaded = AccessRights::load(db, s);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    const AccessRights& rights = *loaded;

    EXPECT_TRUE(rights.menuEnabled(tab, "Taxas"));
    EXPECT_TRUE(rights.menuEnabled(tab, "Sucursais"));
    EXPECT_FALSE(rights.menuEnabled("Mapas Legais", "32.2"));
    EXPECT_FALSE(rights.menuEnabled(tab, "Codigos Oficiais"));

    const FormRights a = rights.formRights(RightsFamily::A, tab, "Taxas");
    EXPECT_FALSE(a.inserir);
    EXPECT_TRUE(a.eliminar);
    EXPECT_TRUE(a.imprimir);
    EXPECT_FALSE(rights.formRights(RightsFamily::A, tab, "Codigos Oficiais").eliminar); // missing: all "N"

    // Family B ends the application on a missing row or ACEDER "N"; any other value lets it in.
    EXPECT_TRUE(rights.formRights(RightsFamily::B, "Mapas Legais", "32.2").terminate);
    EXPECT_TRUE(rights.formRights(RightsFamily::B, "Mapas Legais", "32.1").terminate);
    const FormRights b = rights.formRights(RightsFamily::B, "Process/Relatorios", "Mapa de Reintegracoes");
    EXPECT_FALSE(b.terminate);
    EXPECT_FALSE(b.imprimir);

    // Family C: a missing row gives nothing; "N" refuses; any other value allows, lower-case and empty too.
    struct FamilyCCase
    {
        const char* chapter;
        const char* program;
        bool aceder, imprimir;
    };
    const FamilyCCase familyC[] = {
        {"Fichas do Ruvovovided", "Consulta de Bens", true, true},    // ACEDER "s", IMPRIMIR ""
        {"Tabelas", "Taxas", true, true},                             // "S", "S"
        {"Tabelas", "Sucursais", true, false},                        // "", "N"
        {"Process/Relatorios", "Mapa de Reintegracoes", true, false}, // "X", "N"
        {"Mapas Legais", "32.2", false, true},                        // "N", "S"
        {"Tabelas", "Codigos Oficiais", false, false},                // only another company's row
        {"Fichas do Ruvovovided", "Listagem de Bens", false, false},  // no row
    };
    for (const FamilyCCase& c : familyC) {
        SCOPED_TRACE(c.program);
        const FormRights f =
            rights.formRights(RightsFamily::C, QString::fromUtf8(c.chapter), QString::fromUtf8(c.program));
        EXPECT_EQ(f.aceder, c.aceder);
        EXPECT_EQ(f.imprimir, c.imprimir);
        EXPECT_FALSE(f.terminate);
        EXPECT_FALSE(f.processar);
    }

    // Family D: "&Processar" shows unless ACEDER is "N" or the row is missing.
    EXPECT_TRUE(rights.formRights(RightsFamily::D, tab, "Sucursais").processar);
    EXPECT_FALSE(rights.formRights(RightsFamily::D, "Mapas Legais", "32.2").processar);
    EXPECT_FALSE(
        rights.formRights(RightsFamily::D, "Process/Relatorios", "Calculo de Amortizacoes").processar);

    // By form name: the program's own family, chapter and program; an unknown form grants nothing.
    const FormRights taxas = rights.formRights(QStringLiteral("TIMBF002"));
    EXPECT_EQ(taxas.aceder, a.aceder);
    EXPECT_EQ(taxas.imprimir, a.imprimir);
    EXPECT_EQ(rights.formRights(QStringLiteral("TIMBF045")).terminate, true); // "32.2", family B, "N"
    EXPECT_FALSE(rights.formRights(QStringLiteral("TIMBF031")).processar);
    const FormRights unknown = rights.formRights(QStringLiteral("TIMBF999"));
    EXPECT_FALSE(unknown.aceder || unknown.processar || unknown.imprimir || unknown.terminate);
}

} // namespace

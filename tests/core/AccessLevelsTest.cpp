// Access levels per user and company: the rows made with defaults when a user is selected, single rights,
// and the copy of granted rights into the general database.
#include "tests/support/AdminInstallation.h"

#include "admin/AccessLevels.h"
#include "admin/RightsCopy.h"
#include "admin/UserAdmin.h"

namespace {

// Runs once per backend. SetUp adds BEA as a user who is not a supervisor, so each test can
// compare her defaults with a supervisor's.
class AccessLevelsTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminInstallation>(GetParam());
        // ANA is a supervisor; BEA is not.
        NewUser bea;
        bea.code = QStringLiteral("BEA");
        bea.password = QStringLiteral("X");
        ASSERT_TRUE(
            succeeded(UserAdmin::add(company(), bea, QDateTime::currentDateTime(), admin->ctx.hashCost())));
    }

    QSqlDatabase company() const { return admin->company(); }

    // Returns how many rows createMissingRows made, which is 0 when the user already has them all.
    Expected<int> select(const QString& user, int companyNumber = 1)
    {
        return AccessLevels::createMissingRows(company(), companyNumber, user);
    }
    // The user's rights on a program in a company, the nine columns joined ("SSNNSSNNN"); "-" when no row.
    QString rightsText(const QString& user, const QString& program, int companyNumber = 1)
    {
        QSqlQuery q(company());
        q.prepare(QStringLiteral("SELECT ACEDER, INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, "
                                 "MAIL, SCANNER FROM APLICACAODET WHERE APLICACAO = 'RIRIVODEROV' AND "
                                 "PROGRAMA = ? AND EMPNRO = ? AND UTIL = ?"));
        q.addBindValue(program);
        q.addBindValue(companyNumber);
        q.addBindValue(user);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // With no row the result is "-", which can never equal a nine-letter string of rights.
        if (!q.next())
            return QStringLiteral("-");
        QString s;
        // The columns are joined in the order of the SELECT, so each letter's position names its
        // right. For example, "SSNNNSNNN" means ACEDER, INSERIR and IMPRIMIR are granted.
        for (int i = 0; i < 9; ++i)
            s += q.value(i).toString();
        return s;
    }
    // Counts the user's rows in one company, across all programs.
    int rowsOf(const QString& user, int companyNumber = 1)
    {
        return AdminInstallation::count(company(),
                                        "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = ? AND EMPNRO = ?",
                                        {user, companyNumber});
    }

    std::unique_ptr<AdminInstallation> admin;
};

// For each kind of user, the first selection makes one row per program with that kind's defaults,
// and a second selection makes none.
TEST_P(AccessLevelsTest, SelectingAUserMakesOneRowPerProgramWithTheDefaultsOfHisKindOnce)
{
    const int programs = int(AccessRights::programs().size());
    // A supervisor gets all nine rights. Any other user gets only ACEDER, INSERIR and IMPRIMIR.
    const struct
    {
        const char* user;
        const char* rights; // ACEDER INSERIR ALTERAR ELIMINAR IMPORTAR IMPRIMIR ARQUIVAR MAIL SCANNER
    } cases[] = {{"ANA", "SSSSSSSSS"}, {"BEA", "SSNNNSNNN"}};
    for (const auto& c : cases) {
        const QString user = QString::fromLatin1(c.user);
        const Expected<int> made = select(user);
        ASSERT_TRUE(succeeded(made));
        EXPECT_EQ(*made, programs) << c.user;
        EXPECT_EQ(rowsOf(user), programs);
        for (const GuardedProgram& p : AccessRights::programs())
            EXPECT_EQ(rightsText(user, p.program), QString::fromLatin1(c.rights))
                << c.user << " " << p.program.toStdString();

        // Selecting the same user again is idempotent: nothing is made or changed.
        const Expected<int> again = select(user);
        ASSERT_TRUE(succeeded(again));
        EXPECT_EQ(*again, 0);
        EXPECT_EQ(rowsOf(user), programs);
    }
}

// Edits made before the supervisor flag changed survive a later selection. Only the new program's
// row is made, with the defaults the flag now gives.
TEST_P(AccessLevelsTest, ProgramAddedLaterGetsItsRowAndAChangedSupervisorFlagTouchesNoRowThere)
{
    ASSERT_TRUE(succeeded(select("BEA")));
    // The right is given in lower case and still accepted. Program names, by contrast, must match
    // exactly, as the refusal of "taxas" shows below.
    ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 1, "BEA", "Taxas", "eliminar", true)));
    ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 1, "BEA", "33.6", "IMPRIMIR", false)));

    execOrFail(company(), QStringLiteral("UPDATE IMBUTILIZADORES SET SUPUTIL = 'S' WHERE NRO = 'BEA'"));
    UserRightsGateway programs(company());
    ASSERT_TRUE(succeeded(programs.addProgram("RIRIVODEROV", "Tabelas", "Tabela Nova")));

    const Expected<int> made = select("BEA");
    ASSERT_TRUE(succeeded(made));
    // Exactly one row is made: the one for "Tabela Nova".
    EXPECT_EQ(*made, 1);
    EXPECT_EQ(rightsText("BEA", "Tabela Nova"), QStringLiteral("SSSSSSSSS")); // a supervisor's now
    // ELIMINAR is the fourth letter, so setting it turns the default SSNNNSNNN into SSNSNSNNN.
    EXPECT_EQ(rightsText("BEA", "Taxas"), QStringLiteral("SSNSNSNNN"));
    // IMPRIMIR is the sixth letter, so clearing it turns SSNNNSNNN into SSNNNNNNN.
    EXPECT_EQ(rightsText("BEA", "33.6"), QStringLiteral("SSNNNNNNN"));
    // An untouched program keeps the defaults it was made with; the new supervisor flag does not
    // rewrite it.
    EXPECT_EQ(rightsText("BEA", "Sucursais"), QStringLiteral("SSNNNSNNN"));
}

// Rights set in one company leave the other company's rows alone. Setting a right in a company
// where the user has no rows first makes all of that company's rows.
TEST_P(AccessLevelsTest, RightsAreKeptPerCompany)
{
    ASSERT_TRUE(succeeded(select("BEA", 1)));
    ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 1, "BEA", "Abertura de Bens", "SCANNER", true)));
    ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 1, "BEA", "Taxas", "ACEDER", false)));
    // Company 2 has no rows of BEA until she is selected there, and then its own defaults.
    EXPECT_EQ(rowsOf("BEA", 2), 0);
    // BEA was never selected in company 2. This call makes her full set of rows there before
    // setting ELIMINAR.
    ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 2, "BEA", "Taxas", "ELIMINAR", true)));
    EXPECT_EQ(rowsOf("BEA", 2), int(AccessRights::programs().size()));
    EXPECT_EQ(rightsText("BEA", "Abertura de Bens", 2), QStringLiteral("SSNNNSNNN"));
    EXPECT_EQ(rightsText("BEA", "Taxas", 2), QStringLiteral("SSNSNSNNN"));
    // SCANNER is the ninth letter, so company 1 reads SSNNNSNNS while company 2 kept the default.
    EXPECT_EQ(rightsText("BEA", "Abertura de Bens", 1), QStringLiteral("SSNNNSNNS"));
    // ACEDER is the first letter, so company 1 reads NSNNNSNNN.
    EXPECT_EQ(rightsText("BEA", "Taxas", 1), QStringLiteral("NSNNNSNNN"));

    // rightsOf returns only rows of the company asked for, one per program.
    const auto shown = AccessLevels::rightsOf(company(), 2, "BEA");
    ASSERT_TRUE(succeeded(shown));
    EXPECT_EQ(int(shown->size()), int(AccessRights::programs().size()));
    for (const RowValues& r : *shown)
        EXPECT_EQ(r.value("EMPNRO").toInt(), 2);
}

// Each case must be refused with a message that starts with the given text.
TEST_P(AccessLevelsTest, SettingARightRefusesWhatIsNotThere)
{
    const struct
    {
        // The cases are an unknown right, and a program name with a quote and SQL text in it. They
        // also cover a program name that differs only in case, and a user that does not exist.
        const char *user, *program, *right, *message;
    } cases[] = {{"BEA", "Taxas", "APAGAR", "Direito desconhecido: APAGAR"},
                 {"BEA", "Taxas'; DELETE FROM APLICACAODET; --", "ACEDER", "Programa desconhecido: "},
                 {"BEA", "taxas", "ACEDER", "Programa desconhecido: taxas"},
                 {"NINGUEM", "Taxas", "ACEDER", "Utilizador Inexistente : NINGUEM"}};
    for (const auto& c : cases) {
        const Expected<void> set = AccessLevels::setRight(company(), 1, c.user, c.program, c.right, true);
        ASSERT_FALSE(set) << c.program;
        // Only the start of the message is compared, because the refused name follows it.
        EXPECT_TRUE(set.error().startsWith(QString::fromUtf8(c.message))) << set.error().toStdString();
    }
    // No refused call left any row behind. Even the cases with a valid user and right made no rows
    // for BEA.
    EXPECT_EQ(AdminInstallation::count(company(), "SELECT COUNT(*) FROM APLICACAODET"), 0);
}

// Copies granted rights into the general database, with at most one user per company and program.
// Programs the general database already holds are skipped, and a second run copies nothing.
TEST_P(AccessLevelsTest, CopyOfGrantedRightsTakesOneUserPerCompanyAndProgram)
{
    ASSERT_TRUE(succeeded(select("ANA", 1)));
    ASSERT_TRUE(succeeded(select("BEA", 1)));
    ASSERT_TRUE(succeeded(select("BEA", 2)));
    // Refused to both in company 1: no row for it there; granted to BEA alone in company 2.
    for (const char* user : {"ANA", "BEA"})
        ASSERT_TRUE(succeeded(AccessLevels::setRight(company(), 1, user, "33.17", "ACEDER", false)));
    // A row the suite already holds for another user keeps the program from being copied again.
    ASSERT_TRUE(succeeded(GeneralUserRightsGateway(admin->general())
                              .addSuiteGrant(1, "OUTRO", "RIRIVODEROV", "Tabelas", "Taxas")));

    const Expected<int> copied = RightsCopy::copyGranted(company(), admin->general());
    ASSERT_TRUE(succeeded(copied));
    // With N programs, company 1 copies N − 2: 33.17 is refused to everyone, and Taxas is already
    // held by OUTRO. Company 2 copies all N for BEA.
    const int programs = int(AccessRights::programs().size());
    // Company 1: every program but 33.17 and Taxas; company 2: every program.
    EXPECT_EQ(*copied, (programs - 2) + programs);

    // Counts rows in the general database's SOD_APLICACAODET that match the given condition and
    // values.
    auto sod = [&](const QString& where, const QVariantList& values) {
        return AdminInstallation::count(admin->general(),
                                        "SELECT COUNT(*) FROM SOD_APLICACAODET WHERE " + where, values);
    };
    // Both ANA and BEA have Sucursais in company 1, yet only one row is copied.
    EXPECT_EQ(sod("EMPNRO = ? AND PROGRAMA = ?", {1, "Sucursais"}), 1);
    EXPECT_EQ(sod("EMPNRO = ? AND PROGRAMA = ?", {1, "33.17"}), 0);
    // OUTRO's row is kept, not replaced by a copy for ANA or BEA.
    EXPECT_EQ(sod("EMPNRO = ? AND PROGRAMA = ? AND UTIL = ?", {1, "Taxas", "OUTRO"}), 1);
    EXPECT_EQ(sod("EMPNRO = ? AND PROGRAMA = ?", {1, "Taxas"}), 1);
    EXPECT_EQ(sod("EMPNRO = ? AND PROGRAMA = ? AND UTIL = ?", {2, "33.17", "BEA"}), 1);
    // Company 1 ends with N − 1 rows: the N − 2 copied ones plus OUTRO's Taxas row.
    EXPECT_EQ(sod("EMPNRO = ? AND APLICACAO = ?", {1, "RIRIVODEROV"}), programs - 1);

    // Every granted program now has a row, so nothing more is copied.
    const Expected<int> again = RightsCopy::copyGranted(company(), admin->general());
    ASSERT_TRUE(succeeded(again));
    EXPECT_EQ(*again, 0);
}

// Runs every test of the suite once per configured backend.
INSTANTIATE_TEST_SUITE_P(Backends, AccessLevelsTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

// The administration program's company choice: the checks of "Ok", the companies read from the general
// database and the company's connection with the installation's credentials.
#include "tests/support/AdminInstallation.h"

#include "admin/CompanyChoice.h"

namespace {

// Each case is a number, an alias and the refusal it expects. The number is judged first: 0, -3,
// 10000, a null variant and "abc" are all refused with "choose", even with a full alias such as
// "EMP0000". Only a number from 1 to 9999 moves on to the alias, where blank or spaces-only gives
// the missing-database refusal.
TEST(CompanyChoiceChecks, NumberThenAliasDecide)
{
    const QString choose = QStringLiteral("Seleccione a Empresa !!!");
    const QString noDb = QStringLiteral("Base de Dados Contabilidade Inexistente !!!");
    const struct
    {
        QVariant number;
        QString alias;
        QString refusal; // empty: chosen
    } cases[] = {
        {0, "EMP0000", choose}, {-3, "EMP", choose}, {10000, "EMP", choose}, {QVariant(), "EMP", choose},
        {"abc", "EMP", choose}, {0, "", choose},     {1, "", noDb},          {1, "   ", noDb},
        {9999, "EMP9999", {}},  {1, " EMP0001 ", {}}};
    for (const auto& c : cases) {
        const Expected<ChosenCompany> chosen =
            CompanyChoice::check(c.number, QStringLiteral("Nome"), c.alias);
        // The label names the failing case, for example "1/   ", because the table is run in one
        // loop.
        const std::string label = c.number.toString().toStdString() + "/" + c.alias.toStdString();
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(succeeded(chosen)) << label;
            EXPECT_EQ(chosen->number, c.number.toInt());
            // The chosen alias is compared with the trimmed input, so " EMP0001 " must come back
            // as "EMP0001".
            EXPECT_EQ(chosen->accountingAlias, c.alias.trimmed());
        } else {
            ASSERT_FALSE(chosen) << label;
            EXPECT_EQ(chosen.error(), c.refusal) << label;
            // Of the two refusals, only the missing-database one beeps; "choose" is refused
            // silently.
            EXPECT_EQ(CompanyChoice::beeps(chosen.error()), c.refusal == noDb) << label;
        }
    }
}

// The lookup of "emp0001" must find the alias stored as "EMP0001", so the case of the alias name
// does not matter. An alias stored without a user name, or an alias that is not configured at all,
// falls back to the installation's generalLogin.
TEST(CompanyChoiceChecks, AccountingLogInIsTheAliasOwnElseTheInstallationOne)
{
    InstallationConfig config;
    config.generalLogin = Login{QStringLiteral("admin"), QStringLiteral("segredo")};
    DatabaseAlias own;
    own.name = QStringLiteral("EMP0001");
    own.userName = QStringLiteral("contab");
    own.password = QStringLiteral("outro");
    // bare has no userName or password of its own, so it must resolve exactly like the unknown
    // alias "NAOHA".
    DatabaseAlias bare;
    bare.name = QStringLiteral("EMP0002");
    config.aliases.insert(own.name, own);
    config.aliases.insert(bare.name, bare);

    const Login a = CompanyChoice::accountingLogin(config, QStringLiteral("emp0001"));
    EXPECT_EQ(a.userName, QStringLiteral("contab"));
    EXPECT_EQ(a.password, QStringLiteral("outro"));
    for (const char* alias : {"EMP0002", "NAOHA"}) {
        const Login b = CompanyChoice::accountingLogin(config, QString::fromLatin1(alias));
        EXPECT_EQ(b.userName, QStringLiteral("admin")) << alias;
        EXPECT_EQ(b.password, QStringLiteral("segredo")) << alias;
    }
}

class CompanyChoiceTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Every parameterised run builds a fresh installation on its backend, so companies added by
    // one test never reach another.
    void SetUp() override { admin = std::make_unique<AdminInstallation>(GetParam()); }
    std::unique_ptr<AdminInstallation> admin;
};

TEST_P(CompanyChoiceTest, CompaniesAreFoundAndConnectedOrRefused)
{
    // Company 2 has no accounting alias and company 3 names an alias that the installation does
    // not configure.
    admin->inst->addCompany(2, QStringLiteral("Sem Contabilidade"), QString());
    admin->inst->addCompany(3, QStringLiteral("Alias Desconhecido"), QStringLiteral("NAOHA"));
    AdminContext& ctx = admin->ctx;
    // The fixture chose company 1 and connected it with the installation's credentials.
    EXPECT_EQ(ctx.company.number, 1);
    EXPECT_EQ(ctx.company.name, QStringLiteral("Empresa Um"));
    // This count goes through ctx.accounting(), so it passes only if company 1's accounting
    // database is really open.
    EXPECT_EQ(AdminInstallation::count(ctx.accounting(), "SELECT COUNT(*) FROM IMBUTILIZADORES"), 1);

    // Company 4 is not in the general database, so find answers with the "choose" refusal rather
    // than the missing-database one.
    const Expected<ChosenCompany> none = CompanyChoice::find(ctx, 4);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), CompanyChoice::ChooseCompany);
    const Expected<ChosenCompany> noDb = CompanyChoice::find(ctx, 2);
    ASSERT_FALSE(noDb);
    EXPECT_EQ(noDb.error(), CompanyChoice::NoAccountingDb);

    // find accepts company 3 because it has an alias; the unknown alias is only discovered when
    // connecting, and the error names it.
    const Expected<ChosenCompany> unknown = CompanyChoice::find(ctx, 3);
    ASSERT_TRUE(succeeded(unknown));
    const Expected<void> connected = CompanyChoice::connectAccounting(ctx, *unknown);
    ASSERT_FALSE(connected);
    EXPECT_TRUE(connected.error().contains(QStringLiteral("NAOHA"))) << connected.error().toStdString();
    // After a failed connection the context holds no company (number 0) and the accounting
    // connection is closed, so the earlier company 1 is not left half-selected.
    EXPECT_EQ(ctx.company.number, 0);
    EXPECT_FALSE(ctx.connections.isConnected(LogicalDb::AdminAccounting));
}

// Every test of the suite runs once for each backend returned by testBackends, with BackendName
// naming each instance.
INSTANTIATE_TEST_SUITE_P(Backends, CompanyChoiceTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

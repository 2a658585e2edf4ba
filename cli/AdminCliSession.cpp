// The administration program's connections for a command.
#include "cli/AdminCliSession.h"
#include "cli/CliSession.h"

#include "admin/CompanyChoice.h"

namespace AdminCliSession {

void addOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    // The default "1" makes value() return 1 when --company is absent.
    parser.addOption({QStringLiteral("company"), QStringLiteral("Número da empresa (por omissão 1)."),
                      QStringLiteral("n"), QStringLiteral("1")});
}

Expected<std::unique_ptr<AdminContext>> open(const QCommandLineParser& parser)
{
    const auto config = InstallationConfig::load(CliSession::configPath(parser));
    if (!config)
        return unexpected(config.error());
    bool ok = false;
    const int number = parser.value(QStringLiteral("company")).toInt(&ok);
    // A value that is not a whole number, such as "abc", is refused with the company-choice error
    // instead of becoming company 0.
    if (!ok)
        return unexpected(CompanyChoice::ChooseCompany);
    // The steps run in order on the same context: the general database, then finding the company,
    // then its accounting database. Any failing step returns its own error, and the partly
    // connected context is destroyed.
    auto ctx = std::make_unique<AdminContext>();
    ctx->config = *config;
    if (Expected<void> general = CompanyChoice::connectGeneral(*ctx); !general)
        return unexpected(general.error());
    const Expected<ChosenCompany> company = CompanyChoice::find(*ctx, number);
    if (!company)
        return unexpected(company.error());
    if (Expected<void> connected = CompanyChoice::connectAccounting(*ctx, *company); !connected)
        return unexpected(connected.error());
    return ctx;
}

} // namespace AdminCliSession

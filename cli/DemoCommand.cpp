// "demo": a complete demo installation on SQLite (or on the PostgreSQL server named by the options).
#include "cli/CliCommand.h"
#include "cli/SetupOptionsParser.h"

#include "SrcRirivoderov/data/PasswordHash.h"
#include "demo/DemoInstallation.h"
#include "platform/data/ConnectionRegistry.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Parses the options, builds the setup and demo options, creates the installation and the
// photographs' folder, connects the three databases, then fills them; it exits with 2 for bad
// arguments, 1 for a failure and 0 on success.
int runDemo(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria uma instalação de demonstração: duas empresas (a segunda só para o supervisor), plano de "
        "contas, "
        "tabelas, utilizadores com direitos e pelo menos 300 bens com aquisições e histórico."));
    parser.addHelpOption();
    SetupOptionsParser::addOptions(parser);
    parser.addOption(
        {QStringLiteral("assets"), QStringLiteral("Número de bens (300)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("date"),
                      QStringLiteral("Data de trabalho (AAAA-MM-DD; hoje por omissão)."),
                      QStringLiteral("data")});
    parser.addOption({QStringLiteral("fast-hash"),
                      QStringLiteral("Hashes de palavra-passe de custo mínimo (só para ensaios).")});
    // QCommandLineParser::process takes the first element as the program name, so the command's
    // name goes in front of the arguments.
    parser.process(QStringList{QStringLiteral("ruvovovided-cli demo")} + args);
    if (refusesPositionalArguments(parser))
        return 2;
    QTextStream out(stdout), err(stderr);

    Expected<SetupOptions> parsed = SetupOptionsParser::read(parser);
    if (!parsed) {
        err << parsed.error() << "\n";
        return 2;
    }
    SetupOptions o = std::move(*parsed);
    DemoOptions d;
    if (parser.isSet(QStringLiteral("assets"))) {
        bool ok = false;
        // A non-number sets ok to false and is refused, and so is 0 by the lower bound; without
        // --assets, the count keeps the DemoOptions default.
        d.assetCount = parser.value(QStringLiteral("assets")).toInt(&ok);
        // Up to twice the largest company the program is built for; a typing slip must not fill the disk.
        constexpr int MaximumAssets = 200000;
        if (!ok || d.assetCount < 1 || d.assetCount > MaximumAssets) {
            err << "Número de bens inválido (1 a " << MaximumAssets
                << "): " << parser.value(QStringLiteral("assets")) << "\n";
            return 2;
        }
    }
    // Today is the default; --date must be ISO, and a day that does not exist in its month gives
    // an invalid date and exit 2.
    d.workingDate = QDate::currentDate();
    if (parser.isSet(QStringLiteral("date"))) {
        d.workingDate = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
        if (!d.workingDate.isValid()) {
            err << "Data inválida: " << parser.value(QStringLiteral("date")) << "\n";
            return 2;
        }
    }
    // The demo's well-known passwords (documented in the README); upper case, as the forms store them.
    d.supervisorPassword = QStringLiteral("DEMO");
    d.userPassword = QStringLiteral("UTIL");
    // --fast-hash replaces any cost the setup options carried before the cost is worked out from
    // the setting.
    if (parser.isSet(QStringLiteral("fast-hash")))
        o.passwordHashCost = QStringLiteral("minimum");
    d.hashCost = PasswordHash::costFromSetting(o.passwordHashCost);
    // The demo records the same workstation name that the setup writes, with a fixed name when
    // none was given.
    if (o.workstationName.isEmpty())
        o.workstationName = QStringLiteral("POSTO-DEMO");
    d.workstationName = o.workstationName;
    d.companyName = QStringLiteral("Metalúrgica do Vouga, S.A.");
    d.secondCompanyName = QStringLiteral("Comércio de Azulejos do Porto, Lda.");
    o.registerCompanies = false;
    // The setup gets the demo's two companies by number and name, and the same numbers give the
    // accounting aliases connected below.
    o.companies = {SetupCompany{d.companyNumber, d.companyName},
                   SetupCompany{d.secondCompanyNumber, d.secondCompanyName}};
    d.accountingAlias = InstallationSetup::companyAlias(d.companyNumber);
    d.accountingAliasB = InstallationSetup::companyAlias(d.secondCompanyNumber);

    const auto config = InstallationSetup::create(o);
    // A failed installation ends with 1 before any folder is made or any connection is opened.
    if (!config) {
        err << config.error() << "\n";
        return 1;
    }
    // Progress on a terminal: one line, rewritten as the fill goes (a large company takes minutes).
    if (isatty(STDERR_FILENO)) {
        // The callback is set only on a terminal; otherwise d.progress stays empty, and the final
        // clearing is skipped. Each step is cut or padded to 60 columns after a carriage return,
        // so it overwrites the one before.
        d.progress = [](const QString& step) {
            std::fprintf(stderr, "\r%-60s", step.left(60).toUtf8().constData());
            std::fflush(stderr);
        };
    }
    // The photographs' folder beside the databases, private like them.
    const QString dataDir = o.dataDir.isEmpty() ? InstallationSetup::defaultDataDir() : o.dataDir;
    d.photoFolder = QDir(dataDir).absoluteFilePath(QStringLiteral("fotografias"));
    // The folder must both exist and be limited to the owner; if either step fails, the command
    // stops with 1 before any database is touched.
    if (!QDir().mkpath(d.photoFolder) ||
        !QFile::setPermissions(d.photoFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        err << "Não foi possível criar a pasta das fotografias: " << d.photoFolder << "\n";
        return 1;
    }
    ConnectionRegistry connections;
    // SQLite (no host) connects with an empty login; a server uses the login from the setup
    // options.
    const Login login = o.pgHost.isEmpty() ? Login{} : o.pgLogin;
    // The users' database role: the server's role, whose password the installation file keeps.
    const QString databaseUser = o.pgHost.isEmpty() ? QStringLiteral("ruvo") : o.pgLogin.userName;
    // Each logical name is bound to an alias from the new configuration; the fills below find
    // their databases by these names, and the first failed connection stops with 1.
    for (const auto& [logical, alias] : {std::pair{QStringLiteral("DEMO_GERAL"), config->generalAlias},
                                         std::pair{QStringLiteral("DEMO_A"), d.accountingAlias},
                                         std::pair{QStringLiteral("DEMO_B"), d.accountingAliasB}}) {
        if (const auto connected = connections.connect(logical, config->aliases, alias, login); !connected) {
            err << connected.error() << "\n";
            return 1;
        }
    }
    // General first, then company A, then company B; each fill runs only if the one before
    // succeeded, and true marks the second company.
    Expected<void> filled =
        DemoInstallation::fillGeneral(connections.database(QStringLiteral("DEMO_GERAL")), d, databaseUser);
    if (filled)
        filled = DemoInstallation::fillCompany(connections.database(QStringLiteral("DEMO_A")), d, false);
    if (filled)
        filled = DemoInstallation::fillCompany(connections.database(QStringLiteral("DEMO_B")), d, true);
    if (!filled) {
        err << filled.error() << "\n";
        return 1;
    }
    // Sixty spaces between carriage returns wipe the progress line before the summary goes to
    // standard output.
    if (d.progress)
        std::fprintf(stderr, "\r%60s\r", "");
    out << "Instalação de demonstração criada: " << config->path << "\n"
        << "Posto de trabalho " << d.workstationName << "; utilizadores " << d.supervisor
        << " (supervisor) e " << d.user
        << ".\nAntes de abrir o programa registe a entrada: ruvovovided-cli login --user " << d.supervisor
        << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("demo"), QStringLiteral("Cria uma instalação de demonstração"), &runDemo});

} // namespace

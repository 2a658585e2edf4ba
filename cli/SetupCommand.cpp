// "setup": writes an installation file and creates the general database and one company database.
#include "cli/CliCommand.h"
#include "cli/SetupOptionsParser.h"

#include <QTextStream>

namespace {

// Builds SetupOptions from the shared setup options and adds one company from --company and
// --company-name. It then hands everything to InstallationSetup::create, which writes the
// installation file and databases and returns the file's path. Bad input exits with 2 before
// anything is created, and a failure inside create exits with 1.
int runSetup(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cria uma instalação: o ficheiro de instalação, a base de dados geral e a base de "
                       "dados de uma empresa "
                       "(ficheiros SQLite por omissão; PostgreSQL com --pg-host)."));
    parser.addHelpOption();
    SetupOptionsParser::addOptions(parser);
    parser.addOption(
        {QStringLiteral("company"), QStringLiteral("Número da empresa (1)."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("company-name"), QStringLiteral("Nome da empresa."), QStringLiteral("nome")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli setup")} + args);
    if (refusesPositionalArguments(parser))
        return 2;
    QTextStream err(stderr);

    Expected<SetupOptions> parsed = SetupOptionsParser::read(parser);
    if (!parsed) {
        err << parsed.error() << "\n";
        return 2;
    }
    SetupOptions o = std::move(*parsed);
    SetupCompany company;
    // Without --company, the number stays whatever SetupCompany starts with, and the default name
    // below uses that number.
    if (parser.isSet(QStringLiteral("company"))) {
        bool ok = false;
        company.number = parser.value(QStringLiteral("company")).toInt(&ok);
        // Only 1 to 9999 is accepted; "0", "10000" or "abc" exit with 2.
        if (!ok || company.number < 1 || company.number > 9999) {
            err << "Número de empresa inválido: " << parser.value(QStringLiteral("company")) << "\n";
            return 2;
        }
    }
    // A missing name becomes "Empresa" plus the number, so --company 7 gives "Empresa 7".
    company.name = parser.isSet(QStringLiteral("company-name"))
                       ? parser.value(QStringLiteral("company-name"))
                       : QStringLiteral("Empresa %1").arg(company.number);
    // This replaces any company list the options parser left, so exactly this one company is
    // created.
    o.companies = {company};
    const auto config = InstallationSetup::create(o);
    if (!config) {
        err << config.error() << "\n";
        return 1;
    }
    QTextStream(stdout) << "Instalação criada: " << config->path << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("setup"),
                  QStringLiteral("Cria o ficheiro de instalação e as bases de dados"), &runSetup});

} // namespace

// "login": stands for the suite's launcher: checks the user's password and writes this workstation's row.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/LogicalDb.h"
#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "SrcRirivoderov/shell/LauncherRow.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {

// Loads the installation and workstation files and connects the general database, then merges the
// workstation's current row with the options; it checks the company, reads and checks the
// password, and prints the row as stored. Exit 2 is for bad values, 1 for failures.
int runLogin(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Verifica a palavra-passe do utilizador na empresa e grava o registo de entrada deste posto "
        "(empresa, utilizador, data e ano de trabalho), com uma senha de uso único para a sessão seguinte "
        "em vez da palavra-passe. A palavra-passe é lida da entrada padrão ou pedida, nunca da linha de "
        "comandos. Os valores não indicados mantêm-se."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("config"), QStringLiteral("Ficheiro de instalação."), QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("company"), QStringLiteral("Número da empresa."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("user"), QStringLiteral("Código do utilizador."), QStringLiteral("código")});
    parser.addOption(
        {QStringLiteral("date"), QStringLiteral("Data de trabalho (AAAA-MM-DD)."), QStringLiteral("data")});
    parser.addOption({QStringLiteral("year"),
                      QStringLiteral("Ano de trabalho (AAAA); por omissão o da data."),
                      QStringLiteral("ano")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli login")} + args);
    if (refusesPositionalArguments(parser))
        return 2;
    QTextStream err(stderr);

    const auto config = InstallationConfig::load(CliSession::configPath(parser));
    if (!config) {
        err << config.error() << "\n";
        return 1;
    }
    const auto ws = WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    if (!ws) {
        err << ws.error() << "\n";
        return 1;
    }
    AppContext ctx;
    ctx.config = *config;
    if (const auto connected = ctx.connections.connect(LogicalDb::General, config->aliases,
                                                       config->generalAlias, config->generalLogin);
        !connected) {
        err << connected.error() << "\n";
        return 1;
    }
    QSqlDatabase general = ctx.general();
    // An existing row is the starting point, so options not given keep its values; with no row, a
    // default entry is used.
    const auto current = LauncherRow::read(general, ws->name);
    if (!current) {
        err << current.error() << "\n";
        return 1;
    }
    LauncherEntry entry = current->value_or(LauncherEntry{});
    entry.workstation = ws->name;
    // Today is used only when the row had no date.
    if (entry.date.isNull())
        entry.date = QDate::currentDate();
    if (parser.isSet(QStringLiteral("company"))) {
        bool ok = false;
        entry.company = parser.value(QStringLiteral("company")).toInt(&ok);
        // Company numbers from 1 to 9999 are accepted; a non-number fails the conversion.
        if (!ok || entry.company < 1 || entry.company > 9999) {
            err << "Número de empresa inválido: " << parser.value(QStringLiteral("company")) << "\n";
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("user"))) {
        // Refused rather than cut to the launcher's column, or stored with the bytes that were not text.
        const QString user = parser.value(QStringLiteral("user"));
        // A replacement character marks input bytes that did not decode as text.
        if (user.size() > LauncherRow::UserWidth || user.contains(QChar::ReplacementCharacter)) {
            err << "Código de utilizador inválido (até " << LauncherRow::UserWidth << " caracteres): " << user
                << "\n";
            return 2;
        }
        entry.user = user;
    }
    if (parser.isSet(QStringLiteral("date"))) {
        const QDate d = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
        if (!d.isValid()) {
            err << "Data inválida: " << parser.value(QStringLiteral("date")) << "\n";
            return 2;
        }
        entry.date = d;
        // --date alone also sets the year from that date; --year, when given, is checked and wins
        // next.
        if (!parser.isSet(QStringLiteral("year")))
            entry.year = QString::number(d.year());
    }
    if (parser.isSet(QStringLiteral("year"))) {
        const QString y = parser.value(QStringLiteral("year"));
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        // Four digits are not enough: 0999 matches the pattern but is refused because it is below
        // 1900.
        if (!fourDigits.match(y).hasMatch() || y.toInt() < 1900) {
            err << "Ano inválido: " << y << "\n";
            return 2;
        }
        entry.year = y;
    }
    // With no year from the row or the options, the year comes from the date, which by now is
    // always set.
    if (entry.year.isEmpty())
        entry.year = QString::number(entry.date.year());
    // A user must come from --user or the existing row.
    if (entry.user.isEmpty()) {
        err << "Indique o utilizador (--user).\n";
        return 2;
    }
    // The session would refuse a company the general database does not know: say so now.
    const Expected<bool> known = GeneralUserRightsGateway(general).hasCompany(entry.company);
    if (!known) {
        err << known.error() << "\n";
        return 1;
    }
    if (!*known) {
        err << SessionOpener::CompanyMissing << entry.company << "\n";
        return 2;
    }
    // The password is checked here; the row gets a single-use ticket, never the password.
    const QString typed = CliSession::readPassword(QStringLiteral("Palavra-passe de %1: ").arg(entry.user));
    if (const auto loggedIn = LauncherLogin::logIn(ctx, entry, typed); !loggedIn) {
        err << loggedIn.error() << "\n";
        return 1;
    }
    // The row as stored: the writer cuts the user to its column.
    const auto readBack = LauncherRow::read(general, entry.workstation);
    const LauncherEntry stored = readBack ? readBack->value_or(entry) : entry;
    QTextStream(stdout) << "Entrada registada: posto " << stored.workstation << ", empresa " << stored.company
                        << ", utilizador " << stored.user << ", data "
                        << stored.date.toString(QStringLiteral("dd/MM/yyyy")) << ", ano " << stored.year
                        << "\n";
    return 0;
}

// Registers the command as "login" with its help line and runLogin.
CliRegistrar reg({QStringLiteral("login"),
                  QStringLiteral("Regista a entrada deste posto (substitui o lançador)"), &runLogin});

} // namespace

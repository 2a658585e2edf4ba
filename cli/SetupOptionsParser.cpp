// Options shared by "setup" and "demo".
#include "cli/SetupOptionsParser.h"

#include "cli/CliSession.h"

namespace SetupOptionsParser {

// Declares and reads the options that "setup" and "demo" share. addOptions registers them on the
// caller's parser, and read, called after process(), turns their values into one SetupOptions or
// an error message. Only a bad --pg-port and a PostgreSQL host without --pg-user are refused;
// other values pass through as given. Where read checks isSet, an absent option keeps
// SetupOptions' own default. The PostgreSQL login is read only when --pg-host is non-empty.
void addOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("config"), QStringLiteral("Ficheiro de instalação a escrever."),
                      QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("Pasta das bases de dados SQLite."),
                      QStringLiteral("pasta")});
    parser.addOption(
        {QStringLiteral("pg-host"),
         QStringLiteral("Servidor PostgreSQL (as bases de dados ficam nele em vez de ficheiros SQLite)."),
         QStringLiteral("máquina")});
    parser.addOption({QStringLiteral("pg-port"), QStringLiteral("Porto do servidor PostgreSQL (5432)."),
                      QStringLiteral("porto")});
    parser.addOption({QStringLiteral("pg-user"), QStringLiteral("Utilizador do servidor PostgreSQL."),
                      QStringLiteral("nome")});
    parser.addOption(
        {QStringLiteral("pg-password-stdin"),
         QStringLiteral("Lê a palavra-passe do servidor PostgreSQL da entrada padrão (ou de PGPASSWORD).")});
    parser.addOption({QStringLiteral("pg-prefix"),
                      QStringLiteral("Prefixo dos nomes das bases de dados (ruvo)."),
                      QStringLiteral("prefixo")});
    parser.addOption({QStringLiteral("workstation"), QStringLiteral("Nome deste posto de trabalho."),
                      QStringLiteral("nome")});
    parser.addOption(
        {QStringLiteral("force"),
         QStringLiteral("Substitui o ficheiro de instalação e as bases de dados que já existam.")});
}

Expected<SetupOptions> read(const QCommandLineParser& parser)
{
    SetupOptions o;
    o.configPath = InstallationConfig::resolvePath(parser.value(QStringLiteral("config")));
    o.dataDir = parser.value(QStringLiteral("data-dir"));
    o.pgHost = parser.value(QStringLiteral("pg-host"));
    // When unset, pgPort keeps its default; when set, it must be an integer from 1 to 65535, so
    // "0", "65536" or "x" return the message.
    if (parser.isSet(QStringLiteral("pg-port"))) {
        bool ok = false;
        o.pgPort = parser.value(QStringLiteral("pg-port")).toInt(&ok);
        if (!ok || o.pgPort <= 0 || o.pgPort > 65535) {
            return unexpected(
                QStringLiteral("Porto inválido: %1").arg(parser.value(QStringLiteral("pg-port"))));
        }
    }
    if (parser.isSet(QStringLiteral("pg-prefix")))
        o.pgDatabasePrefix = parser.value(QStringLiteral("pg-prefix"));
    // With no host the login stays empty, and --pg-user and --pg-password-stdin are ignored.
    if (!o.pgHost.isEmpty()) {
        o.pgLogin.userName = parser.value(QStringLiteral("pg-user"));
        // The password comes from standard input when --pg-password-stdin is given, otherwise from
        // PGPASSWORD, which yields an empty string when the variable is unset.
        if (parser.isSet(QStringLiteral("pg-password-stdin")))
            o.pgLogin.password = CliSession::readPassword(QStringLiteral("Palavra-passe do servidor: "));
        else
            o.pgLogin.password = QString::fromLocal8Bit(qgetenv("PGPASSWORD"));
        // This check runs after the password is read, so a missing user name still consumes the
        // typed password before failing.
        if (o.pgLogin.userName.isEmpty()) {
            return unexpected(QStringLiteral("Indique o utilizador do servidor PostgreSQL (--pg-user)."));
        }
    }
    o.workstationName = parser.value(QStringLiteral("workstation"));
    // Only presence matters here, since --force takes no value.
    o.replace = parser.isSet(QStringLiteral("force"));
    return o;
}

} // namespace SetupOptionsParser

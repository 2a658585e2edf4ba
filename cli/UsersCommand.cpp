// "users": the application's users of a company database, as the administration program keeps them.
#include "cli/AdminCliSession.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"

#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

#include <QTextStream>

namespace {

// Runs the "users" sub-command. It checks the action word and --user before opening anything, then
// opens an administration session with AdminCliSession and works on its company database. "list"
// reads rows through UserRightsGateway and prints a fixed-width table; add, delete and passwd go
// through UserAdmin and share one error path. Passwords come only from CliSession::readPassword,
// never from the command line. usage prints the one-line summary and returns 2, the exit code for
// bad arguments.
int usage(QTextStream& err)
{
    err << "Utilização: ruvovovided-cli users list|add|delete|passwd [opções]   (--help)\n";
    return 2;
}

int runUsers(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Utilizadores da aplicação na base de dados da empresa:\n"
        "  list             lista os utilizadores\n"
        "  add --user U     abre um utilizador (data de abertura: agora)\n"
        "  delete --user U  elimina o utilizador e os seus acessos em todas as empresas\n"
        "  passwd --user U  muda a palavra-passe\n"
        "A palavra-passe é lida da entrada padrão (ou pedida num terminal), nunca da linha de comandos, e "
        "guardada em maiúsculas, cifrada."));
    parser.addHelpOption();
    AdminCliSession::addOptions(parser);
    parser.addOption(
        {QStringLiteral("user"), QStringLiteral("Código do utilizador."), QStringLiteral("código")});
    parser.addOption({QStringLiteral("name"), QStringLiteral("Nome (add)."), QStringLiteral("nome")});
    parser.addOption({QStringLiteral("title"), QStringLiteral("Título (add)."), QStringLiteral("título")});
    parser.addOption({QStringLiteral("address"), QStringLiteral("Morada (add)."), QStringLiteral("morada")});
    parser.addOption(
        {QStringLiteral("town"), QStringLiteral("Localidade (add)."), QStringLiteral("localidade")});
    parser.addOption(
        {QStringLiteral("phone"), QStringLiteral("Telefone (add)."), QStringLiteral("telefone")});
    parser.addOption({QStringLiteral("fax"), QStringLiteral("Fax (add)."), QStringLiteral("fax")});
    // The fourth value is the option's default, so parser.value gives "N" when --supervisor is
    // absent.
    parser.addOption({QStringLiteral("supervisor"),
                      QStringLiteral("Super utilizador, S ou N (add; por omissão N)."), QStringLiteral("S|N"),
                      QStringLiteral("N")});
    parser.addOption(
        {QStringLiteral("db-login"),
         QStringLiteral("Dá-lhe também o acesso à base de dados da empresa na base de dados geral "
                        "(add), sem o qual não entra no programa.")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli users")} + args);
    QTextStream out(stdout), err(stderr);
    // Exactly one positional word, the action, is expected; none or two print usage.
    QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usage(err);
    const QString action = positional.first();
    if (!QStringList{"list", "add", "delete", "passwd"}.contains(action))
        return usage(err);
    const QString user = parser.value(QStringLiteral("user"));
    // Every action except list needs a non-empty --user; the message comes from
    // UserAdmin::EmptyCode.
    if (action != QLatin1String("list") && user.isEmpty()) {
        err << UserAdmin::EmptyCode << "\n";
        return 2;
    }

    // The session is opened only after the arguments pass, so bad input never reaches the
    // database.
    const auto ctx = AdminCliSession::open(parser);
    if (!ctx) {
        err << ctx.error() << "\n";
        return 1;
    }
    QSqlDatabase company = (*ctx)->accounting();

    if (action == QLatin1String("list")) {
        const auto users = UserRightsGateway(company).users();
        if (!users) {
            err << users.error() << "\n";
            return 1;
        }
        // The header is spaced for the leftJustified widths below (15, 10, 31, 12); leftJustified
        // pads but does not cut, so a longer value shifts the rest of its row.
        out << "Utilizador      Título     Nome do Utilizador              Super Util.  Abertura\n";
        for (const RowValues& u : *users)
            out << u.value("NRO").toString().leftJustified(15) << " "
                << u.value("TITULO").toString().leftJustified(10) << " "
                << u.value("NOM").toString().leftJustified(31) << " "
                << u.value("SUPUTIL").toString().leftJustified(12) << " "
                << u.value("DATABERT").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) << "\n";
        return 0;
    }

    Expected<void> done;
    if (action == QLatin1String("add")) {
        NewUser u;
        u.code = user;
        u.name = parser.value(QStringLiteral("name"));
        u.title = parser.value(QStringLiteral("title"));
        u.address = parser.value(QStringLiteral("address"));
        u.town = parser.value(QStringLiteral("town"));
        u.phone = parser.value(QStringLiteral("phone"));
        u.fax = parser.value(QStringLiteral("fax"));
        u.supervisor = parser.value(QStringLiteral("supervisor"));
        // The flag is checked before the password prompt, so a bad value exits with 2 without
        // asking for a password.
        if (const auto refused = UserAdmin::checkSupervisorFlag(u.supervisor)) {
            err << *refused << "\n";
            return 2;
        }
        u.password = CliSession::readPassword(QStringLiteral("Palavra-passe de %1: ").arg(user));
        // The opening date is the current local time, and the hash cost is passed through from the
        // opened session.
        done = UserAdmin::add(company, u, QDateTime::currentDateTime(), (*ctx)->hashCost());
        // The database login is given only after the user is added; if that step fails, the user
        // stays added and the command still exits with 1.
        if (done && parser.isSet(QStringLiteral("db-login")))
            done = UserAdmin::giveDatabaseLogin(**ctx, user);
        if (done)
            out << "Utilizador aberto: " << user << " (empresa " << (*ctx)->company.number << ")\n";
    } else if (action == QLatin1String("delete")) {
        done = UserAdmin::remove(company, user);
        if (done)
            out << "Utilizador eliminado, com os seus acessos: " << user << "\n";
    } else {
        const QString typed =
            CliSession::readPassword(QStringLiteral("Nova palavra-passe de %1: ").arg(user));
        done = UserAdmin::changePassword(company, user, typed, (*ctx)->hashCost());
        if (done)
            out << "Palavra-passe alterada: " << user << "\n";
    }
    // Add, delete and passwd share this one failure path: the message goes to standard error and
    // the exit code is 1.
    if (!done) {
        err << done.error() << "\n";
        return 1;
    }
    return 0;
}

CliRegistrar reg({QStringLiteral("users"),
                  QStringLiteral("Utilizadores da aplicação: listar, abrir, eliminar, mudar a palavra-passe"),
                  &runUsers});

} // namespace

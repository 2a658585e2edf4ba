// "session": opens the session as the main program does and prints its context.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"

#include <QTextStream>

namespace {

// Opens a session the same way the main program does, through CliSession::open with console
// prompts, then prints the workstation, company, database, user, working date and year, and
// program and database versions. Exit code 2 means bad arguments, 1 means the session could not
// open, and 0 means the context was printed.
int runSession(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Abre a sessão deste posto (como o programa principal) e "
                                                    "mostra o seu contexto."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    // QCommandLineParser treats the first element as the program name, so this prefix makes help
    // and errors read "ruvovovided-cli session"; on --help or a parse error, process() prints and
    // ends the program.
    parser.process(QStringList{QStringLiteral("ruvovovided-cli session")} + args);
    if (refusesPositionalArguments(parser))
        return 2;

    ConsoleDialogs dialogs;
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        QTextStream(stderr) << opened.error() << "\n";
        return 1;
    }
    // ctx owns the opened context until the function returns, and s refers into it, so s must not
    // outlive ctx.
    const std::unique_ptr<AppContext> ctx = std::move(*opened);
    const SessionContext& s = ctx->session;
    QTextStream out(stdout);
    out << "Posto de trabalho : " << s.workstationName << " (tipo " << s.workstationType << ")\n"
        << "Empresa          : " << s.companyNumber << " - " << s.companyName << "\n"
        << "Base de dados    : " << s.accountingAlias << " (" << s.serverKind << ")\n"
        << "Utilizador       : " << s.userCode << "\n"
        << "Data de trabalho : " << s.workingDate.date().toString(QStringLiteral("dd/MM/yyyy")) << "\n"
        << "Ano de trabalho  : " << s.workingYear << "\n"
        << "Versão programa  : " << SessionContext::ProgramVersion << "\n"
        << "Versão base dados: " << s.databaseVersion << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("session"), QStringLiteral("Abre a sessão deste posto e mostra o contexto"),
                  &runSession});

} // namespace

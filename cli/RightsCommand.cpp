// "rights": a user's access levels in a company, as the administration program keeps them.
#include "cli/AdminCliSession.h"
#include "cli/CliCommand.h"

#include "admin/AccessLevels.h"
#include "admin/RightsCopy.h"
#include "admin/UserAdmin.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

#include <QTextStream>

namespace {

int usage(QTextStream& err)
{
    // Printed for a missing or unknown action; always returns the usage exit code 2.
    err << "Utilização: ruvovovided-cli rights grant|revoke|show --user U [--program P --right R] "
           "(--help)\n";
    return 2;
}

int runRights(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Níveis de acesso de um utilizador na empresa:\n"
                       "  show --user U                          mostra os acessos por programa\n"
                       "  grant --user U --program P --right R   dá os direitos R (separados por vírgulas)\n"
                       "  revoke --user U --program P --right R  retira-os\n"
                       "Direitos: %1. As linhas que faltam ao utilizador na empresa são criadas com os "
                       "valores por omissão; os acessos concedidos são copiados para a base de dados geral.")
            .arg(UserRightsGateway::rightColumns().join(QStringLiteral(", ")).toLower()));
    parser.addHelpOption();
    AdminCliSession::addOptions(parser);
    parser.addOption(
        {QStringLiteral("user"), QStringLiteral("Código do utilizador."), QStringLiteral("código")});
    parser.addOption({QStringLiteral("program"),
                      QStringLiteral("Programa, como guardado (ex.: \"Taxas\", \"33.6\")."),
                      QStringLiteral("programa")});
    parser.addOption({QStringLiteral("right"),
                      QStringLiteral("Direitos, separados por vírgulas (ex.: aceder,imprimir)."),
                      QStringLiteral("direitos")});
    // The command name is prepended where the parser expects the program name; --help and parse
    // errors end the program inside process.
    parser.process(QStringList{QStringLiteral("ruvovovided-cli rights")} + args);
    QTextStream out(stdout), err(stderr);
    const QStringList positional = parser.positionalArguments();
    // Exactly one action, matched case-sensitively against the three names.
    if (positional.size() != 1 || !QStringList{"grant", "revoke", "show"}.contains(positional.first()))
        return usage(err);
    const QString action = positional.first();
    const QString user = parser.value(QStringLiteral("user"));
    // Checked for every action, show included.
    if (user.isEmpty()) {
        err << UserAdmin::EmptyCode << "\n";
        return 2;
    }
    const QString program = parser.value(QStringLiteral("program"));
    // Empty pieces are dropped, so "aceder,,imprimir" gives two rights; each is trimmed when set,
    // so "aceder, imprimir" works as well.
    const QStringList rights =
        parser.value(QStringLiteral("right")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // grant and revoke need both a program and at least one right; show ignores them.
    if (action != QLatin1String("show") && (program.isEmpty() || rights.isEmpty())) {
        err << "Indique o programa (--program) e os direitos (--right).\n";
        return 2;
    }

    // Opened only after the arguments pass, so a usage error never connects.
    const auto ctx = AdminCliSession::open(parser);
    if (!ctx) {
        err << ctx.error() << "\n";
        return 1;
    }
    QSqlDatabase company = (*ctx)->accounting();
    const int companyNumber = (*ctx)->company.number;

    if (action != QLatin1String("show")) {
        // Rights are set one at a time; a failure returns 1, and rights set in earlier passes are
        // not undone here.
        for (const QString& right : rights) {
            // The last argument is true for grant and false for revoke.
            if (Expected<void> set = AccessLevels::setRight(
                    company, companyNumber, user, program, right.trimmed(), action == QLatin1String("grant"));
                !set) {
                err << set.error() << "\n";
                return 1;
            }
        }
        // What the administration program does when it closes.
        if (const Expected<int> copied = RightsCopy::copyGranted(company, (*ctx)->general()); !copied) {
            err << copied.error() << "\n";
            return 1;
        }
    }

    // Read after any change, so grant and revoke also end by showing the resulting rows.
    const auto rows = AccessLevels::rightsOf(company, companyNumber, user);
    if (!rows) {
        err << rows.error() << "\n";
        return 1;
    }
    // No rows is not an error: exit 0 with a note naming the user and company.
    if (rows->empty()) {
        out << "Sem acessos: " << user << " (empresa " << companyNumber << ")\n";
        return 0;
    }
    out << "Utilizador " << user << ", empresa " << companyNumber << "\n";
    // Columns padded to their width; a line ends at its last letter.
    auto line = [&out](QString text) {
        // Removes the padding that leftJustified leaves after the last column, so a row ending in
        // a short value has no trailing blanks.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        out << text << "\n";
    };
    // Fixed widths of 24 and 26 for chapter and program and 8 for each right; captions are cut to
    // 8, while row values longer than their width are not cut and push the following columns
    // right.
    QString heading =
        QStringLiteral("Capítulo").leftJustified(24) + " " + QStringLiteral("Programa").leftJustified(26);
    // Columns follow the order of rightColumns(), the same order each row uses below.
    for (const QString& r : UserRightsGateway::rightColumns())
        heading += " " + AccessLevels::caption(r).left(8).leftJustified(8);
    line(heading);
    for (const RowValues& r : *rows) {
        QString text = r.value("CAPITULO").toString().leftJustified(24) + " " +
                       r.value("PROGRAMA").toString().leftJustified(26);
        for (const QString& c : UserRightsGateway::rightColumns())
            text += " " + r.value(c).toString().leftJustified(8);
        line(text);
    }
    return 0;
}

// Registers the command's name, its summary line and its entry point.
CliRegistrar reg({QStringLiteral("rights"),
                  QStringLiteral("Níveis de acesso de um utilizador numa empresa: mostrar, dar, retirar"),
                  &runRights});

} // namespace

// "list": the asset listing's three reports over a selection of assets, written to a file on the session of
// this workstation with its access rights, as the listing window prints them.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"
#include "cli/CriteriaOptions.h"
#include "cli/ReportOutput.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "SrcRirivoderov/listings/ListingPrint.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The keys come in the order AssetListing::all() gives, and the help of the positional argument
// shows them.
QStringList reportKeys()
{
    QStringList keys;
    for (ListingReport r : AssetListing::all())
        keys << AssetListing::key(r);
    return keys;
}

// Checks every usage option first (exit 2), then opens the session and checks the print right and
// the parameters (exit 1), sets the window's defaults and the criteria, and lays out and writes
// the report.
int runList(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Listagem de Bens sobre os bens seleccionados pelos critérios, gravada na sessão deste posto: "
        "complete (Listagem Completa, uma página por bem), account (Listagem Simples com Quebra por Conta) "
        "ou costcentre (Listagem Simples com Quebra por C.Custo).\n"
        "PNG e SVG gravam uma imagem por página (ficheiro-1.png, ficheiro-2.png, ... quando há várias).\n"
        "Saída: 0 gravado; 1 erro ou sem acesso; 2 utilização errada."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("listagem"), reportKeys().join(QStringLiteral(" | ")));
    parser.addOption(
        {QStringLiteral("format"),
         QStringLiteral("pdf, png, svg, txt, html, xml, csv, xlsx ou rtf (pela extensão de --out "
                        "quando omitido)."),
         QStringLiteral("formato")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Ficheiro a gravar."), QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("preview"), QStringLiteral("Pré-visualização no ecrã (programa principal).")});
    parser.addOption({QStringLiteral("order"),
                      QStringLiteral("numeric (Ordem Númerica, por omissão) ou alpha (Ordem Alfabética)."),
                      QStringLiteral("ordem")});
    parser.addOption({QStringLiteral("photo"),
                      QStringLiteral("complete: imprime a fotografia de cada bem (Imprime Fotografia?).")});
    CriteriaOptions::add(parser, SelectionVariant::Listing);
    parser.process(QStringList{QStringLiteral("ruvovovided-cli list")} + args);
    QTextStream out(stdout), err(stderr);

    const QStringList positional = parser.positionalArguments();
    // Anything but exactly one positional, or a key byKey does not know, leaves report empty and
    // ends with 2.
    const std::optional<ListingReport> report =
        positional.size() == 1 ? AssetListing::byKey(positional.first()) : std::nullopt;
    if (!report) {
        err << "Indique a listagem: complete, account ou costcentre.\n";
        return 2;
    }
    // Preview is always refused here; ReportOutput gives the message.
    if (parser.isSet(QStringLiteral("preview"))) {
        err << ReportOutput::previewRefusal(QStringLiteral("a listagem")) << "\n";
        return 2;
    }
    // --photo is refused for the account and cost-centre listings rather than ignored.
    if (parser.isSet(QStringLiteral("photo")) && *report != ListingReport::Complete) {
        err << "--photo só se aplica à listagem completa (complete).\n";
        return 2;
    }
    // Order and output target are checked before the session opens, so a usage error never touches
    // the databases.
    const Expected<std::optional<SelectionOrder>> order = ReportOutput::order(parser, false);
    if (!order) {
        err << order.error() << "\n";
        return 2;
    }
    const Expected<ReportOutput::Target> target = ReportOutput::target(parser);
    if (!target) {
        err << target.error() << "\n";
        return 2;
    }

    ConsoleDialogs dialogs;
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    const std::unique_ptr<AppContext> ctx = std::move(*opened);
    // The print right on the listing window is checked the same way the window checks it.
    if (const Expected<void> allowed =
            ReportOutput::checkPrintRight(*ctx, AssetListing::Window, AssetListing::Caption);
        !allowed) {
        err << allowed.error() << "\n";
        return 1;
    }
    // The window's first activation finds the general parameters or lists nothing.
    if (const Expected<void> parameters = ListingPrint::checkParameters(ctx->accounting()); !parameters) {
        err << parameters.error() << "\n";
        return 1;
    }

    // The window's defaults, then each option as the user would have set it.
    ListingOptions options = ListingOptions::forReport(*report, ctx->session);
    if (*order)
        options.order = **order;
    // The photograph is false unless --photo was given, and that is allowed only for the complete
    // listing.
    options.photograph = parser.isSet(QStringLiteral("photo"));
    AssetSelection selection(AssetSelection::Variant::Listing);
    // Session defaults are applied first, so apply() overrides only the criteria that were given;
    // a criterion error is a usage error, exit 2.
    selection.applyDefaults(ctx->session);
    if (const Expected<void> criteria = CriteriaOptions::apply(parser, selection); !criteria) {
        err << criteria.error() << "\n";
        return 2;
    }
    options.criteria = selection.criteria();

    const Expected<LaidOutReport> laidOut = ListingPrint::print(*ctx, options);
    if (!laidOut) {
        err << laidOut.error() << "\n";
        return 1;
    }
    // ReportOutput::write's return value becomes the command's exit code.
    return ReportOutput::write(*laidOut, *target, out, err);
}

CliRegistrar reg({QStringLiteral("list"),
                  QStringLiteral("Grava a Listagem de Bens (completa, por conta ou por "
                                 "centro de custo) num ficheiro"),
                  &runList});

} // namespace

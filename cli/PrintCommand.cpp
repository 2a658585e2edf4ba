// "print": the catalogue's reference-table reports written to a file, on the session of this workstation.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"
#include "cli/ReportOutput.h"

#include "SrcRirivoderov/reports/ReportCatalogue.h"

#include <QTextStream>

namespace {

// A command that writes one of the catalogue's entries of a kind to a file. The entries it offers come from
// the catalogue; its texts say what those entries are.
struct PrintCommand
{
    ReportKind kind;
    const char* purpose;        // the help's first line, before ", na sessão deste posto."
    const char* listCaption;    // the help's list of entries, e.g. "Relatórios"
    const char* argument;       // the positional argument's name
    const char* askFor;         // the start of the message when no entry (or an unknown one) is named
    const char* nothingToPrint; // the message when the entry has no rows (exit code 3)
    const char* exitNothing;    // how the help's exit codes name code 3
};

const PrintCommand Print{ReportKind::ReferenceTable,
                         "Imprime um relatório das tabelas para um ficheiro",
                         "Relatórios",
                         "relatório",
                         "Indique um relatório",
                         "A tabela está vazia: não há nada para imprimir.",
                         "tabela vazia, nada a imprimir"};

// "a, b ou c".
QString orList(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") + items.last();
}

QStringList keysOf(const PrintCommand& command)
{
    QStringList keys;
    for (const CatalogueEntry* e : ReportCatalogue::ofKind(command.kind))
        keys << e->key;
    return keys;
}

// The command list's line: "Imprime taxas, códigos oficiais, sucursais ou normativos para um ficheiro".
QString summaryOf(const PrintCommand& command)
{
    QStringList subjects;
    for (const CatalogueEntry* e : ReportCatalogue::ofKind(command.kind))
        subjects << e->subject;
    return QStringLiteral("Imprime ") + orList(subjects) + QStringLiteral(" para um ficheiro");
}

// The entry of the kind named by the one positional argument (any case), or nullptr.
const CatalogueEntry* entryNamed(const PrintCommand& command, const QStringList& names)
{
    if (names.size() != 1)
        return nullptr;
    const CatalogueEntry* e = ReportCatalogue::byKey(names.first().toLower());
    return e && e->kind == command.kind ? e : nullptr;
}

int runPrintOf(const PrintCommand& command, const QString& name, const QStringList& args)
{
    const QStringList keys = keysOf(command);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString::fromUtf8(command.purpose) + QStringLiteral(", na sessão deste posto.\n") +
        QString::fromUtf8(command.listCaption) + QStringLiteral(": ") + keys.join(QStringLiteral(", ")) +
        QStringLiteral(
            ".\n"
            "PNG e SVG gravam uma imagem por página (ficheiro-1.png, ficheiro-2.png, ... quando há "
            "várias).\n"
            "Saída: 0 gravado; 1 erro; 2 utilização errada; 3 ") +
        QString::fromUtf8(command.exitNothing) + QStringLiteral("."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QString::fromUtf8(command.argument), keys.join(QStringLiteral(" | ")));
    parser.addOption(
        {QStringLiteral("format"),
         QStringLiteral("pdf, png, svg, txt, html, xml, csv, xlsx ou rtf (pela extensão de --out "
                        "quando omitido)."),
         QStringLiteral("formato")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Ficheiro a gravar."), QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("preview"), QStringLiteral("Pré-visualização no ecrã (programa principal).")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli ") + name} + args);
    QTextStream out(stdout), err(stderr);

    const CatalogueEntry* entry = entryNamed(command, parser.positionalArguments());
    if (!entry) {
        err << QString::fromUtf8(command.askFor) << ": " << orList(keys) << ".\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("preview"))) {
        err << ReportOutput::previewRefusal(QStringLiteral("o relatório")) << "\n";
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
    const Expected<LaidOutReport> report = entry->build(*ctx);
    if (!report) {
        err << report.error() << "\n";
        return 1;
    }
    if (report->pageCount() == 0) {
        err << QString::fromUtf8(command.nothingToPrint) << "\n";
        return 3;
    }
    return ReportOutput::write(*report, *target, out, err);
}

int runPrint(const QStringList& args)
{
    return runPrintOf(Print, QStringLiteral("print"), args);
}

CliRegistrar reg({QStringLiteral("print"), summaryOf(Print), &runPrint});

} // namespace

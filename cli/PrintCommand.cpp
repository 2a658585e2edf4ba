// "print": the reference-table reports written to a file, on the session of this workstation.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"

#include "platform/report/ReportExport.h"
#include "SrcRirivoderov/tables/IMBPR002.h"
#include "SrcRirivoderov/tables/IMBPR003.h"
#include "SrcRirivoderov/tables/IMBPR004.h"
#include "SrcRirivoderov/tables/IMBPR005.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// The reports this command prints, by the name typed after "print".
const ReferenceTableReport* reportNamed(const QString& name)
{
    if (name == QLatin1String("taxas"))
        return &TIMBFPR002::definition();
    if (name == QLatin1String("codofic"))
        return &TIMBFPR003::definition();
    if (name == QLatin1String("sucursais"))
        return &TIMBFPR004::definition();
    if (name == QLatin1String("normativos"))
        return &TIMBFPR005::definition();
    return nullptr;
}

int runPrint(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imprime um relatório das tabelas para um ficheiro, na sessão deste posto.\n"
        "Relatórios: taxas, codofic, sucursais, normativos.\n"
        "PNG e SVG gravam uma imagem por página (ficheiro-1.png, ficheiro-2.png, ... quando há várias).\n"
        "Saída: 0 gravado; 1 erro; 2 utilização errada; 3 tabela vazia, nada a imprimir."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("relatório"),
                                 QStringLiteral("taxas | codofic | sucursais | normativos"));
    parser.addOption(
        {QStringLiteral("format"),
         QStringLiteral("pdf, png, svg, txt, html, xml, csv, xlsx ou rtf (pela extensão de --out "
                        "quando omitido)."),
         QStringLiteral("formato")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Ficheiro a gravar."), QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("preview"), QStringLiteral("Pré-visualização no ecrã (programa principal).")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli print")} + args);
    QTextStream out(stdout), err(stderr);

    const QStringList names = parser.positionalArguments();
    const ReferenceTableReport* def = names.size() == 1 ? reportNamed(names.first().toLower()) : nullptr;
    if (!def) {
        err << "Indique um relatório: taxas, codofic, sucursais ou normativos.\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("preview"))) {
        // This tool never links the widgets: the preview window belongs to the main program.
        err << "A pré-visualização não está disponível no ruvovovided-cli: use o botão Imprimir do programa "
               "principal, ou grave o relatório com --format e --out.\n";
        return 2;
    }
    const QString path = parser.value(QStringLiteral("out"));
    if (path.isEmpty()) {
        err << "Indique o ficheiro a gravar com --out.\n";
        return 2;
    }
    const QString key = parser.isSet(QStringLiteral("format")) ? parser.value(QStringLiteral("format"))
                                                               : QFileInfo(path).suffix();
    const std::optional<ExportFormat> format = ReportExport::fromKey(key);
    if (!format) {
        err << "Formato desconhecido: " << key << " (pdf, png, svg, txt, html, xml, csv, xlsx, rtf).\n";
        return 2;
    }

    ConsoleDialogs dialogs;
    QString error;
    const auto ctx = CliSession::open(parser, &dialogs, &error);
    if (!ctx) {
        err << error << "\n";
        return 1;
    }
    const LaidOutReport report = def->print(*ctx, &error);
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    if (report.pageCount() == 0) {
        err << "A tabela está vazia: não há nada para imprimir.\n";
        return 3;
    }
    const Expected<QStringList> files = ReportExport::write(report, *format, path);
    if (!files) {
        err << files.error() << "\n";
        return 1;
    }
    for (const QString& f : *files)
        out << f << "\n";
    return 0;
}

CliRegistrar reg({QStringLiteral("print"),
                  QStringLiteral("Imprime taxas, códigos oficiais, sucursais ou normativos para um ficheiro"),
                  &runPrint});

} // namespace

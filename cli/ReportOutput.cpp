// The report commands' shared output options and checks.
#include "cli/ReportOutput.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/report/LaidOutReport.h"

#include <QFileInfo>
#include <QTextStream>

namespace ReportOutput {

QString previewRefusal(const QString& what)
{
    // what is inserted at %1, naming what the user can save with --format and --out instead of
    // previewing.
    return QStringLiteral(
               "A pré-visualização não está disponível no ruvovovided-cli: use o botão Imprimir do "
               "programa principal, ou grave %1 com --format e --out.")
        .arg(what);
}

Expected<ExportFormat> format(const QCommandLineParser& parser, const QString& path)
{
    // --format takes precedence; without it the suffix of path decides, e.g. --out mapa.xlsx gives
    // the key "xlsx".
    const QString key = parser.isSet(QStringLiteral("format")) ? parser.value(QStringLiteral("format"))
                                                               : QFileInfo(path).suffix();
    const std::optional<ExportFormat> f = ReportExport::fromKey(key);
    // The message repeats the key given and lists the accepted formats.
    if (!f)
        return unexpected(
            QStringLiteral("Formato desconhecido: %1 (pdf, png, svg, txt, html, xml, csv, xlsx, rtf).")
                .arg(key));
    return *f;
}

Expected<Target> target(const QCommandLineParser& parser)
{
    const QString path = parser.value(QStringLiteral("out"));
    // An empty --out fails before any format is looked at.
    if (path.isEmpty())
        return unexpected(QStringLiteral("Indique o ficheiro a gravar com --out."));
    const Expected<ExportFormat> f = format(parser, path);
    if (!f)
        return unexpected(f.error());
    return Target{path, *f};
}

Expected<std::optional<SelectionOrder>> order(const QCommandLineParser& parser, bool officialCode)
{
    // Not set is success with an empty optional, which callers read as keeping the default; only a
    // value that is given and unknown is an error.
    if (!parser.isSet(QStringLiteral("order")))
        return std::optional<SelectionOrder>();
    const QString o = parser.value(QStringLiteral("order"));
    if (o == QLatin1String("numeric"))
        return std::optional<SelectionOrder>(SelectionOrder::Numeric);
    if (o == QLatin1String("alpha"))
        return std::optional<SelectionOrder>(SelectionOrder::Alphabetic);
    // official is accepted only when the caller says the report has it; otherwise it falls to the
    // error, whose list of choices also follows officialCode.
    if (officialCode && o == QLatin1String("official"))
        return std::optional<SelectionOrder>(SelectionOrder::OfficialCode);
    return unexpected(QStringLiteral("Ordem desconhecida: %1 (%2).")
                          .arg(o, officialCode ? QStringLiteral("numeric, alpha ou official")
                                               : QStringLiteral("numeric ou alpha")));
}

Expected<void> checkPrintRight(const AppContext& ctx, const QString& window, const QString& caption)
{
    const AccessRights rights = AccessRights::fromDataSet(ctx.modules->empresas.APLICACAODET, ctx.session);
    const FormRights r = rights.formRights(window);
    // Refused when the window's rights say terminate, or lack either access or print.
    if (r.terminate || !r.aceder || !r.imprimir)
        return unexpected(QStringLiteral("O utilizador %1 não tem acesso a \"%2\" nesta empresa.")
                              .arg(ctx.session.userCode, caption));
    return {};
}

int write(const LaidOutReport& report, const Target& target, QTextStream& out, QTextStream& err)
{
    // One report may give several files; each path returned is printed on its own line on out,
    // while a failure prints only the error and gives exit code 1.
    const Expected<QStringList> files = ReportExport::write(report, target.format, target.path);
    if (!files) {
        err << files.error() << "\n";
        return 1;
    }
    for (const QString& f : *files)
        out << f << "\n";
    return 0;
}

} // namespace ReportOutput

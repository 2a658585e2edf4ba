// The output formats of a laid-out report.
#include "platform/report/ReportExport.h"

#include "platform/report/CsvExporter.h"
#include "platform/report/HtmlExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/PngExporter.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/SvgExporter.h"
#include "platform/report/TextExporter.h"
#include "platform/report/XlsxExporter.h"
#include "platform/report/XmlExporter.h"

#include <QFileInfo>

QList<ExportFormat> ReportExport::all()
{
    // fromKey tries the canonical keys in this same order.
    return {ExportFormat::Pdf, ExportFormat::Png, ExportFormat::Svg,  ExportFormat::Text, ExportFormat::Html,
            ExportFormat::Xml, ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Rtf};
}

QString ReportExport::key(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Svg:
        return QStringLiteral("svg");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    }
    // Reached only for a value outside the enumerators, which gets an empty key.
    return {};
}

ExportFormat ReportExport::formatForSave(QString* path, ExportFormat chosen)
{
    // QFileInfo::suffix takes the text after the last dot, and fromKey ignores case and accepts
    // the aliases. "out.HTM" gives Html and leaves the path unchanged. With Pdf chosen, "report"
    // becomes "report.pdf" and "report.tar" becomes "report.tar.pdf".
    if (const std::optional<ExportFormat> named = fromKey(QFileInfo(*path).suffix()))
        return *named;
    *path += QLatin1Char('.') + suffix(chosen);
    return chosen;
}

std::optional<ExportFormat> ReportExport::fromKey(const QString& key)
{
    // Canonical keys are matched first, then the two aliases, so each alias maps to the same
    // format as its canonical key.
    const QString k = key.trimmed().toLower();
    for (ExportFormat f : all())
        if (ReportExport::key(f) == k)
            return f;
    if (k == QLatin1String("text"))
        return ExportFormat::Text;
    if (k == QLatin1String("htm"))
        return ExportFormat::Html;
    return std::nullopt;
}

QString ReportExport::suffix(ExportFormat f)
{
    // Every format's file extension is its command-line key.
    return key(f);
}

QString ReportExport::filter(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Pdf:
        return QStringLiteral("Documento PDF (*.pdf)");
    case ExportFormat::Png:
        return QStringLiteral("Imagens PNG, uma por página (*.png)");
    case ExportFormat::Svg:
        return QStringLiteral("Desenhos SVG, um por página (*.svg)");
    case ExportFormat::Text:
        return QStringLiteral("Texto simples (*.txt)");
    case ExportFormat::Html:
        return QStringLiteral("Página HTML (*.html)");
    case ExportFormat::Xml:
        return QStringLiteral("Dados XML (*.xml)");
    case ExportFormat::Csv:
        return QStringLiteral("Valores separados (*.csv)");
    case ExportFormat::Xlsx:
        return QStringLiteral("Folha de cálculo (*.xlsx)");
    case ExportFormat::Rtf:
        return QStringLiteral("Texto formatado RTF (*.rtf)");
    }
    return {};
}

Expected<QStringList> ReportExport::write(const LaidOutReport& report, ExportFormat f, const QString& path)
{
    // Checked before any exporter runs, so an empty report creates no file.
    if (report.pageCount() == 0)
        return unexpected(QStringLiteral("O relatório não tem páginas para gravar."));
    // The single-file formats fill this, then share the error handling and the one-name result
    // below.
    Expected<void> written;
    switch (f) {
    case ExportFormat::Pdf:
        written = PdfExporter::write(report, path);
        break;
    case ExportFormat::Png:
        // PNG and SVG return their own list of per-page files; PNG is always drawn at 150 dpi.
        return PngExporter::write(report, path, 150.0);
    case ExportFormat::Svg:
        return SvgExporter::write(report, path);
    case ExportFormat::Text:
        written = TextExporter::write(report, path);
        break;
    case ExportFormat::Html:
        written = HtmlExporter::write(report, path);
        break;
    case ExportFormat::Xml:
        written = XmlExporter::write(report, path);
        break;
    case ExportFormat::Csv:
        written = CsvExporter::write(report, path);
        break;
    case ExportFormat::Xlsx:
        written = XlsxExporter::write(report, path);
        break;
    case ExportFormat::Rtf:
        written = RtfExporter::write(report, path);
        break;
    }
    // The exporter's message passes through unchanged. On success the list holds just the given
    // path.
    if (!written)
        return unexpected(written.error());
    return QStringList{path};
}

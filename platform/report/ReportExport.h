// The output formats of a laid-out report and one entry point that writes any of them.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class ExportFormat
{
    Pdf,
    Png,
    Svg,
    Text,
    Html,
    Xml,
    Csv,
    Xlsx,
    Rtf
};

class ReportExport
{
public:
    static QList<ExportFormat> all();
    // Command-line key: pdf, png, svg, txt, html, xml, csv, xlsx, rtf.
    static QString key(ExportFormat f);
    static std::optional<ExportFormat> fromKey(const QString& key);
    static QString suffix(ExportFormat f);
    // File-dialog filter in Portuguese, e.g. "Documento PDF (*.pdf)".
    static QString filter(ExportFormat f);
    // A "save as" of the file *path with the format chosen in the dialog: an extension that names a format
    // decides it (as on the command line); otherwise the chosen format is written and its extension added.
    static ExportFormat formatForSave(QString* path, ExportFormat chosen);

    // Writes report to path and gives the files written; PNG and SVG write one file per page (see
    // PageFileNames). A report without pages is refused with a message.
    static Expected<QStringList> write(const LaidOutReport& report, ExportFormat f, const QString& path);
};

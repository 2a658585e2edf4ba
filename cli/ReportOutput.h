// What the commands that write reports share: the file and format asked for, the print right of the report's
// window, the order option, and the writing with the files named on standard output.
#pragma once

#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "platform/base/Expected.h"
#include "platform/report/ReportExport.h"

#include <QCommandLineParser>
#include <QString>
#include <optional>

class AppContext;
class LaidOutReport;
class QTextStream;

namespace ReportOutput {

// The refusal of --preview: this tool never links the widgets, the preview belongs to the main program.
// what names what is saved instead ("o relatório", "a listagem").
QString previewRefusal(const QString& what);

// The format asked for by --format, or by the extension of path.
Expected<ExportFormat> format(const QCommandLineParser& parser, const QString& path);
// --out (required) and its format.
struct Target
{
    QString path;
    ExportFormat format;
};
Expected<Target> target(const QCommandLineParser& parser);

// The order asked for by --order: numeric, alpha and, where the report has it, official; none when not given.
Expected<std::optional<SelectionOrder>> order(const QCommandLineParser& parser, bool officialCode);

// The user's access and print rights on the report's window; fails naming the caption.
Expected<void> checkPrintRight(const AppContext& ctx, const QString& window, const QString& caption);

// Writes the report to the target, naming each file written on out; the command's exit code.
int write(const LaidOutReport& report, const Target& target, QTextStream& out, QTextStream& err);

} // namespace ReportOutput

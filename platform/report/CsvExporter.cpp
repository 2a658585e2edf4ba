// Writes a laid-out report as CSV.
#include "platform/report/CsvExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"

#include <QLocale>

namespace {

QString quoted(const QString& s, QChar separator)
{
    // A field is quoted only when it holds the separator, a double quote or a line break; inner
    // quotes are doubled, so a"b becomes "a""b".
    if (!s.contains(separator) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString CsvExporter::toCsv(const LaidOutReport& report)
{
    const QLocale locale(report.localeName);
    const QString point = locale.decimalPoint();
    // The separator follows the report's locale: a comma decimal point gives ';', any other point
    // gives ','.
    const QChar separator = point == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
    const ExportGrid grid(report);
    QString out;
    // Quotes each field in place, joins them with the separator and ends the row with CRLF.
    auto endRow = [&](QStringList& row) {
        for (QString& s : row)
            s = quoted(s, separator);
        out += row.join(separator);
        out += QLatin1String("\r\n");
    };
    // The first column, headed Tipo, carries each row's label from rowLabel.
    QStringList header{QStringLiteral("Tipo")};
    header += grid.captions();
    endRow(header);
    for (const LaidOutPage& page : report.pages) {
        for (const PlacedBand& b : page.bands) {
            if (!ExportGrid::isDataRow(b.kind))
                continue;
            QStringList row{ExportGrid::rowLabel(b.kind)};
            for (const ExportGrid::Cell& c : grid.cells(page, b)) {
                if (c.hasNumber) {
                    QString n = QString::number(c.number, 'g', QLocale::FloatingPointShortest);
                    // When the shortest form uses an exponent, two fixed decimals are written
                    // instead, so a value shown as 1e-05 becomes 0.00.
                    if (n.contains(QLatin1Char('e')) || n.contains(QLatin1Char('E')))
                        n = QString::number(c.number, 'f', 2);
                    // Only the point is swapped, with no grouping added: 1234.5 becomes 1234,5
                    // under a comma locale.
                    n.replace(QLatin1Char('.'), point);
                    row << n;
                } else {
                    row << c.text;
                }
            }
            endRow(row);
        }
    }
    return out;
}

Expected<void> CsvExporter::write(const LaidOutReport& report, const QString& path)
{
    // A byte-order mark lets spreadsheets read the file as UTF-8.
    return ExportFile::save(path, QByteArray("\xEF\xBB\xBF") + toCsv(report).toUtf8());
}

// Writes a laid-out report as an XLSX workbook through libxlsxwriter.
#include "platform/report/XlsxExporter.h"

#include "platform/report/ExportGrid.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <xlsxwriter.h>

namespace {

// The spreadsheet number format matching how the amount was printed: its decimals and grouping.
QByteArray numberFormatFor(const QString& printed, const QLocale& locale)
{
    // The decimals are the digits right after the last locale decimal point; e.g. with ',' as
    // point and '.' as group, "1.234,50" gives 2 decimals and grouping, so "#,##0.00", while
    // "12,5" gives "0.0".
    const int point = printed.lastIndexOf(locale.decimalPoint());
    int decimals = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < printed.size() && printed.at(i).isDigit(); ++i)
            ++decimals;
    // A printed currency symbol also counts as grouped, so amounts below a thousand still get
    // "#,##0".
    const bool grouped =
        printed.contains(locale.groupSeparator()) || printed.contains(locale.currencySymbol());
    // The format code is written with ',' for grouping and '.' for the point, whatever the
    // report's locale.
    QByteArray f = grouped ? QByteArray("#,##0") : QByteArray("0");
    if (decimals > 0)
        f += '.' + QByteArray(decimals, '0');
    return f;
}

} // namespace

Expected<void> XlsxExporter::write(const LaidOutReport& report, const QString& path)
{
    auto fail = [&](const QString& why) {
        return unexpected(QStringLiteral("Não foi possível escrever o ficheiro %1 (%2)").arg(path, why));
    };
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        return fail(QStringLiteral("livro"));
    // title stays alive to the end of the function, past workbook_close, because props.title
    // points into its bytes.
    QByteArray title = report.title.toUtf8();
    lxw_doc_properties props{};
    props.title = title.data();
    workbook_set_properties(wb, &props);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatório");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    // Formats by (number format, bold); libxlsxwriter keeps them until the workbook closes.
    QHash<QByteArray, lxw_format*> formats;
    auto formatFor = [&](const QByteArray& numFormat, bool isBold) {
        // The key is the number format plus "|b" or "|", e.g. "#,##0.00|b", so each distinct pair
        // adds one workbook format and later cells reuse it.
        const QByteArray key = numFormat + (isBold ? "|b" : "|");
        auto it = formats.find(key);
        if (it != formats.end())
            return it.value();
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, numFormat.constData());
        if (isBold)
            format_set_bold(f);
        formats.insert(key, f);
        return f;
    };

    const QLocale locale(report.localeName);
    const ExportGrid grid(report);
    const QStringList captions = grid.captions();
    // Row 0 holds the headers: column 0 is the row kind and captions start at column 1; data rows
    // follow from row 1.
    lxw_row_t row = 0;
    worksheet_write_string(ws, row, 0, "Tipo", bold);
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(ws, row, lxw_col_t(c + 1), captions.at(c).toUtf8().constData(), bold);
    // One width per column, starting at 8 characters.
    std::vector<int> widths(size_t(captions.size()) + 1, 8);
    for (const LaidOutPage& page : report.pages) {
        for (const PlacedBand& b : page.bands) {
            if (!ExportGrid::isDataRow(b.kind))
                continue;
            ++row;
            // Rows other than detail and sub-detail lines are bold throughout, their label in
            // column 0 included.
            const bool rowBold = b.kind != BandKind::Detail && b.kind != BandKind::SubDetail;
            worksheet_write_string(ws, row, 0, ExportGrid::rowLabel(b.kind).toUtf8().constData(),
                                   rowBold ? bold : nullptr);
            const std::vector<ExportGrid::Cell> cells = grid.cells(page, b);
            for (size_t c = 0; c < cells.size(); ++c) {
                const ExportGrid::Cell& cell = cells[c];
                const lxw_col_t col = lxw_col_t(c + 1);
                // Numbers are written as numbers so the sheet can compute with them, formatted to
                // match their printed text; an empty text leaves the cell blank.
                if (cell.hasNumber) {
                    worksheet_write_number(
                        ws, row, col, cell.number,
                        formatFor(numberFormatFor(cell.text, locale), rowBold || cell.bold));
                } else if (!cell.text.isEmpty()) {
                    worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(),
                                           rowBold || cell.bold ? bold : nullptr);
                }
                // A column grows to its longest text plus 2, capped at 60; a 70-character text
                // gives 60.
                widths[c + 1] = std::max(widths[c + 1], std::min(60, int(cell.text.size()) + 2));
            }
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Keeps the header row in view while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    // Nothing reaches the disk before workbook_close; its error text becomes the failure reason.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(err)));
    return {};
}

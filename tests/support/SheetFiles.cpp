// Sheets written as real spreadsheet files, for tests that read them back through the readers.
#include "tests/support/SheetFiles.h"

#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

// Quotes a field only when it holds ';', '"' or a newline, doubling the inner quotes: a"b becomes
// "a""b". An empty cell gives an empty field with no quotes.
QString csvField(const SheetCell& c)
{
    QString t;
    switch (c.kind) {
    case SheetCell::Kind::Empty:
        return QString();
    case SheetCell::Kind::Date:
        t = c.date.toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case SheetCell::Kind::Number:
    case SheetCell::Kind::Boolean:
        // A cell's own text wins over its number; without text, 2.5 is written as "2.5" (up to 15
        // significant digits), and a boolean as 1 or 0.
        t = c.text.isEmpty() ? QString::number(c.number, 'g', 15) : c.text;
        break;
    case SheetCell::Kind::Text:
        t = c.text;
        break;
    }
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')))
        t = QLatin1Char('"') + t.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return t;
}

bool writeCsv(const QString& path, const Sheet& sheet)
{
    QByteArray bytes;
    int line = 1;
    for (const SheetRow& row : sheet.rows) {
        for (; line < row.line; ++line)
            bytes += "\r\n";
        QStringList fields;
        for (const SheetCell& c : row.cells)
            fields << csvField(c);
        bytes += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
        ++line;
    }
    return writeBytes(path, bytes);
}

bool writeXlsx(const QString& path, const Sheet& sheet)
{
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    // One date format is shared by every date cell; it is created before any cell is written.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    bool ok = ws != nullptr;
    for (const SheetRow& row : sheet.rows) {
        const auto r = lxw_row_t(row.line - 1);
        // Stops writing cells after the first error, but the workbook is still closed so the file
        // is finished and released.
        for (int col = 0; col < row.cells.size() && ok; ++col) {
            const SheetCell& c = row.cells.at(col);
            const auto k = lxw_col_t(col);
            lxw_error e = LXW_NO_ERROR;
            switch (c.kind) {
            case SheetCell::Kind::Empty:
                break;
            case SheetCell::Kind::Text:
                e = worksheet_write_string(ws, r, k, c.text.toUtf8().constData(), nullptr);
                break;
            case SheetCell::Kind::Number:
                e = worksheet_write_number(ws, r, k, c.number, nullptr);
                break;
            case SheetCell::Kind::Boolean:
                e = worksheet_write_boolean(ws, r, k, c.number != 0, nullptr);
                break;
            case SheetCell::Kind::Date: {
                // Hours, minutes and seconds are zero, so only the date is stored.
                lxw_datetime d{c.date.year(), c.date.month(), c.date.day(), 0, 0, 0};
                e = worksheet_write_datetime(ws, r, k, &d, dateFormat);
                break;
            }
            }
            ok = e == LXW_NO_ERROR;
        }
    }
    // False if any cell failed or closing, which writes the file, failed.
    return workbook_close(book) == LXW_NO_ERROR && ok;
}

// Each typed cell keeps its value in an attribute and its shown text in a paragraph; the text is
// escaped for XML. A date's value is ISO (2024-02-29), and its text is 29/02/2024.
QByteArray odsCell(const SheetCell& c)
{
    const auto paragraph = [](const QString& t) {
        return "<text:p>" + t.toHtmlEscaped().toUtf8() + "</text:p>";
    };
    switch (c.kind) {
    case SheetCell::Kind::Empty:
        return "<table:table-cell/>";
    case SheetCell::Kind::Text:
        return "<table:table-cell office:value-type=\"string\">" + paragraph(c.text) + "</table:table-cell>";
    case SheetCell::Kind::Number:
        return "<table:table-cell office:value-type=\"float\" office:value=\"" +
               QByteArray::number(c.number, 'g', 15) + "\">" + paragraph(QString::number(c.number, 'g', 15)) +
               "</table:table-cell>";
    case SheetCell::Kind::Boolean:
        return QByteArray("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"") +
               (c.number != 0 ? "true" : "false") + "\"/>";
    case SheetCell::Kind::Date:
        return "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
               c.date.toString(Qt::ISODate).toUtf8() + "\">" +
               paragraph(c.date.toString(QStringLiteral("dd/MM/yyyy"))) + "</table:table-cell>";
    }
    return {};
}

bool writeOds(const QString& path, const Sheet& sheet)
{
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"" +
        sheet.name.toHtmlEscaped().toUtf8() + "\">";
    int line = 1;
    for (const SheetRow& row : sheet.rows) {
        if (row.line > line)
            content += "<table:table-row table:number-rows-repeated=\"" +
                       QByteArray::number(row.line - line) + "\"><table:table-cell/></table:table-row>";
        content += "<table:table-row>";
        for (const SheetCell& c : row.cells)
            content += odsCell(c);
        content += "</table:table-row>";
        // The next expected line is the one after this row.
        line = row.line + 1;
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    // The mimetype entry goes first in the archive, followed by content.xml.
    return writeZip(path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                           {QStringLiteral("content.xml"), content}});
}

} // namespace

bool writeSheetFile(const QString& path, const Sheet& sheet)
{
    // The suffix is compared in lower case, so "Data.XLSX" is written as xlsx. An unknown suffix
    // returns false without creating a file.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return writeCsv(path, sheet);
    if (suffix == QLatin1String("xlsx"))
        return writeXlsx(path, sheet);
    if (suffix == QLatin1String("ods"))
        return writeOds(path, sheet);
    return false;
}

// Reads an OpenDocument spreadsheet (.ods) into its sheets, without unfolding repeated empty rows and cells.
#include "platform/sheets/OdsReader.h"

#include "platform/sheets/SheetMessages.h"
#include "platform/sheets/ZipPackage.h"

#include <algorithm>
#include <climits>

namespace {

// Namespaces of the OpenDocument table, office and text elements and attributes matched below.
const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString officeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A repetition count as the file gives it: at least 1.
qint64 repeated(const QXmlStreamAttributes& a, const char* name)
{
    // Bounded so that sums of many counts stay far from overflowing; any limit is passed long before.
    const qint64 n = a.value(tableNs, QLatin1String(name)).toLongLong();
    // A missing, zero, negative or unreadable count becomes 1; counts above 2^32 are cut to 2^32.
    return std::clamp<qint64>(n, 1, qint64(1) << 32);
}

// A formula as a user would type it: without the "of:" (or other) namespace before its "=".
QString shownFormula(const QString& formula)
{
    // For example "of:=SUM(A1)" becomes "=SUM(A1)"; a formula without ":=" is shown unchanged.
    const qsizetype at = formula.indexOf(QStringLiteral(":="));
    return at >= 0 ? formula.mid(at + 1) : formula;
}

// The cell being read: its attributes, and its text from the paragraphs read so far.
struct OdsCell
{
    // How many columns this cell covers, from number-columns-repeated.
    qint64 repeat = 1;
    QString valueType;
    QString value;
    QString dateValue;
    QString booleanValue;
    QString stringValue;
    QString text;
    // The number of top-level paragraphs read so far; every one after the first starts with a line
    // break.
    int paragraphs = 0;
};

} // namespace

Expected<void> OdsReader::readRows(ZipPackage& zip, const SheetLimits& limits, const SheetVisitor& visitor)
{
    // The whole workbook is read from content.xml in one streaming pass.
    auto opened = zip.openXml(QStringLiteral("content.xml"));
    if (!opened)
        return unexpected(opened.error());
    ZipPackage::XmlPart& part = **opened;
    QXmlStreamReader& xml = part.xml;
    const QString& file = zip.fileLabel();

    // cells is not reset between tables, so maxCells holds for the whole file, as its message
    // names the file. line restarts at 1 for each table.
    qint64 cells = 0;
    QString sheetName;
    bool inTable = false;
    bool inRow = false;
    bool inCell = false;
    SheetRow row;
    qint64 line = 1; // the row being read
    qint64 rowRepeat = 1;
    qint64 column = 0; // the cell being read, from 0
    OdsCell cell;
    int paragraphDepth = 0;

    // The column is clamped so that a large repeated offset still converts to int for the message.
    const auto cellName = [&] {
        return SheetMessages::cellName(int(std::min<qint64>(column, INT_MAX - 1)), int(line));
    };
    const auto bad = [&] {
        return part.fail(SheetMessages::badXml(file, QStringLiteral("content.xml"), xml.lineNumber()));
    };

    // Puts the finished cell in the row, as many times as it repeats; an empty cell only moves the column on.
    const auto placeCell = [&]() -> bool {
        SheetCell c;
        bool ok = true;
        const QString& type = cell.valueType;
        // Number, date and boolean cells keep the text as displayed, falling back to the
        // attribute's value when the cell has no text.
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            c.kind = SheetCell::Kind::Number;
            c.number = cell.value.toDouble(&ok);
            c.text = cell.text.isEmpty() ? cell.value : cell.text;
        } else if (type == u"date") {
            c.kind = SheetCell::Kind::Date;
            // Only the first ten characters are parsed, which keeps the date part of a date-time
            // value.
            c.date = QDate::fromString(cell.dateValue.left(10), Qt::ISODate);
            ok = c.date.isValid();
            c.text = cell.text.isEmpty() ? cell.dateValue : cell.text;
        } else if (type == u"boolean") {
            c.kind = SheetCell::Kind::Boolean;
            c.number = cell.booleanValue == u"true" ? 1 : 0;
            c.text = cell.text.isEmpty() ? cell.booleanValue : cell.text;
        } else if (type == u"string" && !cell.stringValue.isEmpty()) {
            c.kind = SheetCell::Kind::Text;
            c.text = cell.stringValue;
        } else if (!type.isEmpty() || !cell.text.isEmpty()) {
            // Strings, times and cells of no type that hold text: the text as shown.
            c.kind = SheetCell::Kind::Text;
            c.text = cell.text;
        }
        // An unreadable number or date fails the whole file as bad XML at the reader's current
        // line.
        if (!ok)
            return bad();
        // Empty cells add nothing to the row and only advance the column, so a run of repeated
        // empty cells costs no memory.
        if (c.kind == SheetCell::Kind::Empty || (c.kind == SheetCell::Kind::Text && c.text.isEmpty())) {
            column += cell.repeat;
            return true;
        }
        if (c.text.size() > limits.maxCellChars)
            return part.fail(SheetMessages::cellTooLong(sheetName, cellName(), limits.maxCellChars));
        if (line > limits.maxRows)
            return part.fail(SheetMessages::tooManyRows(sheetName, limits.maxRows));
        if (column + cell.repeat > limits.maxColumns)
            return part.fail(SheetMessages::tooManyColumns(sheetName, int(line), limits.maxColumns));
        // The gap of empty cells that resize adds is counted too. For example, with 2 cells in the
        // row, column 5 and repeat 3, the count grows by 3 gap cells plus 3 copies, which is 6.
        cells += column + cell.repeat - row.cells.size();
        if (cells > limits.maxCells)
            return part.fail(SheetMessages::tooManyCells(file, limits.maxCells));
        // Pads the skipped columns with default empty cells.
        row.cells.resize(column);
        for (qint64 i = 0; i < cell.repeat; ++i)
            row.cells.append(c);
        column += cell.repeat;
        return true;
    };

    // Keeps the finished row if it holds anything, as many times as it repeats (the copies share their
    // cells); empty rows only move the line on.
    const auto placeRow = [&]() -> bool {
        // placeCell has already counted the first copy's cells, so only the extra copies are
        // added. For example, 4 cells repeated 10 times add 36.
        const bool filled = std::any_of(row.cells.cbegin(), row.cells.cend(),
                                        [](const SheetCell& c) { return !c.isEmpty(); });
        if (filled) {
            if (line + rowRepeat - 1 > limits.maxRows)
                return part.fail(SheetMessages::tooManyRows(sheetName, limits.maxRows));
            cells += row.cells.size() * (rowRepeat - 1);
            if (cells > limits.maxCells)
                return part.fail(SheetMessages::tooManyCells(file, limits.maxCells));
            // Each copy is passed with its own line number; nothing is passed when there is no row
            // visitor.
            for (qint64 i = 0; i < rowRepeat && visitor.row; ++i) {
                row.line = int(line + i);
                if (auto taken = visitor.row(row); !taken)
                    return part.fail(taken.error());
            }
        }
        // Empty rows still advance the line, so later rows keep their row numbers in the sheet.
        line += rowRepeat;
        return true;
    };

    while (part.next()) {
        if (xml.isStartElement()) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (inCell) {
                if (ns == textNs && (name == u"p" || name == u"h")) {
                    // Only top-level paragraphs count, so nested paragraphs do not add line
                    // breaks.
                    if (paragraphDepth == 0 && cell.paragraphs++ > 0)
                        cell.text += u'\n';
                    ++paragraphDepth;
                } else if (ns == textNs && name == u"s") {
                    // A text:s element stands for c spaces, at least 1. The limit is checked
                    // before the spaces are built, so a huge count fails without allocating them.
                    const qint64 n =
                        std::max<qint64>(1, xml.attributes().value(textNs, QLatin1String("c")).toLongLong());
                    if (cell.text.size() + n > limits.maxCellChars)
                        return unexpected(
                            SheetMessages::cellTooLong(sheetName, cellName(), limits.maxCellChars));
                    cell.text += QString(n, u' ');
                } else if (ns == textNs && name == u"tab") {
                    cell.text += u'\t';
                } else if (ns == textNs && name == u"line-break") {
                    cell.text += u'\n';
                } else if ((ns == officeNs && name == u"annotation") || (ns == tableNs && name == u"table") ||
                           (ns == textNs && name == u"note")) {
                    // Comments, notes and tables inside a cell are not the cell's value.
                    xml.skipCurrentElement();
                }
            } else if (ns == tableNs && name == u"table") {
                // Only tables outside a cell reach here, because tables inside a cell are skipped
                // above.
                sheetName = xml.attributes().value(tableNs, QLatin1String("name")).toString();
                inTable = true;
                line = 1;
                if (visitor.sheet) {
                    if (auto begun = visitor.sheet(sheetName); !begun)
                        return begun;
                }
            } else if (inTable && ns == tableNs && name == u"table-row") {
                // Rows are read only inside a table, and each row starts empty at column 0.
                row = SheetRow();
                rowRepeat = repeated(xml.attributes(), "number-rows-repeated");
                column = 0;
                inRow = true;
            } else if (inRow && ns == tableNs && (name == u"table-cell" || name == u"covered-table-cell")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView formula = a.value(tableNs, QLatin1String("formula"));
                // Any cell with a formula rejects the file, naming the cell and the formula as a
                // user would type it.
                if (!formula.isEmpty()) {
                    part.fail(
                        SheetMessages::formula(sheetName, cellName(), shownFormula(formula.toString())));
                    break;
                }
                // Every attribute of the previous cell is cleared before this cell's attributes
                // are read.
                cell = OdsCell();
                cell.repeat = repeated(a, "number-columns-repeated");
                cell.valueType = a.value(officeNs, QLatin1String("value-type")).toString();
                cell.value = a.value(officeNs, QLatin1String("value")).toString();
                cell.dateValue = a.value(officeNs, QLatin1String("date-value")).toString();
                cell.booleanValue = a.value(officeNs, QLatin1String("boolean-value")).toString();
                cell.stringValue = a.value(officeNs, QLatin1String("string-value")).toString();
                inCell = true;
                paragraphDepth = 0;
            }
        } else if (xml.isCharacters()) {
            // Only text inside paragraphs belongs to the cell; whitespace between cell elements is
            // ignored.
            if (inCell && paragraphDepth > 0) {
                // Checked before appending, so an overlong text node is never added.
                if (cell.text.size() + xml.text().size() > limits.maxCellChars)
                    return unexpected(SheetMessages::cellTooLong(sheetName, cellName(), limits.maxCellChars));
                cell.text += xml.text();
            }
        } else if (xml.isEndElement()) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (inCell) {
                if (ns == textNs && (name == u"p" || name == u"h")) {
                    --paragraphDepth;
                } else if (ns == tableNs && (name == u"table-cell" || name == u"covered-table-cell")) {
                    // The cell is placed only at its end element, after all its paragraphs have
                    // been read.
                    inCell = false;
                    if (!placeCell())
                        break;
                }
            } else if (inRow && ns == tableNs && name == u"table-row") {
                inRow = false;
                // The row is placed at its end element, once all its cells are in it.
                if (!placeRow())
                    break;
            } else if (inTable && ns == tableNs && name == u"table") {
                // Rows that come after this point but outside any table are ignored.
                inTable = false;
            }
        }
    }
    // Covers a normal end, a failure through part.fail and any error of the XML reader.
    return part.result();
}

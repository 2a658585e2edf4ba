// Reads an Excel workbook (.xlsx) into its sheets: shared and inline strings, numbers, booleans and dates.
#include "platform/sheets/XlsxReader.h"

#include "platform/sheets/SheetMessages.h"
#include "platform/sheets/ZipPackage.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace {

// One sheet element of workbook.xml, kept in workbook order. relationship is its r:id, and part is
// filled in later from the relationships part.
struct WorkbookSheet
{
    QString name;
    QString relationship;
    QString part; // the worksheet's entry in the zip
};

struct Workbook
{
    QList<WorkbookSheet> sheets;
    // Set from workbookPr and passed to dateOfSerial to choose the day-number system.
    bool date1904 = false;
};

// Only "1" and "true" count; "TRUE", "0" and an empty value all read as false.
bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// The value of the attribute in a namespace of its own (the relationship's r:id), whatever its prefix.
QStringView prefixedAttribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    // Matches the local name only on attributes that have a namespace, so an unprefixed id is
    // skipped. The first match wins.
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == name && !a.namespaceUri().isEmpty())
            return a.value();
    }
    return {};
}

Expected<Workbook> readWorkbook(ZipPackage& zip)
{
    Workbook book;
    {
        // Each part is opened in its own block, so its reader is destroyed before the next part is
        // opened.
        auto part = zip.openXml(QStringLiteral("xl/workbook.xml"));
        if (!part)
            return unexpected(part.error());
        QXmlStreamReader& xml = (*part)->xml;
        while ((*part)->next()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                book.date1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
            } else if (xml.name() == u"sheet") {
                book.sheets.append(WorkbookSheet{xml.attributes().value(QLatin1String("name")).toString(),
                                                 prefixedAttribute(xml.attributes(), u"id").toString(),
                                                 {}});
            }
        }
        // The loop stops both at the end and on an error, and result() tells which, so a broken
        // part fails instead of yielding a short sheet list.
        if (auto done = (*part)->result(); !done)
            return unexpected(done.error());
    }
    QHash<QString, QString> targets; // worksheets' relationship ids to their entries
    {
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        auto part = zip.openXml(relsName);
        if (!part)
            return unexpected(part.error());
        QXmlStreamReader& xml = (*part)->xml;
        while ((*part)->next()) {
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            // Only worksheet relationships are kept, so chart sheets get no target and drop out
            // below.
            if (!a.value(QLatin1String("Type")).endsWith(u"/worksheet"))
                continue;
            const QString target = a.value(QLatin1String("Target")).toString();
            // A target "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
            // "worksheets/sheet1.xml" is taken relative to xl/. cleanPath folds "xl/../x.xml" to
            // "x.xml".
            targets.insert(a.value(QLatin1String("Id")).toString(),
                           target.startsWith(u'/') ? QDir::cleanPath(target.mid(1))
                                                   : QDir::cleanPath(QStringLiteral("xl/") + target));
        }
        if (auto done = (*part)->result(); !done)
            return unexpected(done.error());
    }
    // Chart sheets and sheets without a worksheet behind them hold no cells.
    QList<WorkbookSheet> worksheets;
    // A sheet whose r:id has no worksheet target is dropped. The rest keep their workbook order.
    for (WorkbookSheet& s : book.sheets) {
        s.part = targets.value(s.relationship);
        if (!s.part.isEmpty())
            worksheets.append(s);
    }
    book.sheets = worksheets;
    return book;
}

// Whether a number format shows a date: its first section, without quoted text, escaped characters and
// bracketed parts (colours, locales, elapsed time), has a day, a year or a month (an "m" not among hours and
// seconds, where it is minutes), and no digit placeholders.
bool isDateFormatCode(const QString& code)
{
    // "yyyy-mm-dd" sets year and is a date. "h:mm" sets month and time only, so it is not a date.
    // "0.00" has digits, so it is not a date. In "dd/mm/yyyy;@" the scan stops at ';'.
    bool day = false, month = false, year = false, time = false, digits = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            // An unclosed quote or bracket makes indexOf return -1, and the scan stops with the
            // flags gathered so far.
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'[') {
            i = code.indexOf(u']', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skips the following character, so "\d" does not count as a day.
            ++i;
        } else if (c == u'd') {
            day = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'y') {
            year = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            digits = true;
        }
    }
    return !digits && (day || year || (month && !time));
}

bool isBuiltInDateFormat(int id)
{
    // These built-in ids count as dates only when styles.xml gives no code of its own for the id
    // (see readDateStyles).
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Which cell styles (by index in cellXfs) show their numbers as dates.
Expected<QList<bool>> readDateStyles(ZipPackage& zip)
{
    // The list index is the xf's position in cellXfs. Without styles.xml the list stays empty, and
    // no number becomes a date.
    QList<bool> dateStyles;
    const QString name = QStringLiteral("xl/styles.xml");
    if (!zip.contains(name))
        return dateStyles;
    auto part = zip.openXml(name);
    if (!part)
        return unexpected(part.error());
    QXmlStreamReader& xml = (*part)->xml;
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while ((*part)->next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                // A code is found only if its numFmt came earlier in the part than the xf using
                // it. A missing numFmtId reads as 0.
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto code = codes.constFind(id);
                dateStyles.append(code != codes.cend() ? isDateFormatCode(*code) : isBuiltInDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (auto done = (*part)->result(); !done)
        return unexpected(done.error());
    return dateStyles;
}

// The shared strings in order; rich text runs joined, phonetic runs left out.
Expected<QStringList> readSharedStrings(ZipPackage& zip)
{
    QStringList strings;
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (!zip.contains(name))
        return strings;
    auto part = zip.openXml(name);
    if (!part)
        return unexpected(part.error());
    QXmlStreamReader& xml = (*part)->xml;
    // current gathers every t in one si, so rich-text runs "a" and "b" join as "ab". The phonetic
    // depth keeps t elements inside rPh out.
    QString current;
    int phonetic = 0;
    while ((*part)->next()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"si")
                current.clear();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si")
                strings.append(current);
            else if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    if (auto done = (*part)->result(); !done)
        return unexpected(done.error());
    return strings;
}

// The column (from 0) and row of a reference like "AB12"; false when it is not one.
bool parseReference(QStringView ref, int* column, int* row)
{
    qsizetype i = 0;
    qint64 col = 0;
    // "AB12": A gives col = 1, B gives 1 * 26 + 2 = 28, so the column is 27 and the row is 12. The
    // cap keeps col within int.
    while (i < ref.size() && ref.at(i).isLetter()) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        if (col > (1 << 24))
            return false;
        ++i;
    }
    // References with no letters ("12") or no digits ("AB") are refused.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.sliced(i).toInt(&ok);
    // Trailing non-digits make toInt fail, and rows below 1 are refused.
    if (!ok || r < 1)
        return false;
    *column = int(col - 1);
    *row = r;
    return true;
}

// A spreadsheet day number as a date. In the 1900 system day 1 is 1900-01-01 and day 60 is the 29th of
// February 1900 that never was (kept for old programs' sake): read as the 28th; from day 61 the days run on
// from 1899-12-30. In the 1904 system day 0 is 1904-01-01.
std::optional<QDate> dateOfSerial(double serial, bool date1904)
{
    // Outside this range there is no date, and makeCell leaves the cell a Number.
    if (!std::isfinite(serial) || serial < 0 || serial > 3'000'000)
        return std::nullopt;
    // Flooring drops the time of day, so 45000.75 is day 45000.
    const auto days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    if (days >= 61)
        return QDate(1899, 12, 30).addDays(days);
    if (days == 60)
        return QDate(1900, 2, 28);
    // Days 0 to 59 count from 1899-12-31: day 1 is 1900-01-01, day 59 is 1900-02-28.
    return QDate(1899, 12, 31).addDays(days);
}

// A cell's type attribute (t), told apart once per cell: numbers have none (or "n"), and any type not
// known here is read as a number.
enum class CellType
{
    Number,
    SharedString,
    InlineString,
    Text, // a formula's text result ("str") or an error ("e")
    Boolean,
    Date
};

CellType cellType(QStringView t)
{
    // Comparison is exact and case-sensitive. An absent t (empty) and any unknown value fall
    // through to Number.
    if (t == u"s")
        return CellType::SharedString;
    if (t == u"inlineStr")
        return CellType::InlineString;
    if (t == u"str" || t == u"e")
        return CellType::Text;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"d")
        return CellType::Date;
    return CellType::Number;
}

// Streams one worksheet part and builds one row at a time. The cells counter is shared with the
// other sheets of the file through m_cells.
class WorksheetReader
{
public:
    WorksheetReader(const QString& sheetName, const QStringList& strings, const QList<bool>& dateStyles,
                    bool date1904, const SheetLimits& limits, qint64* cells, const QString& fileLabel)
        : m_name(sheetName), m_strings(strings), m_dateStyles(dateStyles), m_date1904(date1904),
          m_limits(limits), m_cells(cells), m_file(fileLabel)
    {
    }

    Expected<void> read(ZipPackage& zip, const QString& entry, const SheetVisitor& visitor)
    {
        auto opened = zip.openXml(entry);
        if (!opened)
            return unexpected(opened.error());
        ZipPackage::XmlPart& part = **opened;
        m_entry = entry;
        QXmlStreamReader& xml = part.xml;
        if (visitor.sheet) {
            // The sheet reaches the visitor only after its part has opened, so a sheet whose part
            // fails to open is never announced.
            if (auto begun = visitor.sheet(m_name); !begun)
                return begun;
        }
        int rowNumber = 0;
        int lastColumn = -1;
        SheetRow row;
        // The cell being read.
        int column = 0;
        CellType type = CellType::Number;
        int style = 0;
        QString value;
        QString inlineText;
        int inInline = 0;
        int phonetic = 0;
        while (part.next()) {
            if (xml.isStartElement()) {
                const QStringView name = xml.name();
                if (name == u"row") {
                    const QStringView r = xml.attributes().value(QLatin1String("r"));
                    // A row without r follows the previous one, so the first becomes 1. A
                    // non-numeric r reads as 0 and is refused.
                    rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
                    if (rowNumber < 1)
                        return damaged(xml);
                    row.cells.clear();
                    row.line = rowNumber;
                    lastColumn = -1;
                } else if (name == u"c") {
                    const QXmlStreamAttributes a = xml.attributes();
                    const QStringView ref = a.value(QLatin1String("r"));
                    int refRow = rowNumber;
                    // A cell without r takes the column after the last one. A reference pointing
                    // into another row is refused.
                    if (ref.isEmpty())
                        column = lastColumn + 1;
                    else if (!parseReference(ref, &column, &refRow) || refRow != rowNumber)
                        return damaged(xml);
                    lastColumn = column;
                    type = cellType(a.value(QLatin1String("t")));
                    // A missing s reads as style 0.
                    style = a.value(QLatin1String("s")).toInt();
                    value.clear();
                    inlineText.clear();
                } else if (name == u"f") {
                    const QString formula = xml.readElementText();
                    // Any formula fails the whole read, even with a cached value. An f with no
                    // text is named by a phrase saying it is shared with other cells. The break
                    // leads straight to part.result() below.
                    part.fail(SheetMessages::formula(m_name, SheetMessages::cellName(column, rowNumber),
                                                     formula.isEmpty()
                                                         ? QStringLiteral("partilhada com outras células")
                                                         : QStringLiteral("=") + formula));
                    break;
                } else if (name == u"v") {
                    value = xml.readElementText();
                } else if (name == u"is") {
                    // inInline is a depth count, so t elements are gathered only inside is, and
                    // never inside rPh.
                    ++inInline;
                } else if (name == u"rPh") {
                    ++phonetic;
                } else if (name == u"t" && inInline > 0 && phonetic == 0) {
                    inlineText += xml.readElementText();
                }
            } else if (xml.isEndElement()) {
                const QStringView name = xml.name();
                if (name == u"c") {
                    auto cell = makeCell(type, style, value, inlineText);
                    if (!cell)
                        return damaged(xml);
                    // Empty cells are skipped before any limit or count, so they neither widen the
                    // row nor count toward maxCells.
                    if (cell->kind == SheetCell::Kind::Empty)
                        continue;
                    if (cell->text.size() > m_limits.maxCellChars)
                        return unexpected(SheetMessages::cellTooLong(
                            m_name, SheetMessages::cellName(column, rowNumber), m_limits.maxCellChars));
                    // Limits are checked only for cells with a value, so empty rows past maxRows
                    // pass.
                    if (rowNumber > m_limits.maxRows)
                        return unexpected(SheetMessages::tooManyRows(m_name, m_limits.maxRows));
                    if (column >= m_limits.maxColumns)
                        return unexpected(
                            SheetMessages::tooManyColumns(m_name, rowNumber, m_limits.maxColumns));
                    // A repeated or out-of-order column overwrites its slot without counting
                    // again.
                    if (column < row.cells.size()) {
                        row.cells[column] = std::move(*cell);
                        continue;
                    }
                    *m_cells += column + 1 - row.cells.size();
                    if (*m_cells > m_limits.maxCells)
                        return unexpected(SheetMessages::tooManyCells(m_file, m_limits.maxCells));
                    row.cells.resize(column);
                    row.cells.append(std::move(*cell));
                } else if (name == u"row") {
                    // The row goes to the visitor only if some cell is not empty, and
                    // whitespace-only text counts as empty. The cells are cleared either way.
                    if (visitor.row && std::any_of(row.cells.cbegin(), row.cells.cend(),
                                                   [](const SheetCell& c) { return !c.isEmpty(); })) {
                        if (auto taken = visitor.row(row); !taken)
                            return taken;
                    }
                    row.cells.clear();
                } else if (name == u"is") {
                    --inInline;
                } else if (name == u"rPh") {
                    --phonetic;
                }
            }
        }
        return part.result();
    }

private:
    Unexpected damaged(const QXmlStreamReader& xml)
    {
        // The line is the reader's current position in the worksheet part named by m_entry.
        return unexpected(SheetMessages::badXml(m_file, m_entry, xml.lineNumber()));
    }

    // The cell the file describes; nothing when its value cannot be what its type says.
    std::optional<SheetCell> makeCell(CellType type, int style, const QString& value,
                                      const QString& inlineText) const
    {
        SheetCell cell;
        // A cell with a style and no value, whatever type it claims.
        if (value.isEmpty() && type != CellType::InlineString)
            return cell;
        if (type == CellType::SharedString) {
            bool ok = false;
            const int index = value.toInt(&ok);
            // An index that is not a number or lies outside the shared strings makes the cell
            // damaged.
            if (!ok || index < 0 || index >= m_strings.size())
                return std::nullopt;
            cell.kind = SheetCell::Kind::Text;
            cell.text = m_strings.at(index);
        } else if (type == CellType::InlineString) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = inlineText;
        } else if (type == CellType::Text) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = value;
        } else if (type == CellType::Boolean) {
            cell.kind = SheetCell::Kind::Boolean;
            // The number is 1 only for "1" or "true"; "TRUE" gives 0.
            cell.number = isTrue(value) ? 1 : 0;
            cell.text = value;
        } else if (type == CellType::Date) {
            // Only the first ten characters are parsed, so a date-time value in the form
            // YYYY-MM-DDThh:mm:ss keeps just its date.
            cell.date = QDate::fromString(value.left(10), Qt::ISODate);
            if (!cell.date.isValid())
                return std::nullopt;
            cell.kind = SheetCell::Kind::Date;
            cell.text = value;
        } else {
            bool ok = false;
            // A value such as "1.5E3" reads as 1500.
            cell.number = value.toDouble(&ok);
            if (!ok)
                return std::nullopt;
            cell.kind = SheetCell::Kind::Number;
            cell.text = value;
            // The cell becomes a Date only when its style index is in range, that style is a date
            // style, and dateOfSerial accepts the serial. Otherwise it stays a Number.
            if (style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style)) {
                if (const auto date = dateOfSerial(cell.number, m_date1904)) {
                    cell.kind = SheetCell::Kind::Date;
                    cell.date = *date;
                }
            }
        }
        return cell;
    }

    QString m_name;
    // Held by reference, so the lists and limits must outlive the reader. readRows keeps them
    // alive across its loop.
    const QStringList& m_strings;
    const QList<bool>& m_dateStyles;
    bool m_date1904;
    const SheetLimits& m_limits;
    // Points at readRows' counter, so maxCells bounds the whole file and not each sheet.
    qint64* m_cells;
    QString m_file;
    // Set in read so that damaged can name the part.
    QString m_entry;
};

} // namespace

Expected<void> XlsxReader::readRows(ZipPackage& zip, const SheetLimits& limits, const SheetVisitor& visitor)
{
    // The workbook, styles and shared strings are read whole before any worksheet, because cells
    // refer to them. The shared strings stay in memory for every sheet.
    const auto book = readWorkbook(zip);
    if (!book)
        return unexpected(book.error());
    const auto dateStyles = readDateStyles(zip);
    if (!dateStyles)
        return unexpected(dateStyles.error());
    const auto strings = readSharedStrings(zip);
    if (!strings)
        return unexpected(strings.error());
    qint64 cells = 0;
    // Sheets go to the visitor in workbook order. The first failure, from the file or the visitor,
    // stops the reading.
    for (const WorkbookSheet& s : book->sheets) {
        WorksheetReader reader(s.name, *strings, *dateStyles, book->date1904, limits, &cells,
                               zip.fileLabel());
        if (auto read = reader.read(zip, s.part, visitor); !read)
            return read;
    }
    return {};
}

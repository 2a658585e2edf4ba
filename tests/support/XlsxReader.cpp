// Reads back the first sheet of an .xlsx file through unzip and QXmlStreamReader.
#include "tests/support/XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {

// One member of the zip file; nullopt when unzip cannot give it.
std::optional<QByteArray> member(const QString& path, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return std::nullopt;
    return unzip.readAllStandardOutput();
}

// The format codes the file format defines without writing them.
QString builtInFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 14:
        return QStringLiteral("mm-dd-yy");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("builtin:%1").arg(id);
    }
}

int intAttr(const QXmlStreamReader& x, const char* name, int fallback = 0)
{
    const auto a = x.attributes().value(QLatin1String(name));
    return a.isEmpty() ? fallback : a.toInt();
}

// The cell styles of styles.xml, in the order cells refer to them by number.
QList<XlsxStyle> readStyles(const QByteArray& xml)
{
    QHash<int, QString> formats;
    QList<bool> fontBold;
    QList<QString> fillColour;
    QList<XlsxStyle> styles;
    QXmlStreamReader x(xml);
    enum class In
    {
        None,
        Fonts,
        Fills,
        CellXfs
    } in = In::None;
    QString fillPattern;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.name();
        if (x.isEndElement()) {
            if (name == u"fonts" || name == u"fills" || name == u"cellXfs")
                in = In::None;
            continue;
        }
        if (!x.isStartElement())
            continue;
        if (name == u"numFmt") {
            formats.insert(intAttr(x, "numFmtId"),
                           x.attributes().value(QLatin1String("formatCode")).toString());
        } else if (name == u"fonts") {
            in = In::Fonts;
        } else if (name == u"fills") {
            in = In::Fills;
        } else if (name == u"cellXfs") {
            in = In::CellXfs;
        } else if (in == In::Fonts && name == u"font") {
            fontBold.append(false);
        } else if (in == In::Fonts && name == u"b" && !fontBold.isEmpty()) {
            fontBold.last() = true;
        } else if (in == In::Fills && name == u"fill") {
            fillColour.append(QString());
        } else if (in == In::Fills && name == u"patternFill") {
            fillPattern = x.attributes().value(QLatin1String("patternType")).toString();
        } else if (in == In::Fills && name == u"fgColor" && fillPattern == u"solid" &&
                   !fillColour.isEmpty()) {
            fillColour.last() = x.attributes().value(QLatin1String("rgb")).toString().right(6).toUpper();
        } else if (in == In::CellXfs && name == u"xf") {
            XlsxStyle s;
            const int numFmt = intAttr(x, "numFmtId");
            s.numberFormat = formats.value(numFmt, builtInFormat(numFmt));
            s.bold = fontBold.value(intAttr(x, "fontId"), false);
            s.fill = fillColour.value(intAttr(x, "fillId"));
            styles.append(s);
        } else if (in == In::CellXfs && name == u"alignment" && !styles.isEmpty()) {
            styles.last().horizontal = x.attributes().value(QLatin1String("horizontal")).toString();
            styles.last().vertical = x.attributes().value(QLatin1String("vertical")).toString();
        }
    }
    return x.hasError() ? QList<XlsxStyle>() : styles;
}

QStringList readSharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si")
            strings.append(QString());
        else if (x.isStartElement() && x.name() == u"t" && !strings.isEmpty())
            strings.last() += x.readElementText();
    }
    return strings;
}

// The row number of a reference ("B12" → 12).
int rowOf(const QString& ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    return ref.mid(i).toInt();
}

} // namespace

std::optional<XlsxSheet> readXlsxSheet(const QString& path)
{
    const std::optional<QByteArray> sheetXml = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const std::optional<QByteArray> stylesXml = member(path, QStringLiteral("xl/styles.xml"));
    if (!sheetXml || !stylesXml)
        return std::nullopt;
    // A workbook without text cells has no shared strings.
    const QStringList strings =
        readSharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QList<XlsxStyle> styles = readStyles(*stylesXml);

    XlsxSheet sheet;
    QXmlStreamReader x(*sheetXml);
    QString ref, type;
    XlsxCell cell;
    bool inCell = false;
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.name();
        if (x.isStartElement()) {
            if (name == u"col") {
                const int style = intAttr(x, "style", -1);
                for (int c = intAttr(x, "min"); c <= intAttr(x, "max"); ++c) {
                    sheet.widths.insert(c, x.attributes().value(QLatin1String("width")).toDouble());
                    if (style >= 0)
                        sheet.columnStyles.insert(c, styles.value(style));
                }
            } else if (name == u"c") {
                inCell = true;
                ref = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
                cell = XlsxCell();
                cell.blank = true;
                cell.style = styles.value(intAttr(x, "s"));
            } else if (inCell && name == u"v") {
                const QString v = x.readElementText();
                cell.blank = false;
                if (type == u"s") {
                    cell.text = strings.value(v.toInt());
                } else if (type.isEmpty() || type == u"n") {
                    cell.isNumber = true;
                    cell.number = v.toDouble();
                } else {
                    cell.text = v;
                }
            } else if (inCell && name == u"t") { // inline string
                cell.blank = false;
                cell.text += x.readElementText();
            } else if (name == u"pageSetUpPr") {
                sheet.fitToPage = intAttr(x, "fitToPage") == 1;
            } else if (name == u"pageSetup") {
                sheet.fitToWidth = intAttr(x, "fitToWidth", 1);
                sheet.fitToHeight = intAttr(x, "fitToHeight", 1);
            }
        } else if (x.isEndElement() && name == u"c") {
            inCell = false;
            sheet.cells.insert(ref, cell);
            sheet.lastRow = std::max(sheet.lastRow, rowOf(ref));
        }
    }
    if (x.hasError())
        return std::nullopt;
    return sheet;
}

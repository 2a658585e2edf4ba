// Writes a laid-out report as one HTML file.
#include "platform/report/HtmlExporter.h"

#include "platform/report/ExportFile.h"
#include <QBuffer>
#include <QHash>
#include <QXmlStreamWriter>

namespace {

// Formats a millimetre value with two decimals and the unit, e.g. 3.5 gives "3.50mm".
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Gives "#rrggbb"; any alpha is dropped.
QString colour(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// Builds the inline CSS of one text block: box position and size in millimetres, the font size in
// points with one decimal and the colour, then weight, slant, turning, alignment, wrapping and
// clipping.
QString textStyle(const PagePrimitive& p, const PrimitiveStyle& s)
{
    // The alignment is stored as a plain integer and read back as Qt alignment flags.
    const Qt::Alignment a = Qt::Alignment(int(p.alignment));
    QString css =
        QStringLiteral("left:%1;top:%2;width:%3;height:%4;font-size:%5pt;color:%6;")
            .arg(mm(p.x), mm(p.y), mm(p.w), mm(p.h), QString::number(s.fontSize, 'f', 1), colour(s.color));
    if (s.bold)
        css += QStringLiteral("font-weight:bold;");
    if (s.italic)
        css += QStringLiteral("font-style:italic;");
    // Vertical text reads top to bottom, matching the renderer's quarter turn clockwise; stacked
    // text also keeps each character upright, one under the next.
    if (p.kind == PagePrimitive::Kind::VerticalText) {
        css += QStringLiteral("writing-mode:vertical-rl;");
    } else if (p.kind == PagePrimitive::Kind::StackedText) {
        css += QStringLiteral("writing-mode:vertical-rl;text-orientation:upright;");
    }
    // The .t class makes each text block a flex container, so these two values place the text
    // inside its box. Right wins over HCenter and the default is the start; Bottom wins over Top,
    // but with neither the text is centred. For example, AlignLeft|AlignVCenter gives flex-start
    // and center.
    css += QStringLiteral("justify-content:%1;align-items:%2;")
               .arg(a & Qt::AlignRight     ? QStringLiteral("flex-end")
                    : a & Qt::AlignHCenter ? QStringLiteral("center")
                                           : QStringLiteral("flex-start"),
                    a & Qt::AlignBottom ? QStringLiteral("flex-end")
                    : a & Qt::AlignTop  ? QStringLiteral("flex-start")
                                        : QStringLiteral("center"));
    // Repeats the horizontal choice for the lines inside the block, which matters once a text
    // wraps onto several lines.
    css += QStringLiteral("text-align:%1;")
               .arg(a & Qt::AlignRight     ? QStringLiteral("right")
                    : a & Qt::AlignHCenter ? QStringLiteral("center")
                                           : QStringLiteral("left"));
    // Without WordWrap, pre keeps the text on its own lines and keeps its runs of spaces.
    css += p.has(PagePrimitive::WordWrap) ? QStringLiteral("white-space:normal;")
                                          : QStringLiteral("white-space:pre;");
    // Without Clip, overflow stays visible, so a long text may run past its box.
    if (p.has(PagePrimitive::Clip))
        css += QStringLiteral("overflow:hidden;");
    return css;
}

// An empty graphic div. HTML ignores the slash of "<div/>" and leaves the div open, so every later element
// would nest inside it: the div always gets its end tag.
void writeGraphic(QXmlStreamWriter& w, const QString& css)
{
    w.writeStartElement(QStringLiteral("div"));
    w.writeAttribute(QStringLiteral("class"), QStringLiteral("g"));
    w.writeAttribute(QStringLiteral("style"), css);
    // Writing empty text makes the writer close the start tag with ">", so writeEndElement then
    // emits a separate "</div>" instead of "<div .../>".
    w.writeCharacters(QString());
    w.writeEndElement();
}

} // namespace

// Serialises the whole report through QXmlStreamWriter into an in-memory buffer and returns the
// bytes. Each report page becomes one absolutely positioned page div holding one element per
// primitive, in primitive order.
QByteArray HtmlExporter::toHtml(const LaidOutReport& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // Auto formatting indents by one space per level and puts elements on their own lines.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    // The string is written as given, so the file starts with the HTML doctype. No XML declaration
    // is written, because writeStartDocument is never called.
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeStartElement(QStringLiteral("html"));
    // Takes the first two letters of the locale name, e.g. "de_DE" gives "de".
    w.writeAttribute(QStringLiteral("lang"), report.localeName.left(2));
    w.writeStartElement(QStringLiteral("head"));
    // A void element such as meta may close with "/>" in HTML, unlike div.
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    w.writeTextElement(QStringLiteral("title"), report.title);
    const QSizeF size = report.page.sizeMm();
    // Every .page div gets the report's paper size, and page-break-after puts one report page on
    // each printed sheet. The print rules drop the grey backdrop and the gaps between pages. In
    // .g, border-box keeps borders inside the given width and height.
    w.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral(
            "body{background:#888;margin:0;padding:8px;font-family:'DejaVu Sans',Arial,sans-serif;}"
            ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;"
            "width:%1;height:%2;page-break-after:always;}"
            ".t{position:absolute;display:flex;line-height:1.15;}"
            ".g{position:absolute;box-sizing:border-box;}"
            "@media print{body{background:none;padding:0}.page{margin:0}}")
            .arg(mm(size.width()), mm(size.height())));
    w.writeEndElement(); // head
    w.writeStartElement(QStringLiteral("body"));
    // Each picture is encoded once, however many pages repeat it.
    QHash<qint64, QString> encoded;
    for (const LaidOutPage& page : report.pages) {
        w.writeStartElement(QStringLiteral("div"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        // The id is built from the page number, e.g. page 3 gives "p3".
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("p%1").arg(page.number));
        for (const PagePrimitive& p : page.primitives) {
            const PrimitiveStyle& s = report.styleOf(p);
            switch (p.kind) {
            case PagePrimitive::Kind::Text:
            case PagePrimitive::Kind::VerticalText:
            case PagePrimitive::Kind::StackedText:
                // All three text kinds share this element; they differ only in the CSS from
                // textStyle.
                w.writeStartElement(QStringLiteral("div"));
                w.writeAttribute(QStringLiteral("class"), QStringLiteral("t"));
                w.writeAttribute(QStringLiteral("style"), textStyle(p, s));
                w.writeCharacters(p.text);
                w.writeEndElement();
                break;
            case PagePrimitive::Kind::Line: {
                // A line taller than it is wide is drawn as the left border of a div with only a
                // height. Otherwise it is the top border of a div with only a width. For example,
                // w 0 and h 20 gives a vertical rule 20 mm long.
                const bool vertical = p.w < p.h;
                writeGraphic(
                    w, vertical ? QStringLiteral("left:%1;top:%2;height:%3;border-left:%4 solid %5;")
                                      .arg(mm(p.x), mm(p.y), mm(p.h), mm(s.penWidthMm), colour(s.penColor))
                                : QStringLiteral("left:%1;top:%2;width:%3;border-top:%4 solid %5;")
                                      .arg(mm(p.x), mm(p.y), mm(p.w), mm(s.penWidthMm), colour(s.penColor)));
                break;
            }
            case PagePrimitive::Kind::Box:
            case PagePrimitive::Kind::Shade: {
                QString css = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                  .arg(mm(p.x), mm(p.y), mm(p.w), mm(p.h));
                // Only a Box gets a border; either kind is filled only when its fill colour is
                // valid.
                if (p.kind == PagePrimitive::Kind::Box)
                    css += QStringLiteral("border:%1 solid %2;").arg(mm(s.penWidthMm), colour(s.penColor));
                if (s.fillColor.isValid())
                    css += QStringLiteral("background:%1;").arg(colour(s.fillColor));
                writeGraphic(w, css);
                break;
            }
            case PagePrimitive::Kind::Image: {
                // p.image must index report.images; it is -1 when a primitive has no picture.
                const QImage& image = report.images[size_t(p.image)];
                // operator[] inserts an empty string the first time a key is seen. An empty src
                // therefore means the image is not encoded yet.
                QString& src = encoded[image.cacheKey()];
                if (src.isEmpty()) {
                    QByteArray png;
                    QBuffer pb(&png);
                    pb.open(QIODevice::WriteOnly);
                    image.save(&pb, "PNG");
                    // The PNG is embedded as a base64 data URI, so the HTML file needs no separate
                    // picture files.
                    src = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
                }
                w.writeEmptyElement(QStringLiteral("img"));
                w.writeAttribute(QStringLiteral("class"), QStringLiteral("g"));
                // The alt text is the item's name, or empty when the primitive has none.
                w.writeAttribute(QStringLiteral("alt"), report.nameOf(p));
                w.writeAttribute(QStringLiteral("style"),
                                 QStringLiteral("left:%1;top:%2;width:%3;height:%4;object-fit:contain;")
                                     .arg(mm(p.x), mm(p.y), mm(p.w), mm(p.h)));
                w.writeAttribute(QStringLiteral("src"), src);
                break;
            }
            }
        }
        w.writeEndElement(); // div.page
    }
    w.writeEndElement(); // body
    w.writeEndElement(); // html
    // writeEndDocument closes any elements still open.
    w.writeEndDocument();
    return data;
}

Expected<void> HtmlExporter::write(const LaidOutReport& report, const QString& path)
{
    // The whole document is built in memory first and then passed to ExportFile::save, whose
    // result is returned.
    return ExportFile::save(path, toHtml(report));
}

// Writes a laid-out report as XML.
#include "platform/report/XmlExporter.h"

#include "platform/report/ExportFile.h"
#include <QBuffer>
#include <QLocale>
#include <QXmlStreamWriter>

QByteArray XmlExporter::toXml(const LaidOutReport& report)
{
    // The writer fills data through the buffer, so the whole document is built in memory before
    // any file is touched.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("title"), report.title);
    w.writeAttribute(QStringLiteral("pages"), QString::number(report.pageCount()));
    for (const LaidOutPage& page : report.pages) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("number"), QString::number(page.number));
        for (const PlacedBand& b : page.bands) {
            w.writeStartElement(QStringLiteral("band"));
            // The group attribute is written only for a level of 0 or more, and the name only when
            // it is not empty.
            w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
            if (!b.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), b.name);
            if (b.groupLevel >= 0)
                w.writeAttribute(QStringLiteral("group"), QString::number(b.groupLevel));
            // A band owns the run of page.primitives starting at firstPrimitive, primitiveCount
            // long; only text primitives become value elements.
            for (int i = 0; i < b.primitiveCount; ++i) {
                const PagePrimitive& p = page.primitives[size_t(b.firstPrimitive + i)];
                if (!p.isText())
                    continue;
                w.writeStartElement(QStringLiteral("value"));
                const QString name = report.nameOf(p);
                if (!name.isEmpty())
                    w.writeAttribute(QStringLiteral("name"), name);
                // The number uses the shortest 'g' form with '.' as point, e.g. 12.5 gives "12.5",
                // beside the text as it was printed in the report's locale.
                if (p.has(PagePrimitive::HasNumber))
                    w.writeAttribute(QStringLiteral("number"),
                                     QString::number(p.number, 'g', QLocale::FloatingPointShortest));
                // writeCharacters escapes markup characters in the text.
                w.writeCharacters(p.text);
                w.writeEndElement();
            }
            w.writeEndElement(); // band
        }
        w.writeEndElement(); // page
    }
    w.writeEndElement(); // report
    w.writeEndDocument();
    return data;
}

Expected<void> XmlExporter::write(const LaidOutReport& report, const QString& path)
{
    // Writing the bytes to disk and reporting failure are left to ExportFile::save.
    return ExportFile::save(path, toXml(report));
}

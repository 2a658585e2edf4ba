// One item of a band: text, field, vertical text, line, box, shaded area or image, placed in millimetres.
#pragma once

#include "platform/report/ItemKind.h"
#include "platform/report/ValueFormat.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    QString name;  // for callbacks and the XML export; may be empty
    QRectF rectMm; // relative to the band's top-left corner (the left margin)

    QString text;  // Text and VerticalText; also what a callback sets
    QString field; // Field: the data field of the band's row
    ValueFormat format = ValueFormat::Plain;
    int decimals = -1; // Currency/Number: -1 takes the locale's currency decimals

    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString fontFamily; // empty: the report's family
    double fontSize = 8.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    bool wordWrap = false;
    bool clip = false;    // cut the text at its rect
    bool stretch = false; // word-wrapped text grows the item (and its band) downwards
    bool stacked = false; // VerticalText: letters one below the other instead of turned

    double penWidthMm = 0.2; // Line and Box
    QColor penColor = Qt::black;
    QColor fillColor; // Box and Shade; invalid means no fill
    QImage image;     // Image

    bool visible = true;
    // A number behind the text (field values and callback-set amounts), kept for CSV, XLSX and XML.
    bool hasNumber = false;
    double number = 0.0;

    static ReportItem label(const QString& name, const QRectF& r, const QString& text,
                            Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
    {
        ReportItem i;
        i.kind = ItemKind::Text;
        i.name = name;
        i.rectMm = r;
        i.text = text;
        i.alignment = a;
        return i;
    }
    static ReportItem fieldItem(const QString& name, const QRectF& r, const QString& field,
                                ValueFormat f = ValueFormat::Plain,
                                Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
    {
        ReportItem i;
        i.kind = ItemKind::Field;
        i.name = name;
        i.rectMm = r;
        i.field = field;
        i.format = f;
        i.alignment = a;
        return i;
    }
    static ReportItem vertical(const QString& name, const QRectF& r, const QString& text)
    {
        ReportItem i = label(name, r, text, Qt::AlignCenter);
        i.kind = ItemKind::VerticalText;
        return i;
    }
    static ReportItem line(const QRectF& r, double widthMm = 0.2)
    {
        ReportItem i;
        i.kind = ItemKind::Line;
        i.rectMm = r;
        i.penWidthMm = widthMm;
        return i;
    }
    static ReportItem box(const QRectF& r, double widthMm = 0.2, const QColor& fill = QColor())
    {
        ReportItem i;
        i.kind = ItemKind::Box;
        i.rectMm = r;
        i.penWidthMm = widthMm;
        i.fillColor = fill;
        return i;
    }
    static ReportItem shade(const QRectF& r, const QColor& fill)
    {
        ReportItem i;
        i.kind = ItemKind::Shade;
        i.rectMm = r;
        i.fillColor = fill;
        return i;
    }
    static ReportItem picture(const QString& name, const QRectF& r, const QImage& img = QImage())
    {
        ReportItem i;
        i.kind = ItemKind::Image;
        i.name = name;
        i.rectMm = r;
        i.image = img;
        return i;
    }

    // Chainable style setters for report definitions.
    ReportItem& withBold(bool b = true)
    {
        bold = b;
        return *this;
    }
    ReportItem& withSize(double pt)
    {
        fontSize = pt;
        return *this;
    }
    ReportItem& withFormat(ValueFormat f, int d = -1)
    {
        format = f;
        decimals = d;
        return *this;
    }
    ReportItem& withWrap(bool stretchBand = true)
    {
        wordWrap = true;
        stretch = stretchBand;
        return *this;
    }
};

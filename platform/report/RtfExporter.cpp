// Writes a laid-out report as RTF.
#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageLines.h"

#include <cmath>

namespace {

// A twip is a twentieth of a point, 1440 to the inch, and an inch is 25.4 mm, so one millimetre is
// about 56.69 twips.
constexpr double TwipsPerMm = 1440.0 / 25.4;

int twips(double mmValue)
{
    // Rounds to the nearest whole twip. For example, 210 mm is 11905.5 twips, which becomes 11906.
    return int(std::lround(mmValue * TwipsPerMm));
}

// RTF is 7-bit: other characters go as \uN? (signed 16-bit code units, '?' for readers without Unicode).
QByteArray escaped(const QString& s)
{
    QByteArray out;
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n' || u == '\r') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray RtfExporter::toRtf(const LaidOutReport& report)
{
    const PageSetup& ps = report.page;
    const QSizeF size = ps.sizeMm();
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    // A sans-serif every word processor has; tab stops keep the columns whatever its widths.
    out += "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
    out += "{\\info{\\title " + escaped(report.title) + "}}\n";
    out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
           QByteArray::number(twips(size.height())) + "\\margl" +
           QByteArray::number(twips(ps.marginsMm.left())) + "\\margr" +
           QByteArray::number(twips(ps.marginsMm.right())) + "\\margt" +
           QByteArray::number(twips(ps.marginsMm.top())) + "\\margb" +
           QByteArray::number(twips(ps.marginsMm.bottom()));
    if (ps.orientation == PageSetup::Orientation::Landscape)
        out += "\\landscape";
    out += "\n";
    const double left = ps.marginsMm.left();
    // Pages are joined by \page, with none before the first page.
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        if (pi > 0)
            out += "\\page\n";
        // Each printed line becomes one RTF paragraph.
        for (const PageLines::Line& line : PageLines::of(report.pages[size_t(pi)])) {
            // Each text sits at its own tab stop: left, centre or right, as it was aligned on the page.
            QByteArray stops, body;
            // lastStop stays -1 until the first text of the line is placed; it then holds the last
            // stop, so later stops can be kept strictly increasing.
            int lastStop = -1;
            for (const PagePrimitive* p : line.texts) {
                const PrimitiveStyle& s = report.styleOf(*p);
                const Qt::Alignment a = Qt::Alignment(int(p->alignment));
                // Primitives that are not of kind Text always get a plain left tab at their x,
                // whatever their alignment.
                const bool turned = p->kind != PagePrimitive::Kind::Text;
                int stop = twips(p->x - left);
                QByteArray kind;
                // A right-aligned text has its stop at its right edge and a centred one at its
                // middle. For example, with x 20, w 30 and a 20 mm margin, the centre stop is at
                // 15 mm, which is 850 twips.
                if (!turned && (a & Qt::AlignRight)) {
                    stop = twips(p->x + p->w - left);
                    kind = "\\tqr";
                } else if (!turned && (a & Qt::AlignHCenter)) {
                    stop = twips(p->x + p->w / 2 - left);
                    kind = "\\tqc";
                }
                // A left-aligned text at the margin opening the line needs no tab.
                if (!(lastStop < 0 && kind.isEmpty() && stop <= 0)) {
                    // Two texts that map to the same stop, say 500, get 500 and 501, so the second
                    // still has a tab of its own.
                    stop = std::max(stop, lastStop + 1);
                    lastStop = stop;
                    stops += kind + "\\tx" + QByteArray::number(stop);
                    body += "\\tab";
                } else {
                    // Setting 0 here makes any later stop on the line at least 1 twip.
                    lastStop = 0;
                }
                // \fs counts half-points, so a 9-point font is written as \fs18.
                body += "{\\fs" + QByteArray::number(int(std::lround(s.fontSize * 2)));
                if (s.bold)
                    body += "\\b";
                body += ' ' + escaped(p->text) + '}';
            }
            // \pard\plain resets the formatting left from the previous line. \fs16 is only a base
            // size, because each text carries its own size in its group.
            out += "\\pard\\plain\\f0\\fs16" + stops + ' ' + body + "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

Expected<void> RtfExporter::write(const LaidOutReport& report, const QString& path)
{
    return ExportFile::save(path, toRtf(report));
}

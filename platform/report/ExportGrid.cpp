// Columns of a laid-out report for the structured exports.
#include "platform/report/ExportGrid.h"

#include "platform/report/BandKind.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

double overlap(double a0, double a1, double b0, double b1)
{
    // Length of the shared part of [a0, a1] and [b0, b1], zero when they do not meet; [0, 10] and
    // [8, 20] give 2.
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

void collect(const LaidOutReport& report, bool (*wanted)(BandKind), std::vector<ExportGrid::Column>& out)
{
    // Each text's horizontal span in a wanted band becomes a candidate column once; spans are
    // keyed by their edges rounded to tenths of a millimetre, so a text at x 12.34 with width 5
    // keys as (123, 173) and the same span on later lines is dropped.
    QSet<QPair<int, int>> seen;
    for (const LaidOutPage& page : report.pages) {
        for (const PlacedBand& b : page.bands) {
            if (!wanted(b.kind))
                continue;
            for (int i = 0; i < b.primitiveCount; ++i) {
                const PagePrimitive& p = page.primitives[size_t(b.firstPrimitive + i)];
                if (!p.isText())
                    continue;
                const QPair<int, int> key(int(std::lround(p.x * 10)), int(std::lround((p.x + p.w) * 10)));
                if (seen.contains(key))
                    continue;
                seen.insert(key);
                out.push_back({p.x, p.x + p.w});
            }
        }
    }
}

} // namespace

ExportGrid::ExportGrid(const LaidOutReport& report) : m_report(report)
{
    std::vector<Column> raw;
    collect(
        report, [](BandKind k) { return k == BandKind::Detail || k == BandKind::SubDetail; }, raw);
    // Detail and sub-detail lines are preferred; only when they hold no text are the column and
    // sub-detail headers used.
    if (raw.empty())
        collect(
            report, [](BandKind k) { return k == BandKind::ColumnHeader || k == BandKind::SubDetailHeader; },
            raw);
    // A report without lines (an empty selection's frame) still has its summary or group rows.
    if (raw.empty())
        collect(
            report, [](BandKind k) { return ExportGrid::isDataRow(k); }, raw);
    // Ordering by centre (the sum of the edges), then by left edge, sets the order in which
    // intervals meet the columns already merged.
    std::sort(raw.begin(), raw.end(), [](const Column& a, const Column& b) {
        return a.x0 + a.x1 < b.x0 + b.x1 || (a.x0 + a.x1 == b.x0 + b.x1 && a.x0 < b.x0);
    });
    // Texts of one column are placed alike; two intervals are one column when they overlap by at least
    // half of the narrower one.
    for (const Column& c : raw) {
        bool merged = false;
        for (Column& m : m_columns) {
            const double narrow = std::max(0.01, std::min(c.x1 - c.x0, m.x1 - m.x0));
            // A merged column widens, so later intervals are measured against the grown span: [10,
            // 20] then [15, 30] overlap by 5, half of the narrower 10, and become [10, 30].
            if (overlap(c.x0, c.x1, m.x0, m.x1) >= 0.5 * narrow) {
                m.x0 = std::min(m.x0, c.x0);
                m.x1 = std::max(m.x1, c.x1);
                merged = true;
                break;
            }
        }
        if (!merged)
            m_columns.push_back(c);
    }
    // Columns end up ordered left to right, which gives the exports their column order.
    std::sort(m_columns.begin(), m_columns.end(),
              [](const Column& a, const Column& b) { return a.x0 < b.x0; });
}

int ExportGrid::columnFor(double x0, double x1) const
{
    int best = -1;
    double bestRatio = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const double ov = overlap(x0, x1, c.x0, c.x1);
        if (ov <= 0)
            continue;
        // The overlap is taken as a share of the narrower width; the 1e-9 margin lets only a
        // clearly better ratio replace an earlier, further-left column.
        const double ratio = ov / std::max(0.01, std::min(x1 - x0, c.x1 - c.x0));
        if (ratio > bestRatio + 1e-9) {
            bestRatio = ratio;
            best = int(i);
        }
    }
    if (best >= 0)
        return best;
    // With no overlap at all, the column whose centre lies nearest the text's centre is chosen;
    // with no columns best stays -1.
    double bestDistance = 1e18;
    const double centre = (x0 + x1) / 2;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const double d = std::fabs((m_columns[i].x0 + m_columns[i].x1) / 2 - centre);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::vector<ExportGrid::Cell> ExportGrid::cells(const LaidOutPage& page, const PlacedBand& band) const
{
    std::vector<Cell> out(m_columns.size());
    // A grid with no columns gives no cells for any band.
    if (out.empty())
        return out;
    std::vector<const PagePrimitive*> texts;
    for (int i = 0; i < band.primitiveCount; ++i) {
        const PagePrimitive& p = page.primitives[size_t(band.firstPrimitive + i)];
        if (p.isText())
            texts.push_back(&p);
    }
    // Reading order inside a cell: top to bottom, then left to right.
    std::stable_sort(texts.begin(), texts.end(), [](const PagePrimitive* a, const PagePrimitive* b) {
        // Texts whose tops differ by at most 0.5 count as one line and are then ordered by x.
        if (std::fabs(a->y - b->y) > 0.5)
            return a->y < b->y;
        return a->x < b->x;
    });
    for (const PagePrimitive* p : texts) {
        const int c = columnFor(p->x, p->x + p->w);
        Cell& cell = out[size_t(c)];
        // Several texts in one column are joined with a space.
        if (!cell.text.isEmpty())
            cell.text += QLatin1Char(' ');
        cell.text += p->text;
        cell.parts += 1;
        // A cell counts as a number only while one text has fallen in it; a second text turns it
        // back into text.
        cell.hasNumber = cell.parts == 1 && p->has(PagePrimitive::HasNumber);
        cell.number = p->number;
        // Bold when any of its texts is bold.
        cell.bold = cell.bold || m_report.styleOf(*p).bold;
    }
    return out;
}

QStringList ExportGrid::captions() const
{
    QStringList out;
    for (size_t i = 0; i < m_columns.size(); ++i)
        out << QString();
    // Any column-header band on any page is taken before sub-detail headers are looked at; the
    // first one found gives the captions outright, empty cells included.
    for (BandKind wanted : {BandKind::ColumnHeader, BandKind::SubDetailHeader}) {
        for (const LaidOutPage& page : m_report.pages) {
            for (const PlacedBand& b : page.bands) {
                if (b.kind != wanted)
                    continue;
                const std::vector<Cell> c = cells(page, b);
                for (size_t i = 0; i < c.size(); ++i)
                    out[qsizetype(i)] = c[i].text;
                return out;
            }
        }
    }
    // Reports whose headings stand in the page header: the texts of the first page header that lie
    // inside one column (titles and boxes spanning several columns are left out).
    if (m_report.pages.empty())
        return out;
    // Only the first page's page-header bands are read.
    const LaidOutPage& page = m_report.pages.front();
    for (const PlacedBand& b : page.bands) {
        if (b.kind != BandKind::PageHeader)
            continue;
        for (int i = 0; i < b.primitiveCount; ++i) {
            const PagePrimitive& p = page.primitives[size_t(b.firstPrimitive + i)];
            if (!p.isText())
                continue;
            const int c = columnFor(p.x, p.x + p.w);
            if (c < 0)
                continue;
            const Column& col = m_columns[size_t(c)];
            // A text is kept only when at least 90 % of its width lies inside its column, so a 100
            // mm title over a 30 mm column is skipped.
            if (overlap(p.x, p.x + p.w, col.x0, col.x1) < 0.9 * p.w)
                continue;
            QString& caption = out[c];
            if (!caption.isEmpty())
                caption += QLatin1Char(' ');
            caption += p.text;
        }
    }
    return out;
}

bool ExportGrid::isDataRow(BandKind k)
{
    // Every band except page furniture is a data row: group headers and footers, details,
    // sub-details with their header and footer, and the summary.
    return !isPageFurniture(k);
}

QString ExportGrid::rowLabel(BandKind k)
{
    switch (k) {
    case BandKind::GroupHeader:
        return QStringLiteral("Grupo");
    case BandKind::Detail:
    case BandKind::SubDetail:
        return QStringLiteral("Linha");
    case BandKind::SubDetailHeader:
        return QStringLiteral("Cabeçalho");
    case BandKind::SubDetailFooter:
        return QStringLiteral("Rodapé");
    case BandKind::GroupFooter:
        return QStringLiteral("Total do grupo");
    case BandKind::Summary:
        return QStringLiteral("Sumário");
    // Page furniture has no label.
    default:
        return QString();
    }
}

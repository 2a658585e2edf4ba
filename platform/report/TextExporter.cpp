// Writes a laid-out report as plain text.
#include "platform/report/TextExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/PageLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Millimetres to character positions: each detail column gets the characters its widest text needs, the
// space between columns about one character per two millimetres; everything else is placed by the same
// piecewise-linear map, so captions and totals fall under the columns they belong to.
class CharMap
{
public:
    CharMap(const LaidOutReport& report, const ExportGrid& grid)
    {
        constexpr double Base = 0.5; // characters per millimetre between columns
        std::vector<int> need(grid.columns().size(), 0);
        for (const LaidOutPage& page : report.pages)
            for (const PagePrimitive& p : page.primitives) {
                if (p.kind != PagePrimitive::Kind::Text)
                    continue;
                const int c = grid.columnFor(p.x, p.x + p.w);
                if (c < 0)
                    continue;
                const auto& col = grid.columns()[size_t(c)];
                // Only texts that sit in their column (captions, lines, totals) decide its width.
                if (p.x >= col.x0 - 0.01 && p.x + p.w <= col.x1 + 0.01)
                    need[size_t(c)] = std::max(need[size_t(c)], int(p.text.size()));
            }
        const double left = report.page.marginsMm.left();
        m_knots.push_back({left, 0.0});
        double x = left, ch = 0;
        for (size_t i = 0; i < grid.columns().size(); ++i) {
            const auto& col = grid.columns()[i];
            const double x0 = std::max(col.x0, x);
            const double x1 = std::max(col.x1, x0);
            // At least one blank between columns, so that full columns never touch.
            ch += std::max(i > 0 ? 1.0 : 0.0, (x0 - x) * Base);
            m_knots.push_back({x0, ch});
            ch += std::max(double(need[i]), (x1 - x0) * Base);
            m_knots.push_back({x1, ch});
            x = x1;
        }
        m_base = Base;
    }

    // Character position of a point; where two columns meet, a text's start belongs to the column on
    // the right and its end to the column on the left.
    double at(double mm, bool start) const
    {
        if (mm <= m_knots.front().first)
            return 0.0;
        for (size_t i = 1; i < m_knots.size(); ++i) {
            const auto& a = m_knots[i - 1];
            const auto& b = m_knots[i];
            if (mm < b.first || (mm == b.first && !start)) {
                if (b.first - a.first < 1e-9)
                    return b.second;
                return a.second + (mm - a.first) / (b.first - a.first) * (b.second - a.second);
            }
            if (mm == b.first && (i + 1 == m_knots.size() || m_knots[i + 1].first != mm))
                return b.second;
        }
        return m_knots.back().second + (mm - m_knots.back().first) * m_base;
    }

private:
    std::vector<std::pair<double, double>> m_knots; // (millimetres, characters)
    double m_base = 0.5;
};

QString oneLine(QString s)
{
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

} // namespace

QString TextExporter::toText(const LaidOutReport& report)
{
    const ExportGrid grid(report);
    const CharMap map(report, grid);
    QString out;
    for (int pi = 0; pi < report.pageCount(); ++pi) {
        if (pi > 0)
            out += QLatin1Char('\f');
        const std::vector<PageLines::Line> lines = PageLines::of(report.pages[size_t(pi)]);
        for (const PageLines::Line& line : lines) {
            QString text;
            for (const PagePrimitive* p : line.texts) {
                const QString t = oneLine(p->text);
                const Qt::Alignment a = Qt::Alignment(int(p->alignment));
                const double x0 = map.at(p->x, true), x1 = map.at(p->x + p->w, false);
                int start = 0;
                if (p->kind == PagePrimitive::Kind::Text && (a & Qt::AlignRight))
                    start = int(std::lround(x1)) - int(t.size());
                else if (p->kind == PagePrimitive::Kind::Text && (a & Qt::AlignHCenter))
                    start = int(std::lround((x0 + x1) / 2 - t.size() / 2.0));
                else
                    start = int(std::lround(x0));
                const int minimum = text.isEmpty() ? 0 : int(text.size()) + 1;
                start = std::max(start, minimum);
                text += QString(start - int(text.size()), QLatin1Char(' '));
                text += t;
            }
            out += text;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

Expected<void> TextExporter::write(const LaidOutReport& report, const QString& path)
{
    return ExportFile::save(path, toText(report).toUtf8());
}

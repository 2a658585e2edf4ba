// The layout engine: bands over rows into pages of primitives.
#include "platform/report/ReportLayout.h"

#include "platform/report/BandContext.h"
#include "platform/report/ReportDataSource.h"

#include <algorithm>

namespace {
// Tolerance for the fit tests: a band whose bottom passes the body bottom by no more than 1e-6 mm
// still fits.
constexpr double Epsilon = 1e-6;

bool isBodyBand(BandKind k)
{
    // Body bands are everything that is not page furniture. Only they mark a page as having lines,
    // and every page break requires that mark.
    return !isPageFurniture(k);
}
} // namespace

ReportLayout::ReportLayout(const Report& report) : m_report(report) {}

// Each call uses a fresh layout object, so nothing carries over between reports.
LaidOutReport ReportLayout::layOut(const Report& report, const ReportDataSource* data)
{
    ReportLayout layout(report);
    return layout.run(data);
}

// Equal styles share one entry: two items with the same font, colours and pen get the same index
// into the output's style list. A new style is appended at the end.
int ReportLayout::styleIndex(const PrimitiveStyle& s)
{
    auto it = m_styleIndex.constFind(s);
    if (it != m_styleIndex.constEnd())
        return it.value();
    const int i = int(m_out.styles.size());
    m_out.styles.push_back(s);
    m_styleIndex.insert(s, i);
    return i;
}

int ReportLayout::nameIndex(const QString& name)
{
    // Unnamed items get -1 and are not stored in the names list.
    if (name.isEmpty())
        return -1;
    auto it = m_nameIndex.constFind(name);
    if (it != m_nameIndex.constEnd())
        return it.value();
    const int i = int(m_out.names.size());
    m_out.names << name;
    m_nameIndex.insert(name, i);
    return i;
}

int ReportLayout::addBand(const ReportBand& band, BandKind kind, int group, int subDetail)
{
    LiveBand lb;
    lb.band = band;
    lb.kind = kind;
    lb.group = group;
    lb.subDetail = subDetail;
    const int index = int(m_bands.size());
    // lb.styles and lb.names run parallel to band.items, one index per item, so emitBand and
    // measureBand look them up by the item's position.
    for (size_t i = 0; i < band.items.size(); ++i) {
        const ReportItem& it = band.items[i];
        PrimitiveStyle s;
        s.fontFamily = it.fontFamily.isEmpty() ? m_report.fontFamily : it.fontFamily;
        s.fontSize = it.fontSize;
        s.bold = it.bold;
        s.italic = it.italic;
        s.color = it.color;
        s.penWidthMm = it.penWidthMm;
        s.penColor = it.penColor;
        s.fillColor = it.fillColor;
        lb.styles.push_back(styleIndex(s));
        lb.names.push_back(nameIndex(it.name));
        // The first band that registers a name wins the global lookup; a later item with the same
        // name is reachable only through its own band.
        if (!it.name.isEmpty() && !m_itemsByName.contains(it.name))
            m_itemsByName.insert(it.name, qMakePair(index, int(i)));
    }
    m_bands.push_back(std::move(lb));
    return index;
}

ReportItem* ReportLayout::findItem(int band, const QString& name)
{
    // The given band is searched first, then the first-registered item of that name anywhere. The
    // pointer points into the live copies, so a change made through it shows in every later
    // printing of that band.
    if (band >= 0 && band < int(m_bands.size())) {
        for (ReportItem& it : m_bands[size_t(band)].band.items)
            if (it.name == name)
                return &it;
    }
    auto found = m_itemsByName.constFind(name);
    if (found == m_itemsByName.constEnd())
        return nullptr;
    return &m_bands[size_t(found->first)].band.items[size_t(found->second)];
}

LaidOutReport ReportLayout::run(const ReportDataSource* data)
{
    // Every piece of run state is reset here, so the same object can run more than once.
    m_data = data;
    m_bands.clear();
    m_itemsByName.clear();
    m_children.clear();
    m_groupHeaders.clear();
    m_groupFooters.clear();
    m_subHeaders.clear();
    m_subDetails.clear();
    m_subFooters.clear();
    m_out = LaidOutReport();
    m_styleIndex.clear();
    m_nameIndex.clear();
    m_imageIndex.clear();
    m_out.title = m_report.title;
    m_out.page = m_report.page;
    m_out.localeName = m_report.formatter.locale().name();
    m_pageNumber = 0;
    m_lastPage = false;
    m_pageOpen = false;
    m_currentRow = -1;

    // Live copies of the bands: callbacks change these during the run, never the report's design.
    m_pageHeader = m_report.pageHeader ? addBand(*m_report.pageHeader, BandKind::PageHeader) : -1;
    for (const ReportBand& b : m_report.childBands)
        m_children.push_back(addBand(b, BandKind::Child));
    m_columnHeader = m_report.columnHeader ? addBand(*m_report.columnHeader, BandKind::ColumnHeader) : -1;
    for (size_t g = 0; g < m_report.groups.size(); ++g) {
        const ReportGroup& grp = m_report.groups[g];
        m_groupHeaders.push_back(grp.header ? addBand(*grp.header, BandKind::GroupHeader, int(g)) : -1);
        m_groupFooters.push_back(grp.footer ? addBand(*grp.footer, BandKind::GroupFooter, int(g)) : -1);
    }
    m_detail = m_report.detail ? addBand(*m_report.detail, BandKind::Detail) : -1;
    for (size_t s = 0; s < m_report.subDetails.size(); ++s) {
        const ReportSubDetail& sd = m_report.subDetails[s];
        m_subHeaders.push_back(sd.header ? addBand(*sd.header, BandKind::SubDetailHeader, -1, int(s)) : -1);
        m_subDetails.push_back(addBand(sd.detail, BandKind::SubDetail, -1, int(s)));
        m_subFooters.push_back(sd.footer ? addBand(*sd.footer, BandKind::SubDetailFooter, -1, int(s)) : -1);
    }
    m_summary = m_report.summary ? addBand(*m_report.summary, BandKind::Summary) : -1;
    m_pageFooter = m_report.pageFooter ? addBand(*m_report.pageFooter, BandKind::PageFooter) : -1;

    // A null source counts as zero rows.
    const int rows = data ? data->rowCount() : 0;
    if (m_report.onStart) {
        // onStart runs after all live bands exist, so it can look up items. Its row is 0 when
        // there are rows and -1 otherwise.
        BandContext ctx(this, BandKind::PageHeader, -1, data, rows > 0 ? 0 : -1, rows > 0 ? 0 : -1);
        m_report.onStart(ctx);
    }
    // Returns with no pages at all, before startPage, so nothing is drawn.
    if (rows == 0 && !m_report.printIfEmpty)
        return std::move(m_out);

    const int groupCount = int(m_report.groups.size());
    std::vector<QVariant> keys(static_cast<size_t>(groupCount));
    std::vector<QVariant> nextKeys(static_cast<size_t>(groupCount));
    auto keysOf = [&](int row, std::vector<QVariant>& out) {
        for (int g = 0; g < groupCount; ++g)
            out[size_t(g)] = m_report.groups[size_t(g)].keyOf(*data, row);
    };
    // Row 0's keys are fetched ahead. Each turn of the loop swaps them into keys and fetches the
    // next row's keys for the footer test.
    if (rows > 0 && groupCount > 0)
        keysOf(0, nextKeys);

    m_currentRow = rows > 0 ? 0 : -1;
    startPage();
    for (int row = 0; row < rows; ++row) {
        m_currentRow = row;
        // open becomes the outermost group whose key changed, and row 0 opens every group. With
        // groups region then city, rows (N, A) then (N, B) give open = 1, so only the city header
        // prints again.
        int open = groupCount;
        for (int g = 0; g < groupCount; ++g) {
            if (row == 0 || nextKeys[size_t(g)] != keys[size_t(g)]) {
                open = g;
                break;
            }
        }
        std::swap(keys, nextKeys);
        for (int g = open; g < groupCount; ++g) {
            // A group's startNewPage breaks only when the page already has body lines, so a group
            // that opens a fresh page does not leave a blank one.
            if (m_report.groups[size_t(g)].startNewPage && m_pageHasLines)
                breakPage();
            if (m_groupHeaders[size_t(g)] < 0)
                continue;
            // The headers of the inner groups opening with it, and the first line, go on the same page.
            double keepWith = keepWithFor();
            // Every inner group reopens together with this one, so their headers' designed heights
            // join the first line's height in the fit test.
            for (int inner = g + 1; inner < groupCount; ++inner)
                if (m_groupHeaders[size_t(inner)] >= 0)
                    keepWith += m_bands[size_t(m_groupHeaders[size_t(inner)])].band.heightMm;
            printBand(m_groupHeaders[size_t(g)], data, row, row, keepWith);
        }

        if (m_detail >= 0)
            printBand(m_detail, data, row, row);

        for (size_t s = 0; s < m_report.subDetails.size(); ++s) {
            const ReportSubDetail& sd = m_report.subDetails[s];
            // The callback supplies the sub-detail rows for this master row; the shared pointer
            // keeps them alive while their bands print.
            std::shared_ptr<const ReportDataSource> sub = sd.rows ? sd.rows(*data, row) : nullptr;
            const int subRows = sub ? sub->rowCount() : 0;
            if (subRows == 0 && !sd.printIfEmpty)
                continue;
            // The sub-detail header is kept on the same page as one sub-detail line.
            if (m_subHeaders[s] >= 0)
                printBand(m_subHeaders[s], data, row, row, sd.detail.heightMm);
            // Each sub-detail line reads its own source at row r, while masterRow still names the
            // master row.
            for (int r = 0; r < subRows; ++r)
                printBand(m_subDetails[s], sub.get(), r, row);
            if (m_subFooters[s] >= 0)
                printBand(m_subFooters[s], data, row, row);
        }

        // close is the outermost group whose key differs on the next row, and the last row closes
        // all groups. Footers then print innermost first, so an inner footer comes before the
        // outer one.
        int close = groupCount;
        if (row + 1 < rows) {
            if (groupCount > 0)
                keysOf(row + 1, nextKeys);
            for (int g = 0; g < groupCount; ++g) {
                if (nextKeys[size_t(g)] != keys[size_t(g)]) {
                    close = g;
                    break;
                }
            }
        } else {
            close = 0;
        }
        for (int g = groupCount - 1; g >= close; --g)
            if (m_groupFooters[size_t(g)] >= 0)
                printBand(m_groupFooters[size_t(g)], data, row, row);
    }
    // The summary sees the last row, or -1 when there are no rows.
    if (m_summary >= 0)
        printBand(m_summary, data, rows - 1, rows - 1);
    // Places the footer of the final page with m_lastPage set.
    endPage(true);
    return std::move(m_out);
}

double ReportLayout::keepWithFor() const
{
    // The height kept with a group header is the detail's height. Without a detail it is the first
    // sub-detail's header plus one line; with neither it is zero.
    if (m_detail >= 0)
        return m_bands[size_t(m_detail)].band.heightMm;
    if (!m_report.subDetails.empty()) {
        const ReportSubDetail& sd = m_report.subDetails.front();
        return (sd.header ? sd.header->heightMm : 0.0) + sd.detail.heightMm;
    }
    return 0.0;
}

void ReportLayout::startPage()
{
    m_out.pages.emplace_back();
    m_out.pages.back().number = ++m_pageNumber;
    m_pageOpen = true;
    m_pageHasLines = false;
    m_lastPage = false;
    const QRectF body = m_report.page.bodyMm();
    m_y = body.top();
    // The footer's designed height is reserved at the bottom. Letter portrait with 10 mm margins
    // has a body from 10 to 269.4 mm, so an 8 mm footer leaves bodyBottom at 261.4.
    const double footer = m_pageFooter >= 0 ? m_bands[size_t(m_pageFooter)].band.heightMm : 0.0;
    m_bodyBottom = body.bottom() - footer;
    // The page header, child bands and column header stack down from the body top through
    // placeFixed, which runs no fit test and does not set m_pageHasLines. They use m_currentRow,
    // so a page opened by a break sees the row being printed.
    if (m_pageHeader >= 0)
        m_y += placeFixed(m_pageHeader, m_y, m_data, m_currentRow);
    for (int c : m_children)
        m_y += placeFixed(c, m_y, m_data, m_currentRow);
    if (m_columnHeader >= 0)
        m_y += placeFixed(m_columnHeader, m_y, m_data, m_currentRow);
}

void ReportLayout::endPage(bool last)
{
    // Closing a page that is already closed does nothing.
    if (!m_pageOpen)
        return;
    m_lastPage = last;
    if (m_pageFooter >= 0)
        placeFixed(m_pageFooter, m_bodyBottom, m_data, m_currentRow);
    m_pageOpen = false;
}

void ReportLayout::breakPage()
{
    endPage(false);
    startPage();
}

double ReportLayout::placeFixed(int band, double y, const ReportDataSource* source, int row)
{
    LiveBand& lb = m_bands[size_t(band)];
    BandContext ctx(this, lb.kind, band, source, row, row);
    if (lb.band.beforePrint)
        lb.band.beforePrint(ctx);
    double h = 0;
    if (!ctx.m_hidden) {
        // A page footer keeps its designed height, the space startPage reserved. Other fixed bands
        // are measured and can stretch.
        h = lb.kind == BandKind::PageFooter ? lb.band.heightMm : measureBand(lb, source, row);
        emitBand(lb, y, h, source, row);
        ctx.m_printed = true;
    }
    // afterPrint runs whether or not the band was hidden; a hidden band returns a height of zero.
    if (lb.band.afterPrint)
        lb.band.afterPrint(ctx);
    return h;
}

void ReportLayout::printBand(int band, const ReportDataSource* source, int row, int masterRow,
                             double keepWithMm)
{
    {
        const LiveBand& lb = m_bands[size_t(band)];
        // Both breaks require body lines on the page, so a band too tall for an otherwise empty
        // page is still placed on that page.
        if (lb.band.startNewPage && m_pageHasLines)
            breakPage();
        // Break before the callback when even the designed height does not fit, so that running values
        // counted in it belong to the page the band lands on.
        if (m_pageHasLines && m_y + lb.band.heightMm + keepWithMm > m_bodyBottom + Epsilon)
            breakPage();
    }
    BandContext ctx(this, m_bands[size_t(band)].kind, band, source, row, masterRow);
    if (m_bands[size_t(band)].band.beforePrint)
        m_bands[size_t(band)].band.beforePrint(ctx);
    LiveBand& lb = m_bands[size_t(band)];
    if (!ctx.m_hidden) {
        const double h = measureBand(lb, source, row);
        // A second test uses the measured height, which a stretched word-wrapped item can raise
        // above the designed one.
        if (m_pageHasLines && m_y + h > m_bodyBottom + Epsilon)
            breakPage();
        emitBand(lb, m_y, h, source, row);
        m_y += h;
        if (isBodyBand(lb.kind))
            m_pageHasLines = true;
        ctx.m_printed = true;
    }
    if (lb.band.afterPrint)
        lb.band.afterPrint(ctx);
}

QString ReportLayout::itemText(const ReportItem& item, const ReportDataSource* source, int row,
                               bool* hasNumber, double* number) const
{
    *hasNumber = false;
    // Items other than fields give their text and any number a callback set.
    if (item.kind != ItemKind::Field) {
        *hasNumber = item.hasNumber;
        *number = item.number;
        return item.text;
    }
    // A missing source, or a row outside it, gives empty text, which emitBand then leaves out.
    if (!source || row < 0 || row >= source->rowCount())
        return QString();
    const QVariant v = source->value(row, item.field);
    const bool numericFormat = item.format == ValueFormat::Currency || item.format == ValueFormat::Number ||
                               item.format == ValueFormat::General || item.format == ValueFormat::Integer;
    const bool numericValue = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                              v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                              v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Float;
    // A number is kept for the numeric formats, or for Plain when the value itself is numeric. A
    // Plain text value such as "12" keeps none.
    if (numericFormat || (item.format == ValueFormat::Plain && numericValue)) {
        double n = 0;
        if (ValueFormatter::toNumber(v, &n)) {
            *hasNumber = true;
            *number = n;
        }
    }
    return m_report.formatter.format(v, item.format, item.decimals);
}

double ReportLayout::measureBand(const LiveBand& lb, const ReportDataSource* source, int row)
{
    double h = lb.band.heightMm;
    for (size_t i = 0; i < lb.band.items.size(); ++i) {
        const ReportItem& it = lb.band.items[i];
        // Only visible, stretching, word-wrapped text and field items can make the band taller.
        if (!it.visible || !it.stretch || !it.wordWrap)
            continue;
        if (it.kind != ItemKind::Text && it.kind != ItemKind::Field)
            continue;
        bool hasNumber = false;
        double number = 0;
        const QString text = itemText(it, source, row, &hasNumber, &number);
        const double need =
            m_measure.wrappedHeightMm(m_out.styles[size_t(lb.styles[i])], text, it.rectMm.width());
        // The band grows to the lowest item bottom: a 5 mm band holding an item at top 1, 3 mm
        // tall, whose text needs 9 mm, becomes 1 + 9 = 10 mm.
        h = std::max(h, it.rectMm.top() + std::max(it.rectMm.height(), need));
    }
    return h;
}

void ReportLayout::emitBand(const LiveBand& lb, double y, double height, const ReportDataSource* source,
                            int row)
{
    LaidOutPage& page = m_out.pages.back();
    PlacedBand placed;
    placed.kind = lb.kind;
    placed.groupLevel = lb.group;
    placed.subDetail = lb.subDetail;
    placed.name = lb.band.name;
    placed.yMm = y;
    placed.heightMm = height;
    placed.firstPrimitive = int(page.primitives.size());
    // Items are placed relative to the left margin and the band top, so primitives hold absolute
    // page millimetres.
    const double x0 = m_report.page.marginsMm.left();
    for (size_t i = 0; i < lb.band.items.size(); ++i) {
        const ReportItem& it = lb.band.items[i];
        if (!it.visible)
            continue;
        PagePrimitive p;
        p.style = std::uint16_t(lb.styles[i]);
        p.name = lb.names[i];
        p.alignment = std::uint32_t(it.alignment);
        p.x = float(x0 + it.rectMm.x());
        p.y = float(y + it.rectMm.y());
        p.w = float(it.rectMm.width());
        p.h = float(it.rectMm.height());
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Field:
        case ItemKind::VerticalText: {
            bool hasNumber = false;
            double number = 0;
            p.text = itemText(it, source, row, &hasNumber, &number);
            // Empty texts produce no primitive, so primitiveCount can be smaller than the number
            // of visible items.
            if (p.text.isEmpty())
                continue;
            p.kind = it.kind == ItemKind::VerticalText
                         ? (it.stacked ? PagePrimitive::Kind::StackedText : PagePrimitive::Kind::VerticalText)
                         : PagePrimitive::Kind::Text;
            if (it.wordWrap)
                p.flags |= PagePrimitive::WordWrap;
            if (it.clip)
                p.flags |= PagePrimitive::Clip;
            if (hasNumber) {
                p.flags |= PagePrimitive::HasNumber;
                p.number = number;
            }
            if (it.wordWrap && it.stretch)
                p.h = float(std::max(it.rectMm.height(), height - it.rectMm.y()));
            break;
        }
        case ItemKind::Line:
            p.kind = PagePrimitive::Kind::Line;
            break;
        case ItemKind::Box:
            p.kind = PagePrimitive::Kind::Box;
            break;
        case ItemKind::Shade:
            p.kind = PagePrimitive::Kind::Shade;
            break;
        case ItemKind::Image: {
            if (it.image.isNull())
                continue;
            p.kind = PagePrimitive::Kind::Image;
            // Images are shared by cache key, so an image printed on many rows is stored once in
            // the output and referred to by index.
            const qint64 key = it.image.cacheKey();
            auto found = m_imageIndex.constFind(key);
            if (found == m_imageIndex.constEnd()) {
                found = m_imageIndex.insert(key, int(m_out.images.size()));
                m_out.images.push_back(it.image);
            }
            p.image = found.value();
            break;
        }
        }
        page.primitives.push_back(std::move(p));
    }
    // The band's primitives are the contiguous run that this call added.
    placed.primitiveCount = int(page.primitives.size()) - placed.firstPrimitive;
    page.bands.push_back(std::move(placed));
}

// The management maps' shared print layout: bands, group and general sums, page footer with the legend.
#include "SrcRirivoderov/maps/MapLayout.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "platform/report/BandContext.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextMeasure.h"

#include <memory>

namespace {

// Font sizes are in points; heights and the inset are in millimetres, like every rectangle below.
constexpr double TitlePt = 11;
constexpr double EchoPt = 6.5;
constexpr double EchoLineH = 3.3;
constexpr double CaptionPt = 7;
constexpr double LinePt = 7;
constexpr double LineH = 4;
constexpr double Inset = 0.5; // between a column's edge and its text

// The echo's first lines are the ranges (from and to), the rest the one-letter flags.
constexpr int EchoRanges = 8;

// The sums of one layout run, one per column (only the summed columns' are used).
struct Sums
{
    // Shared through a shared_ptr by the band callbacks of one built report. Detail adds each
    // line's summed values to both vectors, the group footer prints and clears group, and the
    // summary prints general. Both are sized to the column count, so index i is column i.
    std::vector<double> group, general;
};

QString sumItem(const char* prefix, size_t column)
{
    // The item name of a sum cell: prefix "p" and column 3 give "p3". sumLine names the cell and
    // the footers' callbacks look it up by the same name.
    return QString::fromLatin1(prefix) + QString::number(column);
}

} // namespace

QString MapLayout::groupField() const
{
    // The key field of the report group, read from each line by the group header's callback.
    switch (breakBy) {
    case SelectionBreak::Account:
        return QStringLiteral("AGRUPACONTA");
    case SelectionBreak::CostCentre:
        return QStringLiteral("CCUSTO");
    case SelectionBreak::None:
        break;
    }
    // None gives an empty field; build adds no group in that case, so the empty field is never
    // used as a key.
    return {};
}

QString MapLayout::groupCaption() const
{
    // Account and None both get the account caption; under None there is no group header to show
    // it.
    return breakBy == SelectionBreak::CostCentre ? QStringLiteral("Centro de Custo : ")
                                                 : QStringLiteral("Conta Nº : ");
}

Report MapLayout::build(const Frame& frame, const Heading& heading) const
{
    Report r;
    // Trimming the joined text leaves no trailing space when the value is empty, as for the
    // revaluations map.
    r.title = (title.trimmed() + QLatin1Char(' ') + heading.titleValue).trimmed();
    r.page = page;
    r.formatter = frame.formatter;
    // A run without lines still prints the header, the captions and a zero summary.
    r.printIfEmpty = true;
    // The page body width in millimetres. The header, the echo and the footer are laid out against
    // it; the table is laid out against the sum of the column widths.
    const double width = r.page.bodyMm().width();

    std::vector<double> xs;
    double tableWidth = 0;
    // xs holds each column's left edge, the running sum of the widths before it: widths 20, 30 and
    // 25 give 0, 20, 50 and a table width of 75.
    for (const MapColumn& c : columns) {
        xs.push_back(tableWidth);
        tableWidth += c.widthMm;
    }
    // The captions of the sum lines end where the first summed column begins.
    double captionEnd = tableWidth;
    // If no column is summed, the sum captions span the whole table.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].summed) {
            // E.g. if the third column, with left edge 50, is the first summed one, the sum
            // captions are right-aligned within 0 to 49.
            captionEnd = xs[i];
            break;
        }

    // Page header: the title with its value centred as one line, the order in force and the criteria echo.
    ReportBand header(QStringLiteral("PageHeaderBand1"), 0);
    {
        PrimitiveStyle titleStyle;
        titleStyle.fontFamily = r.fontFamily;
        titleStyle.fontSize = TitlePt;
        titleStyle.bold = true;
        TextMeasure measure;
        const double gap = 1.5;
        // The title and the value are measured in the bold title font so the pair can be centred
        // as one line; the value's width includes the gap before it.
        const double titleW = measure.widthMm(titleStyle, title.trimmed());
        const double valueW =
            heading.titleValue.isEmpty() ? 0.0 : measure.widthMm(titleStyle, heading.titleValue) + gap;
        // E.g. a body 190 wide, a title 60 wide and a value 28 wide plus the 1.5 gap give left =
        // (190 − 89.5) / 2 = 50.25. Left is clamped at 0 when the pair is wider than the body.
        const double left = std::max(0.0, (width - titleW - valueW) / 2);
        header
            .add(ReportItem::label(QStringLiteral("QRLabelTitulo"), QRectF(left, 0, titleW + 1, 6.5), title))
            .withBold()
            .withSize(TitlePt);
        // Without a value only the title label is added, centred by its own width.
        if (!heading.titleValue.isEmpty())
            header
                .add(ReportItem::label(QStringLiteral("QRLabelAno"),
                                       QRectF(left + titleW + gap, 0, valueW + 1, 6.5), heading.titleValue))
                .withBold()
                .withSize(TitlePt);
    }
    header
        .add(ReportItem::label(QStringLiteral("QRLabelOrdenacao"), QRectF(0, 7.5, 18, 4),
                               QStringLiteral("Ordenação : ")))
        .withBold()
        .withSize(CaptionPt);
    header
        .add(ReportItem::label(QStringLiteral("QRLabelOrdem"), QRectF(18, 7.5, 40, 4), heading.orderCaption))
        .withSize(CaptionPt);
    double y = 12;
    const double half = width / 2;
    // Each half of the echo holds a caption of 27, two value cells and 3 to spare, each value cell
    // capped at 36: a half of 95 gives (95 − 30) / 2 = 32.5.
    const double captionW = 27, valueW = std::min((half - captionW - 3) / 2, 36.0);
    // With EchoRanges echo lines or fewer, every line is a range and no flag row follows.
    const int ranges = std::min<int>(EchoRanges, int(heading.echo.size()));
    for (int i = 0; i < ranges; ++i) {
        const SelectionEchoLine& l = heading.echo.at(i);
        const double x = (i / 4) * half;
        const double top = y + (i % 4) * EchoLineH;
        header
            .add(ReportItem::label(QStringLiteral("QRLabelEcho%1").arg(i),
                                   QRectF(x, top, captionW, EchoLineH), l.caption))
            .withSize(EchoPt)
            .withBold();
        // The from and to values are clipped to their cells, so a long value cannot run into the
        // next cell of the echo.
        header
            .add(ReportItem::label(QStringLiteral("QRLabelDe%1").arg(i),
                                   QRectF(x + captionW, top, valueW, EchoLineH), l.from))
            .withSize(EchoPt)
            .clip = true;
        header
            .add(ReportItem::label(QStringLiteral("QRLabelAte%1").arg(i),
                                   QRectF(x + captionW + valueW + 1, top, valueW, EchoLineH), l.to))
            .withSize(EchoPt)
            .clip = true;
    }
    // Four rows are reserved whatever the number of ranges, so the flag row sits at a fixed height
    // below them.
    y += 4 * EchoLineH + 0.3;
    const int flags = int(heading.echo.size()) - ranges;
    if (flags > 0) {
        // The flags share the body width in cells of at most 40 each: six flags on 190 give 31.7
        // each. Within a cell the caption takes 24 and the value 6, after a gap of 1.
        const double cell = std::min(width / flags, 40.0), flagCaptionW = 24;
        for (int i = 0; i < flags; ++i) {
            const SelectionEchoLine& l = heading.echo.at(ranges + i);
            header
                .add(ReportItem::label(QStringLiteral("QRLabelEcho%1").arg(ranges + i),
                                       QRectF(i * cell, y, flagCaptionW, EchoLineH), l.caption))
                .withSize(EchoPt)
                .withBold();
            header
                .add(ReportItem::label(QStringLiteral("QRLabelDe%1").arg(ranges + i),
                                       QRectF(i * cell + flagCaptionW + 1, y, 6, EchoLineH), l.from))
                .withSize(EchoPt);
        }
        y += EchoLineH;
    }
    // The header is 12 + 13.5 + 1.5 high without flags, and 3.3 higher with the flag row.
    header.heightMm = y + 1.5;
    r.pageHeader = header;

    // Column captions between two rules; long captions take two lines.
    ReportBand captions(QStringLiteral("ColumnHeaderBand1"), 8.5);
    // The rules span the table width, not the page width, so they end with the last column.
    captions.add(ReportItem::line(QRectF(0, 0.2, tableWidth, 0), 0.3));
    for (size_t i = 0; i < columns.size(); ++i) {
        const MapColumn& c = columns[i];
        // Only the column's horizontal alignment is kept, and vertical centring is added; the
        // wordWrap below lets a long caption take both lines of the 7.2 high cell.
        ReportItem& item = captions.add(ReportItem::label(
            QStringLiteral("QRLabelCol%1").arg(i), QRectF(xs[i] + Inset, 0.6, c.widthMm - 2 * Inset, 7.2),
            c.caption, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter));
        item.withBold().withSize(CaptionPt);
        item.wordWrap = true;
    }
    captions.add(ReportItem::line(QRectF(0, 8.1, tableWidth, 0), 0.3));
    r.columnHeader = captions;

    // One set of sums per built Report, shared by all its callbacks; onStart zeroes it.
    auto sums = std::make_shared<Sums>();
    sums->group.assign(columns.size(), 0.0);
    sums->general.assign(columns.size(), 0.0);
    // A copy for the callbacks, which are stored in the returned Report, so they do not depend on
    // this object's lifetime.
    const MapLayout layout = *this;

    // A row of sums under the summed columns, with its caption before the first of them.
    const auto sumLine = [&](ReportBand& band, const char* prefix, const QString& caption, double top) {
        band.add(ReportItem::label(QString::fromLatin1(prefix) + QStringLiteral("Caption"),
                                   QRectF(0, top, captionEnd - 1, LineH), caption,
                                   Qt::AlignRight | Qt::AlignVCenter))
            .withBold()
            .withSize(LinePt);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!columns[i].summed)
                continue;
            // A short rule above each sum, inset like the sum's cell.
            band.add(
                ReportItem::line(QRectF(xs[i] + Inset, top - 0.6, columns[i].widthMm - 2 * Inset, 0), 0.2));
            ReportItem& item = band.add(ReportItem::label(
                sumItem(prefix, i), QRectF(xs[i] + Inset, top, columns[i].widthMm - 2 * Inset, LineH),
                QString(), Qt::AlignRight | Qt::AlignVCenter));
            // Plain columns print their sums as Currency; other formats keep their own, with the
            // column's decimals.
            item.withBold().withSize(LinePt).withFormat(
                columns[i].format == ValueFormat::Plain ? ValueFormat::Currency : columns[i].format,
                columns[i].decimals);
            item.clip = true;
        }
    };

    // Only with a break are there groups, partial totals and group names.
    if (breakBy != SelectionBreak::None) {
        ReportGroup group;
        group.keyField = groupField();
        ReportBand groupHeader(QStringLiteral("QRGroup1"), 6.5);
        groupHeader
            .add(ReportItem::label(QStringLiteral("QRLabelQuebra"), QRectF(0, 1.5, 28, 4.5), groupCaption()))
            .withBold()
            .withSize(7.5);
        groupHeader
            .add(ReportItem::label(QStringLiteral("QRLabelQuebraValor"), QRectF(28, 1.5, 24, 4.5), QString()))
            .withBold()
            .withSize(7.5);
        groupHeader
            .add(ReportItem::label(QStringLiteral("QRLabelQuebraNome"), QRectF(52, 1.5, tableWidth - 52, 4.5),
                                   QString()))
            .withBold()
            .withSize(7.5)
            .clip = true;
        const QString field = groupField();
        // The names are copied into the callback, so the group header does not depend on the frame
        // after build returns.
        const QHash<QString, QString> names = frame.groupNames;
        // Runs at each group start. It clears the group sums so each group totals only its own
        // lines, and shows the key and its name. A key missing from names shows an empty name,
        // since QHash::value returns a default string.
        groupHeader.beforePrint = [sums, field, names](BandContext& c) {
            std::fill(sums->group.begin(), sums->group.end(), 0.0);
            const QString key = c.value(field).toString();
            c.setText(QStringLiteral("QRLabelQuebraValor"), key);
            c.setText(QStringLiteral("QRLabelQuebraNome"), names.value(key));
        };
        group.header = groupHeader;

        ReportBand groupFooter(QStringLiteral("QRBand1"), 7);
        sumLine(groupFooter, "p", QStringLiteral("Total Parcial : "), 1);
        // Fills the partial totals just before the footer prints; only summed columns have a "p"
        // cell.
        groupFooter.beforePrint = [sums, layout](BandContext& c) {
            for (size_t i = 0; i < layout.columns.size(); ++i)
                if (layout.columns[i].summed)
                    c.setNumber(sumItem("p", i), sums->group[i]);
        };
        // The group sums are cleared again after the footer prints, as well as at the next group
        // header.
        groupFooter.afterPrint = [sums](BandContext&) {
            std::fill(sums->group.begin(), sums->group.end(), 0.0);
        };
        group.footer = groupFooter;
        r.groups.push_back(group);
    }

    // One row per line; each field item formats the line's value by the column's format and
    // decimals and is clipped to its cell.
    ReportBand detail(QStringLiteral("DetailBand1"), LineH);
    for (size_t i = 0; i < columns.size(); ++i) {
        const MapColumn& c = columns[i];
        ReportItem& item = detail.add(ReportItem::fieldItem(
            QStringLiteral("QRDBText%1").arg(i), QRectF(xs[i] + Inset, 0, c.widthMm - 2 * Inset, LineH),
            c.field, c.format, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter));
        item.decimals = c.decimals;
        item.withSize(LinePt).clip = true;
    }
    // Runs before each line prints and adds its summed values to both the group and the general
    // sums; a value QVariant cannot convert adds 0.
    detail.beforePrint = [sums, layout](BandContext& c) {
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            if (!layout.columns[i].summed)
                continue;
            const double v = c.value(layout.columns[i].field).toDouble();
            sums->group[i] += v;
            sums->general[i] += v;
        }
    };
    r.detail = detail;

    ReportBand summary(QStringLiteral("SummaryBand1"), 9);
    summary.add(ReportItem::line(QRectF(0, 0.6, tableWidth, 0), 0.2));
    summary.add(ReportItem::line(QRectF(0, 1.2, tableWidth, 0), 0.2));
    // The total caption sits under a double rule, with the same cells as the partial totals but
    // the "g" prefix.
    sumLine(summary, "g", totalCaption, 2.6);
    // The general totals cover every line of the run, across all groups.
    summary.beforePrint = [sums, layout](BandContext& c) {
        for (size_t i = 0; i < layout.columns.size(); ++i)
            if (layout.columns[i].summed)
                c.setNumber(sumItem("g", i), sums->general[i]);
    };
    r.summary = summary;

    // Page footer: the legend's box at the left; company, date, notice and page beside it.
    ReportBand footer(QStringLiteral("PageFooterBand1"), 17);
    footer.add(ReportItem::line(QRectF(0, 0.5, width, 0), 0.3));
    // The legend box is 62 wide at the left; the company, date, notice and page start at 66.
    footer.add(ReportItem::box(QRectF(0, 2, 62, 14)));
    footer
        .add(ReportItem::label(QStringLiteral("QRLabelObservacoes"), QRectF(1.5, 2.4, 58, 3.6),
                               QStringLiteral("Observações")))
        .withBold()
        .withSize(CaptionPt);
    const std::pair<const char*, const char*> legend[] = {{"T.I", "Tipo de Ruvovovided"},
                                                          {"T.Rei", "Totalmente Reintegrados?"}};
    // Two legend rows, 4.4 apart, each holding an abbreviation, a dash and its meaning.
    for (int i = 0; i < 2; ++i) {
        const double top = 6.6 + i * 4.4;
        footer
            .add(ReportItem::label(QStringLiteral("QRLabelAbrev%1").arg(i + 1), QRectF(3, top, 9, 3.6),
                                   QString::fromUtf8(legend[i].first)))
            .withSize(CaptionPt);
        footer
            .add(ReportItem::label(QStringLiteral("QRLabelTraco%1").arg(i + 1), QRectF(12.5, top, 3, 3.6),
                                   QStringLiteral("-")))
            .withSize(CaptionPt);
        footer
            .add(ReportItem::label(QStringLiteral("QRLabelLegenda%1").arg(i + 1), QRectF(16, top, 45, 3.6),
                                   QString::fromUtf8(legend[i].second)))
            .withSize(CaptionPt);
    }
    // The top row splits the remaining width 62 / 38 between company and date; the second row
    // splits it 75 / 25 between notice and page.
    const double infoX = 66, infoW = width - infoX;
    footer
        .add(ReportItem::label(QStringLiteral("QRLabelEmpresa"), QRectF(infoX, 3, infoW * 0.62, 4.5),
                               QStringLiteral("Empresa : ") + frame.companyName))
        .withSize(LinePt)
        .clip = true;
    footer
        .add(ReportItem::label(QStringLiteral("QRSysDataData"),
                               QRectF(infoX + infoW * 0.62, 3, infoW * 0.38, 4.5),
                               QStringLiteral("Data : ") + frame.formatter.dateTime(frame.printedAt),
                               Qt::AlignRight | Qt::AlignVCenter))
        .withSize(LinePt);
    footer
        .add(ReportItem::label(QStringLiteral("QRa"), QRectF(infoX, 9.5, infoW * 0.75, 4.5),
                               frame.reportNotice))
        .withSize(6.5)
        .clip = true;
    footer
        .add(ReportItem::label(QStringLiteral("QRSysDataPagina"),
                               QRectF(infoX + infoW * 0.75, 9.5, infoW * 0.25, 4.5), QString(),
                               Qt::AlignRight | Qt::AlignVCenter))
        .withSize(LinePt);
    // The page number is known only during layout, so it is set each time the footer prints.
    footer.beforePrint = [](BandContext& c) {
        c.setText(QStringLiteral("QRSysDataPagina"), QStringLiteral("Página : %1").arg(c.pageNumber()));
    };
    r.pageFooter = footer;

    // Zeroes both sums at the start of each layout run, so laying out the same Report twice does
    // not carry totals over.
    r.onStart = [sums](BandContext&) {
        std::fill(sums->group.begin(), sums->group.end(), 0.0);
        std::fill(sums->general.begin(), sums->general.end(), 0.0);
    };
    return r;
}

LaidOutReport MapLayout::layOut(const Frame& frame, const Heading& heading,
                                const ReportDataSource& lines) const
{
    // The lines are passed by address and used only during this call.
    return ReportLayout::layOut(build(frame, heading), &lines);
}

Expected<MapLayout::Frame> MapLayout::frameOf(const AppContext& ctx, SelectionBreak breakBy)
{
    Frame f;
    f.reportNotice = ctx.session.reportNotice;
    // The print time is taken when the frame is built, not when the report is laid out.
    f.printedAt = QDateTime::currentDateTime();
    f.formatter = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    UserRightsGateway users(ctx.accounting());
    const Expected<std::optional<RowValues>> row =
        users.sessionRow(ctx.session.userCode, QStringLiteral("RIRIVODEROV"));
    // A query error fails the frame; a missing session row leaves the company name empty.
    if (!row)
        return unexpected(row.error());
    if (*row)
        f.companyName = (*row)->value(QStringLiteral("EMPNOM")).toString();
    ReferenceTablesGateway reference(ctx.accounting());
    // Starts as an empty success, so a run without a break has no names and no error.
    Expected<QHash<QString, QString>> names = QHash<QString, QString>();
    switch (breakBy) {
    case SelectionBreak::Account: // PLANOIDENT42: the accounts from "42" of the working year
        // The names of the accounts from "42" upwards for the working year, looked up in the group
        // header by the AGRUPACONTA value.
        names = reference.accountNames(ctx.session.workingYear, QStringLiteral("42"),
                                       QStringLiteral("99999999999999"));
        break;
    case SelectionBreak::CostCentre:
        names = reference.costCentreNames(ctx.session.workingYear);
        break;
    case SelectionBreak::None:
        break;
    }
    // A failed name query fails the frame, so print stops before reading any lines.
    if (!names)
        return unexpected(names.error());
    f.groupNames = std::move(*names);
    return f;
}

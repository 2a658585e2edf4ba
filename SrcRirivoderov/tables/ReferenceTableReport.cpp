// The report every reference table prints.
#include "SrcRirivoderov/tables/ReferenceTableReport.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/Schema.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "platform/data/TableColumns.h"
#include "platform/report/BandContext.h"
#include "platform/report/ReportLayout.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Two millimetres follow every column, the last one included, before the next column's x.
constexpr double Gap = 2.0;
const QString Application = QStringLiteral("RIRIVODEROV");
} // namespace

Report ReferenceTableReport::build(const Frame& frame) const
{
    Report r;
    r.title = title;
    r.page = PageSetup::make(PageSetup::Paper::Letter, PageSetup::Orientation::Portrait, 10);
    r.formatter = frame.formatter;
    r.printIfEmpty = false;
    // The title, the rules and the footer span the page body's width. The columns start at x 0 and
    // are placed one after another, independent of that width.
    const double width = r.page.bodyMm().width();

    ReportBand header(QStringLiteral("PageHeaderBand1"), 12);
    header
        .add(ReportItem::label(QStringLiteral("QRLabelTitulo"), QRectF(0, 1, width, 8), title,
                               Qt::AlignCenter))
        .withBold()
        .withSize(13);
    r.pageHeader = header;

    ReportBand captions(QStringLiteral("ColumnHeaderBand1"), 7);
    ReportBand detail(QStringLiteral("DetailBand1"), 5);
    double x = 0;
    // For IMBPR002, with widths 20 and 25, Código sits at x 0, Taxa at x 22, and x ends at 47.
    for (const ReferenceColumn& c : columns) {
        const QString name = c.field.toUpper();
        // Object names come from the upper-cased field, e.g. "QRLabelCODIGO" and "QRDBTextCODIGO".
        // A caption keeps its column's horizontal alignment but is always centred vertically.
        captions
            .add(ReportItem::label(QStringLiteral("QRLabel") + name, QRectF(x, 0.5, c.widthMm, 5.5),
                                   c.caption, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter))
            .withBold();
        // Top-aligned, so that a wrapped designation's first line stands level with the other columns.
        ReportItem& field = detail.add(
            ReportItem::fieldItem(QStringLiteral("QRDBText") + name, QRectF(x, 0.6, c.widthMm, 4), c.field,
                                  c.format, (c.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop));
        field.decimals = c.decimals;
        // Only columns marked wrap wrap. Every other field is clipped to its 4 mm box, so long
        // text does not run into the next column.
        if (c.wrap)
            field.withWrap();
        else
            field.clip = true;
        x += c.widthMm + Gap;
    }
    captions.add(ReportItem::line(QRectF(0, 6.5, width, 0), 0.3));
    r.columnHeader = captions;
    r.detail = detail;

    ReportBand footer(QStringLiteral("PageFooterBand1"), 13);
    footer.add(ReportItem::line(QRectF(0, 1, width, 0), 0.3));
    // The footer's first line gives 60% of the width to the company and 40% to the print date and
    // time. The second line splits 75% for the report notice and 25% for the page number.
    footer.add(ReportItem::label(QStringLiteral("QRLabelEmpresa"), QRectF(0, 2, width * 0.6, 5),
                                 QStringLiteral("Empresa : ") + frame.companyName));
    footer.add(ReportItem::label(QStringLiteral("QRSysDataData"), QRectF(width * 0.6, 2, width * 0.4, 5),
                                 QStringLiteral("Data : ") + frame.formatter.dateTime(frame.printedAt),
                                 Qt::AlignRight | Qt::AlignVCenter));
    footer.add(ReportItem::label(QStringLiteral("QRa"), QRectF(0, 7.5, width * 0.75, 5), frame.reportNotice))
        .withSize(7);
    footer.add(ReportItem::label(QStringLiteral("QRSysDataPagina"),
                                 QRectF(width * 0.75, 7.5, width * 0.25, 5), QString(),
                                 Qt::AlignRight | Qt::AlignVCenter));
    // The page label is created empty, and its text is set in the footer's beforePrint from the
    // BandContext's page number.
    footer.beforePrint = [](BandContext& c) {
        c.setText(QStringLiteral("QRSysDataPagina"), QStringLiteral("Página : %1").arg(c.pageNumber()));
    };
    r.pageFooter = footer;
    return r;
}

// The company name comes from the user's session row for this application. When no row is found,
// the name stays empty. A read error fails the whole print.
Expected<ReferenceTableReport::Frame> ReferenceTableReport::frameOf(const AppContext& ctx)
{
    Frame f;
    f.reportNotice = ctx.session.reportNotice;
    f.printedAt = QDateTime::currentDateTime();
    f.formatter = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    UserRightsGateway gateway(ctx.accounting());
    const Expected<std::optional<RowValues>> row = gateway.sessionRow(ctx.session.userCode, Application);
    if (!row)
        return unexpected(row.error());
    if (*row)
        f.companyName = (*row)->value(QStringLiteral("EMPNOM")).toString();
    return f;
}

Expected<TableDataSource> ReferenceTableReport::read(QSqlDatabase db) const
{
    const TableColumns all(Schema::table(table));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The query selects the table's columns ordered by the key list joined with commas, e.g.
    // {"ANOREAV", "CODIGO"} gives "ANOREAV, CODIGO".
    if (!q.exec(all.selectSql({}, orderBy.join(QStringLiteral(", ")))))
        return unexpected(q.lastError().text());
    // Field names are taken from the result record, so each row's values are stored in the same
    // order as the names.
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    TableDataSource rows(fields);
    while (q.next()) {
        QVariantList values;
        values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            values << q.value(i);
        rows.addRow(values);
    }
    return rows;
}

Expected<LaidOutReport> ReferenceTableReport::print(const AppContext& ctx) const
{
    // The frame is read before the table, so a failed session-row read returns its error without
    // the table being read. Otherwise the first error found is returned, and only a full success
    // reaches the layout.
    const Expected<Frame> frame = frameOf(ctx);
    if (!frame)
        return unexpected(frame.error());
    const Expected<TableDataSource> rows = read(ctx.accounting());
    if (!rows)
        return unexpected(rows.error());
    return ReportLayout::layOut(build(*frame), &*rows);
}

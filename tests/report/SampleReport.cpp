// A small report for export tests.
#include "tests/report/SampleReport.h"

#include "platform/report/BandContext.h"

#include <QPainter>

// Builds the table data and every band of the report. The band callbacks capture this, so they
// read and write this object's total and partial while the report prints.
SampleReport::SampleReport(int rows, int groupSize)
{
    data = std::make_shared<TableDataSource>(QStringList{"CODIGO", "DESIGN", "VALOR", "CONTA", "DATA"});
    // Rows are numbered from 1. The account is 4211 + (i - 1) / groupSize, so groupSize must be
    // nonzero. With the defaults of 12 and 5, rows 1–5 get "4211", 6–10 get "4212" and 11–12 get
    // "4213". i % 28 + 1 keeps the January day between 1 and 28. VALOR for row 3 is 3000.5.
    for (int i = 1; i <= rows; ++i)
        data->addRow({i, QStringLiteral("Equipamento nº %1 — ação de manutenção").arg(i), 1000.0 * i + 0.5,
                      QString::number(4211 + (i - 1) / groupSize), QDate(2024, 1, i % 28 + 1)});

    report.title = QStringLiteral("Códigos Oficiais");
    report.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Portrait, 10);

    // Items sit inside the band's height of 22. The title takes 0–8 and the vertical text fills
    // 8–22.
    ReportBand header(QStringLiteral("cabecalho"), 22);
    header
        .add(ReportItem::label(QStringLiteral("titulo"), QRectF(0, 0, 190, 8), report.title, Qt::AlignCenter))
        .withBold()
        .withSize(14);
    header.add(
        ReportItem::vertical(QStringLiteral("vertical"), QRectF(0, 8, 5, 14), QStringLiteral("Aquisição")));
    // The logo is a solid-colour image made in memory, so the picture item needs no file.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0x78, 0xAA, 0xDC));
    header.add(ReportItem::picture(QStringLiteral("logotipo"), QRectF(170, 10, 20, 10), logo));
    header.add(ReportItem::shade(QRectF(10, 10, 150, 10), QColor(0xE5, 0xE5, 0xE5)));
    report.pageHeader = header;

    // Each caption's x range matches its detail field below: 0–20, 22–132, 133–155 and 155–190.
    ReportBand columns(QStringLiteral("colunas"), 6);
    columns.add(ReportItem::label(QStringLiteral("capCodigo"), QRectF(0, 0, 20, 6), QStringLiteral("Código")))
        .withBold();
    columns
        .add(ReportItem::label(QStringLiteral("capDesign"), QRectF(22, 0, 110, 6),
                               QStringLiteral("Designação")))
        .withBold();
    columns.add(ReportItem::label(QStringLiteral("capData"), QRectF(133, 0, 22, 6), QStringLiteral("Data")))
        .withBold();
    columns
        .add(ReportItem::label(QStringLiteral("capValor"), QRectF(155, 0, 35, 6),
                               QStringLiteral("Valor Actual"), Qt::AlignRight | Qt::AlignVCenter))
        .withBold();
    // A rectangle of zero height draws a horizontal rule along the band's bottom edge at y = 6.
    columns.add(ReportItem::line(QRectF(0, 6, 190, 0)));
    report.columnHeader = columns;

    // The rows are added with CONTA never decreasing, so each account's rows are adjacent.
    ReportGroup g;
    g.keyField = QStringLiteral("CONTA");
    ReportBand gh(QStringLiteral("conta"), 6);
    gh.add(ReportItem::label(QStringLiteral("contaCaption"), QRectF(0, 0, 22, 6),
                             QStringLiteral("Conta Nº : ")));
    gh.add(ReportItem::fieldItem(QStringLiteral("conta"), QRectF(22, 0, 40, 6), QStringLiteral("CONTA")))
        .withBold();
    // Clearing partial as each group header prints keeps each footer's sum limited to its own
    // account.
    gh.beforePrint = [this](BandContext&) { partial = 0; };
    g.header = gh;
    ReportBand gf(QStringLiteral("parcial"), 6);
    gf.add(ReportItem::label(QStringLiteral("parcialCaption"), QRectF(22, 0, 60, 6),
                             QStringLiteral("Total Parcial : ")))
        .withBold();
    // The label is created with empty text. The footer's beforePrint fills it under the item name
    // "parcial".
    gf.add(ReportItem::label(QStringLiteral("parcial"), QRectF(155, 0, 35, 6), QString(),
                             Qt::AlignRight | Qt::AlignVCenter))
        .withBold();
    gf.beforePrint = [this](BandContext& c) { c.setNumber(QStringLiteral("parcial"), partial); };
    g.footer = gf;
    report.groups.push_back(g);

    ReportBand detail(QStringLiteral("detalhe"), 5);
    detail.add(
        ReportItem::fieldItem(QStringLiteral("codigo"), QRectF(0, 0, 20, 5), QStringLiteral("CODIGO")));
    detail.add(
        ReportItem::fieldItem(QStringLiteral("design"), QRectF(22, 0, 110, 5), QStringLiteral("DESIGN")));
    detail.add(ReportItem::fieldItem(QStringLiteral("data"), QRectF(133, 0, 22, 5), QStringLiteral("DATA"),
                                     ValueFormat::Date));
    detail.add(ReportItem::fieldItem(QStringLiteral("valor"), QRectF(155, 0, 35, 5), QStringLiteral("VALOR"),
                                     ValueFormat::Currency, Qt::AlignRight | Qt::AlignVCenter));
    // Each detail row adds VALOR to both sums. For account 4211 (rows 1–5) the partial comes to
    // 1000.5 + 2000.5 + 3000.5 + 4000.5 + 5000.5 = 15002.5.
    detail.beforePrint = [this](BandContext& c) {
        partial += c.value(QStringLiteral("VALOR")).toDouble();
        total += c.value(QStringLiteral("VALOR")).toDouble();
    };
    report.detail = detail;

    ReportBand summary(QStringLiteral("sumario"), 8);
    summary
        .add(ReportItem::label(QStringLiteral("totalCaption"), QRectF(22, 1, 60, 6),
                               QStringLiteral("Totais Gerais : ")))
        .withBold();
    summary
        .add(ReportItem::label(QStringLiteral("total"), QRectF(155, 1, 35, 6), QString(),
                               Qt::AlignRight | Qt::AlignVCenter))
        .withBold();
    // The box spans the band's full 190 by 8, framing both summary labels.
    summary.add(ReportItem::box(QRectF(0, 0, 190, 8)));
    summary.beforePrint = [this](BandContext& c) { c.setNumber(QStringLiteral("total"), total); };
    report.summary = summary;

    ReportBand footer(QStringLiteral("rodape"), 10);
    footer.add(ReportItem::line(QRectF(0, 0, 190, 0)));
    footer.add(ReportItem::label(QStringLiteral("empresa"), QRectF(0, 1, 120, 4),
                                 QStringLiteral("Empresa : Sociedade Lusitânia, Lda.")));
    footer.add(ReportItem::label(QStringLiteral("pagina"), QRectF(150, 1, 40, 4), QString(),
                                 Qt::AlignRight | Qt::AlignVCenter));
    // The text is set at print time, so every page shows its own number from the context.
    footer.beforePrint = [](BandContext& c) {
        c.setText(QStringLiteral("pagina"), QStringLiteral("Página : %1").arg(c.pageNumber()));
    };
    report.pageFooter = footer;
    // Resetting both sums at the start makes a second run of the same report begin from zero
    // instead of adding to the first run's totals.
    report.onStart = [this](BandContext&) {
        total = 0;
        partial = 0;
    };
}

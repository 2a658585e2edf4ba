// A report shaped like the legal maps, for benchmarks.
#include "bench/common/LegalMapLikeReport.h"

#include "platform/report/BandContext.h"

namespace bench {

namespace {
// Column widths and line height in millimetres, laid out left to right: code, designation, two
// year columns, then Amounts amount columns.
constexpr double CodeW = 12, DesignW = 48, YearW = 9, AmountW = 12.6, LineH = 4.0;

// For example, i = 0 gives 12 + 48 + 18 = 78 and i = 2 gives 78 + 25.2 = 103.2.
double amountX(int i)
{
    return CodeW + DesignW + 2 * YearW + i * AmountW;
}

// i + 5 padded to two digits, so i = 0 gives VALOR05 and i = 5 gives VALOR10.
QString valorField(int i)
{
    return QStringLiteral("VALOR%1").arg(i + 5, 2, 10, QLatin1Char('0'));
}
} // namespace

// Builds the in-memory data first: an account master table and one detail table per account, keyed
// by CONTA. It then builds the layout, whose band callbacks keep the running totals in m_running
// and the per-account totals in m_partial.
LegalMapLikeReport::LegalMapLikeReport(int lines, int linesPerAccount) : m_lines(lines)
{
    QStringList fields{QStringLiteral("CODOFIC"), QStringLiteral("DESIGNACAO"), QStringLiteral("ANOAQUI"),
                       QStringLiteral("INIUTIL")};
    for (int i = 0; i < Amounts; ++i)
        fields << valorField(i);
    m_accounts =
        std::make_shared<TableDataSource>(QStringList{QStringLiteral("CONTA"), QStringLiteral("DESIGNACAO")});
    // Ceiling division. For example, 250 lines at 100 per account give 3 accounts, and the last
    // one holds 50 lines.
    const int accounts = (lines + linesPerAccount - 1) / linesPerAccount;
    int made = 0;
    for (int a = 0; a < accounts; ++a) {
        // "42" followed by the account index padded to six digits, so each account gets a distinct
        // key in m_linesOf.
        const QString conta = QStringLiteral("42%1").arg(a, 6, 10, QLatin1Char('0'));
        m_accounts->addRow({conta, QStringLiteral("Equipamento básico — conta %1").arg(a)});
        auto t = std::make_shared<TableDataSource>(fields);
        // made counts lines across all accounts and cuts the last account short once it reaches
        // lines.
        for (int l = 0; l < linesPerAccount && made < lines; ++l, ++made) {
            QVariantList row{2000 + l, QStringLiteral("Máquinas e aparelhagem de uso geral nº %1").arg(made),
                             QString::number(1990 + l % 30), QString::number(1991 + l % 30)};
            for (int i = 0; i < Amounts; ++i)
                row << double((made * 37 + i * 101) % 100000) + 0.25 * (i % 4);
            t->addRow(row);
        }
        m_linesOf[conta] = t;
    }

    Report& r = m_report;
    r.title = QStringLiteral("Mapa de reintegrações (ensaio)");
    r.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    // The printable body width, used to place the right-hand boxes and to span the header box and
    // footer rule.
    const double width = r.page.bodyMm().width();

    ReportBand header(QStringLiteral("PageHeaderBand1"), 40);
    header.add(ReportItem::box(QRectF(0, 0, 70, 18)));
    header.add(ReportItem::label(QStringLiteral("firma"), QRectF(2, 1, 66, 5),
                                 QStringLiteral("Firma : Metalúrgica do Vouga, S.A.")));
    header.add(ReportItem::label(QStringLiteral("pedido"), QRectF(2, 7, 66, 5),
                                 QStringLiteral("PEDIDO DE TRIBUTAÇÃO : 01/01/2024 a 31/12/2024")));
    header
        .add(ReportItem::label(QStringLiteral("titulo1"), QRectF(75, 2, 130, 6),
                               QStringLiteral("Elementos do activo não reavaliados"), Qt::AlignCenter))
        .withBold()
        .withSize(11);
    header.add(ReportItem::label(QStringLiteral("titulo2"), QRectF(75, 9, 130, 5),
                                 QStringLiteral("( incluindo os em estado de uso )"), Qt::AlignCenter));
    header.add(ReportItem::box(QRectF(width - 70, 0, 70, 18)));
    header.add(ReportItem::label(QStringLiteral("nif"), QRectF(width - 68, 1, 66, 5),
                                 QStringLiteral("Numero identificação fiscal : 500000000")));
    header.add(ReportItem::box(QRectF(0, 20, width, 20)));
    header
        .add(ReportItem::label(QStringLiteral("h1"), QRectF(0, 21, CodeW, 12), QStringLiteral("Cód. Tabel"),
                               Qt::AlignCenter))
        .withWrap(false);
    header.add(ReportItem::label(QStringLiteral("h2"), QRectF(CodeW, 21, DesignW, 12),
                                 QStringLiteral("Descrição do Activo"), Qt::AlignCenter));
    header.add(ReportItem::vertical(QStringLiteral("h3"), QRectF(CodeW + DesignW, 21, YearW, 14),
                                    QStringLiteral("Aquisição")));
    header.add(ReportItem::label(QStringLiteral("h4"), QRectF(CodeW + DesignW + YearW, 21, YearW, 12),
                                 QStringLiteral("Ano"), Qt::AlignCenter));
    for (int i = 0; i < Amounts; ++i) {
        header.add(ReportItem::label(QStringLiteral("hv%1").arg(i), QRectF(amountX(i), 21, AmountW, 12),
                                     QStringLiteral("Valor %1").arg(i + 5), Qt::AlignCenter));
        header
            .add(ReportItem::label(QStringLiteral("n%1").arg(i), QRectF(amountX(i), 35, AmountW, 4),
                                   QStringLiteral("(%1)").arg(i + 5), Qt::AlignCenter))
            .withSize(6);
        header.add(ReportItem::line(QRectF(amountX(i), 20, 0, 20)));
    }
    r.pageHeader = header;

    // Adds one empty amount label per column, named prefix plus index. The band's beforePrint
    // fills each label through setNumber under that name.
    auto amountRow = [&](ReportBand& band, const QString& prefix, bool bold) {
        for (int i = 0; i < Amounts; ++i)
            band.add(ReportItem::label(prefix + QString::number(i), QRectF(amountX(i), 0, AmountW, LineH),
                                       QString(), Qt::AlignRight | Qt::AlignVCenter))
                .withSize(bold ? 5.0 : 5.5)
                .withBold(bold);
    };

    ReportBand child(QStringLiteral("ChildBand1"), 4.5);
    child
        .add(ReportItem::label(QStringLiteral("transporte"), QRectF(CodeW, 0, DesignW, LineH),
                               QStringLiteral("Transporte ...")))
        .withBold();
    amountRow(child, QStringLiteral("t"), true);
    // The carried-forward band shows the running totals as they stand when it prints.
    child.beforePrint = [this](BandContext& c) {
        for (int i = 0; i < Amounts; ++i)
            c.setNumber(QStringLiteral("t%1").arg(i), m_running[i]);
    };
    r.childBands.push_back(child);

    ReportGroup g;
    g.keyField = QStringLiteral("CONTA");
    ReportBand gh(QStringLiteral("QRGroup1"), 5);
    gh.add(ReportItem::fieldItem(QStringLiteral("conta"), QRectF(CodeW, 0.5, 120, LineH),
                                 QStringLiteral("DESIGNACAO")))
        .withBold();
    // Resets the per-account totals each time the group header prints for a new CONTA.
    gh.beforePrint = [this](BandContext&) {
        for (double& p : m_partial)
            p = 0;
    };
    g.header = gh;
    ReportBand gf(QStringLiteral("GroupFooterBand1"), 5);
    gf.add(ReportItem::label(QStringLiteral("parcial"), QRectF(CodeW, 0, DesignW, LineH),
                             QStringLiteral("Parcial ...")))
        .withBold();
    amountRow(gf, QStringLiteral("p"), true);
    gf.beforePrint = [this](BandContext& c) {
        for (int i = 0; i < Amounts; ++i)
            c.setNumber(QStringLiteral("p") + QString::number(i), m_partial[i]);
    };
    g.footer = gf;
    r.groups.push_back(g);

    ReportSubDetail sd;
    // Finds the account's line table by the master row's CONTA. Every account row was given a
    // table above, so at() finds it.
    sd.rows = [this](const ReportDataSource& master, int row) -> std::shared_ptr<const ReportDataSource> {
        return m_linesOf.at(master.value(row, QStringLiteral("CONTA")).toString());
    };
    sd.detail = ReportBand(QStringLiteral("QRSubDetail1"), LineH);
    sd.detail
        .add(ReportItem::fieldItem(QStringLiteral("codofic"), QRectF(0, 0, CodeW, LineH),
                                   QStringLiteral("CODOFIC")))
        .withSize(6);
    sd.detail
        .add(ReportItem::fieldItem(QStringLiteral("designacao"), QRectF(CodeW, 0, DesignW, LineH),
                                   QStringLiteral("DESIGNACAO")))
        .withSize(6)
        .clip = true;
    sd.detail
        .add(ReportItem::fieldItem(QStringLiteral("anoaqui"), QRectF(CodeW + DesignW, 0, YearW, LineH),
                                   QStringLiteral("ANOAQUI"), ValueFormat::Plain, Qt::AlignCenter))
        .withSize(6);
    sd.detail
        .add(ReportItem::fieldItem(QStringLiteral("iniutil"),
                                   QRectF(CodeW + DesignW + YearW, 0, YearW, LineH),
                                   QStringLiteral("INIUTIL"), ValueFormat::Plain, Qt::AlignCenter))
        .withSize(6);
    for (int i = 0; i < Amounts; ++i)
        sd.detail
            .add(ReportItem::fieldItem(QStringLiteral("v") + QString::number(i),
                                       QRectF(amountX(i), 0, AmountW, LineH), valorField(i),
                                       ValueFormat::Currency, Qt::AlignRight | Qt::AlignVCenter))
            .withSize(5.5);
    QStringList valor;
    for (int i = 0; i < Amounts; ++i)
        valor << valorField(i);
    // Partial totals grow before a row prints, and running totals only after it has printed. The
    // page footer and the Transporte band read m_running, so they count only rows already printed.
    sd.detail.beforePrint = [this, valor](BandContext& c) {
        for (int i = 0; i < Amounts; ++i)
            m_partial[i] += c.value(valor.at(i)).toDouble();
    };
    sd.detail.afterPrint = [this, valor](BandContext& c) {
        for (int i = 0; i < Amounts; ++i)
            m_running[i] += c.value(valor.at(i)).toDouble();
    };
    r.subDetails.push_back(sd);

    ReportBand footer(QStringLiteral("PageFooterBand1"), 14);
    footer.add(ReportItem::line(QRectF(0, 0, width, 0)));
    footer.add(ReportItem::label(QStringLiteral("caption"), QRectF(CodeW, 0.5, DesignW, LineH), QString()))
        .withBold();
    amountRow(footer, QStringLiteral("f"), true);
    footer.add(ReportItem::label(QStringLiteral("pagina"), QRectF(width - 40, 8, 40, 5), QString(),
                                 Qt::AlignRight | Qt::AlignVCenter));
    // The last page shows "Total ..." and the other pages "A Transportar ...", both with the
    // running totals.
    footer.beforePrint = [this](BandContext& c) {
        c.setText(QStringLiteral("caption"),
                  c.isLastPage() ? QStringLiteral("Total ...") : QStringLiteral("A Transportar ..."));
        for (int i = 0; i < Amounts; ++i)
            c.setNumber(QStringLiteral("f") + QString::number(i), m_running[i]);
        c.setText(QStringLiteral("pagina"), QStringLiteral("Página : %1").arg(c.pageNumber()));
    };
    r.pageFooter = footer;
    // Clears both sets of totals when rendering starts, so each rendering starts from zero.
    r.onStart = [this](BandContext&) {
        for (int i = 0; i < Amounts; ++i)
            m_partial[i] = m_running[i] = 0;
    };
}

// One string per detail line in account order, with fields separated by spaces and amounts passed
// through the report's currency formatter.
QStringList LegalMapLikeReport::textLines() const
{
    QStringList out;
    // m_lines is the exact number of lines built in the constructor.
    out.reserve(m_lines);
    for (int a = 0; a < m_accounts->rowCount(); ++a) {
        const TableDataSource& t = *m_linesOf.at(m_accounts->value(a, QStringLiteral("CONTA")).toString());
        for (int r = 0; r < t.rowCount(); ++r) {
            QString line = t.value(r, QStringLiteral("CODOFIC")).toString() + QLatin1Char(' ') +
                           t.value(r, QStringLiteral("DESIGNACAO")).toString() + QLatin1Char(' ') +
                           t.value(r, QStringLiteral("ANOAQUI")).toString() + QLatin1Char(' ') +
                           t.value(r, QStringLiteral("INIUTIL")).toString();
            for (int i = 0; i < Amounts; ++i)
                line += QLatin1Char(' ') + m_report.formatter.currency(t.value(r, valorField(i)).toDouble());
            out << line;
        }
    }
    return out;
}

} // namespace bench

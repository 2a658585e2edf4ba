// The legal maps' shared print layout: bands, running totals and the page footer's total line.
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/LegalMapTablesGateway.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/legalmaps/IMBPR041.h"
#include "SrcRirivoderov/legalmaps/IMBPR042.h"
#include "SrcRirivoderov/legalmaps/IMBPR043.h"
#include "SrcRirivoderov/legalmaps/IMBPR044.h"
#include "SrcRirivoderov/legalmaps/IMBPR045.h"
#include "SrcRirivoderov/legalmaps/IMBPR046.h"
#include "SrcRirivoderov/legalmaps/IMBPR047.h"
#include "platform/data/Dialogs.h"
#include "platform/report/BandContext.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TableDataSource.h"

#include <map>
#include <memory>

namespace {

// Sizes are in millimetres, like every rectangle below; LineH is the height of one printed line.
constexpr double LineH = 4.2;
constexpr double HeaderTop = 22;    // the column heading box
constexpr double HeadingTop = 31;   // the headings under the spans
constexpr double NumbersTop = 56.5; // the column-number row
// The column-heading box runs from HeaderTop down to HeaderH - 0.5.
constexpr double HeaderH = 61;
constexpr double AmountPt = 6.0;

// Two-digit column names: 5 gives "VALOR05" and 15 gives "VALOR15".
QString valorField(int nn)
{
    return QStringLiteral("VALOR%1").arg(nn, 2, 10, QLatin1Char('0'));
}

// Sum-label names: itemOf("t", 15) gives "t15". The prefixes are t for the transport band, p for
// the group footer and f for the page footer.
QString itemOf(const char* prefix, int nn)
{
    return QString::fromLatin1(prefix) + QString::number(nn);
}

// The running values of one print run.
struct Sums
{
    // partial sums one account's lines and is cleared at each group header. running sums every
    // line printed so far and feeds the carried and final totals. remaining counts the printable
    // lines still to print.
    QHash<int, double> partial, running;
    int remaining = 0;
};

} // namespace

// ZeroPadded differs only at 0: it gives "0000", while the default rule gives "00". AsStored
// blanks 0. Otherwise a code below 1000 gets one leading zero, so 45 gives "045" and 1200 stays
// "1200".
QString LegalMapLayout::codeText(int code) const
{
    if (codeRule == CodeRule::ZeroPadded && code == 0)
        return QStringLiteral("0000");
    if (codeRule == CodeRule::AsStored)
        return code == 0 ? QString() : QString::number(code);
    return code > 999 ? QString::number(code) : QStringLiteral("0") + QString::number(code);
}

// Any gateway error aborts with that error. A missing session row only leaves the company name
// empty.
Expected<LegalMapLayout::Frame> LegalMapLayout::frameOf(const AppContext& ctx)
{
    Frame f;
    f.reportNotice = ctx.session.reportNotice;
    f.formatter = ValueFormatter::forLocaleName(ctx.config.currencyLocale);
    UserRightsGateway users(ctx.accounting());
    const Expected<std::optional<RowValues>> row =
        users.sessionRow(ctx.session.userCode, QStringLiteral("RIRIVODEROV"));
    if (!row)
        return unexpected(row.error());
    if (*row)
        f.companyName = (*row)->value(QStringLiteral("EMPNOM")).toString();
    const Expected<GeneralParameters> p = ParametersGateway::read(ctx.accounting());
    if (!p)
        return unexpected(p.error());
    f.nif = p->nif;
    f.activity = p->actividade;
    f.cae = p->cae;
    Expected<QHash<int, QString>> codes = ReferenceTablesGateway(ctx.accounting()).officialCodeNames();
    if (!codes)
        return unexpected(codes.error());
    f.officialCodes = std::move(*codes);
    return f;
}

Expected<LaidOutReport> LegalMapLayout::print(const AppContext& ctx, const QString& year,
                                              const Modelo32Scope& scope) const
{
    Expected<Frame> frame = frameOf(ctx);
    if (!frame)
        return unexpected(frame.error());
    frame->modelo32 = scope;
    Dialogs* dialogs = ctx.dialogs;
    // The dialogs pointer is captured by value. When it is null, each message is dropped without a
    // beep.
    return print(ctx.accounting(), ctx.session.userCode, year, *frame, [dialogs](const QString& m) {
        if (dialogs) {
            dialogs->beep();
            dialogs->information(m);
        }
    });
}

// The user's headings become the master rows and their lines the sub-detail. One shared Sums
// object links the band callbacks: detail lines feed it, and the group footer, transport band and
// page footer read it.
Expected<LaidOutReport> LegalMapLayout::print(QSqlDatabase company, const QString& user, const QString& year,
                                              const Frame& frame,
                                              const std::function<void(const QString&)>& notify) const
{
    LegalMapTablesGateway tables(company);
    const auto headings = tables.userRows(LegalMapTable::IMBMAPALEG, user);
    if (!headings)
        return unexpected(headings.error());
    const auto lines = tables.userRows(LegalMapTable::IMBMPLEGREAV, user);
    if (!lines)
        return unexpected(lines.error());

    // The master: the user's account headings; the sub-detail of each: its lines.
    const QStringList lineFields = LegalMapTablesGateway::columns(LegalMapTable::IMBMPLEGREAV).names();
    // The master source has one row per heading, carrying the user, the account and its
    // designation.
    auto accounts = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("UTIL"), QStringLiteral("CONTA"), QStringLiteral("DESIGNACAO")});
    auto linesOf = std::make_shared<std::map<QString, std::shared_ptr<TableDataSource>>>();
    for (const RowValues& h : *headings) {
        const QString conta = h.value(QStringLiteral("CONTA")).toString();
        accounts->addRow({user, conta, h.value(QStringLiteral("DESIGNACAO"))});
        (*linesOf)[conta] = std::make_shared<TableDataSource>(lineFields);
    }
    // Only lines under a heading print; they alone count as remaining.
    int printable = 0;
    for (const RowValues& l : *lines) {
        const QString conta = l.value(QStringLiteral("CONTA")).toString();
        // When headingOf is set, it maps a line's account to its heading's account; otherwise the
        // account must match exactly. A line with no heading is dropped and is not counted.
        const auto it = linesOf->find(headingOf ? headingOf(conta) : conta);
        if (it == linesOf->end())
            continue;
        QVariantList values;
        for (const QString& f : lineFields)
            values << l.value(f);
        it->second->addRow(values);
        // printable becomes remaining in onStart, which the page footer uses to tell the last
        // page.
        ++printable;
    }

    // Held by shared pointer so that every callback copy works on the same sums after this
    // function returns.
    auto sums = std::make_shared<Sums>();
    // The VALOR numbers of the summed amount columns, in layout order; all three sum rows iterate
    // them.
    std::vector<int> summed;
    for (const LegalMapColumn& c : columns)
        if (c.kind == LegalMapColumn::Kind::Amount && c.summed)
            summed.push_back(c.valor);
    // The first amount column with that number decides; a number with no amount column counts as
    // false.
    const auto onlyAboveZero = [this](int nn) {
        for (const LegalMapColumn& c : columns)
            if (c.kind == LegalMapColumn::Kind::Amount && c.valor == nn)
                return c.onlyAboveZero;
        return false;
    };
    // For onlyAboveZero columns a sum of zero or below prints blank; !(v > 0) also blanks NaN.
    const auto setAmount = [onlyAboveZero](BandContext& c, const QString& item, int nn, double v) {
        if (onlyAboveZero(nn) && !(v > 0))
            c.setText(item, QString());
        else
            c.setNumber(item, v);
    };

    Report r;
    r.title = LegalMaps::info(map).title;
    r.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 8);
    r.formatter = frame.formatter;
    r.printIfEmpty = true;
    const double width = r.page.bodyMm().width();

    // xs[i] is the left edge of column i. For example, widths 10, 20 and 15 give xs 0, 10 and 30
    // and a tableWidth of 45.
    std::vector<double> xs;
    double x = 0;
    for (const LegalMapColumn& c : columns) {
        xs.push_back(x);
        x += c.widthMm;
    }
    const double tableWidth = x;
    // These place the total box under the VALOR15 amount column; they stay 0 when the layout has
    // no such column.
    double x15 = 0, w15 = 0;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].kind == LegalMapColumn::Kind::Amount && columns[i].valor == 15) {
            x15 = xs[i];
            w15 = columns[i].widthMm;
        }
    // Where the captions of the sum lines stand: over the columns before the first amount.
    double captionW = 0;
    // Sums the widths of the columns before the first amount. For example, a code column of 10 and
    // a designation of 60 give 70 mm for "Transporte ...", "Parcial ..." and the footer caption.
    for (size_t i = 0; i < columns.size() && columns[i].kind != LegalMapColumn::Kind::Amount; ++i)
        captionW += columns[i].widthMm;

    // Page header.
    ReportBand header(QStringLiteral("PageHeaderBand1"), HeaderH);
    // formHeader replaces only the firm, year, titles and fiscal-box block; the column headings
    // below are added in either case.
    if (formHeader) {
        formHeader(header, width, year, frame);
    } else {
        header.add(ReportItem::box(QRectF(0, 0, 78, 19)));
        header
            .add(ReportItem::label(QStringLiteral("QRLabelFirma"), QRectF(1.5, 0.8, 75, 5),
                                   QStringLiteral("Firma : ") + frame.companyName))
            .withSize(7.5);
        header.add(ReportItem::label(QStringLiteral("QRLabelAno"), QRectF(1.5, 6.5, 75, 5), year))
            .withBold()
            .withSize(9);
        header
            .add(ReportItem::label(QStringLiteral("QRLabelPedido"), QRectF(1.5, 12.5, 75, 5),
                                   QStringLiteral("PEDIDO DE TRIBUTAÇÃO : 01/01/%1 a 31/12/%1").arg(year)))
            .withSize(7);
        // Titles are stacked 4.8 mm apart, the first in 9 pt and the rest in 8 pt, centred between
        // the left box and the fiscal box.
        double ty = 0.5;
        for (int i = 0; i < titles.size(); ++i) {
            header
                .add(ReportItem::label(QStringLiteral("QRLabelTitulo%1").arg(i + 1),
                                       QRectF(80, ty, width - 80 - 95, 4.6), titles.at(i), Qt::AlignCenter))
                .withBold()
                .withSize(i == 0 ? 9 : 8);
            ty += 4.8;
        }
        // The fiscal box starts 96 mm from the right edge and is 75 mm wide, leaving the last 16
        // mm for the "I.R." label and the map number.
        const double boxX = width - 96;
        header.add(ReportItem::box(QRectF(boxX, 0, 75, 19)));
        header
            .add(ReportItem::label(QStringLiteral("QRLabelNif"), QRectF(boxX + 1.5, 0.8, 72, 5),
                                   QStringLiteral("Numero identificação fiscal : ") + frame.nif))
            .withSize(7)
            .clip = true;
        header
            .add(ReportItem::label(QStringLiteral("QRLabelActiv"), QRectF(boxX + 1.5, 6.8, 72, 5),
                                   QStringLiteral("Activ.Principal : ") + frame.activity))
            .withSize(7)
            .clip = true;
        header
            .add(ReportItem::label(QStringLiteral("QRLabelCae"), QRectF(boxX + 1.5, 12.8, 72, 5),
                                   QStringLiteral("Código C.A.E. : ") + frame.cae))
            .withSize(7)
            .clip = true;
        header
            .add(ReportItem::label(QStringLiteral("QRLabelIR"), QRectF(width - 16, 0.5, 16, 6),
                                   QStringLiteral("I.R."), Qt::AlignCenter))
            .withBold()
            .withSize(10);
        header
            .add(ReportItem::label(QStringLiteral("QRLabelMapa"), QRectF(width - 16, 7, 16, 7),
                                   LegalMaps::info(map).number, Qt::AlignCenter))
            .withBold()
            .withSize(12);
    }

    // Column headings: the box, spans, headings, numbers and the rules between columns.
    header.add(ReportItem::box(QRectF(0, HeaderTop, tableWidth, HeaderH - HeaderTop - 0.5), 0.3));
    header.add(ReportItem::line(QRectF(0, NumbersTop - 0.5, tableWidth, 0)));
    // Level 1 spans sit 4.3 mm below level 0. Consecutive columns with the same non-empty span get
    // one centred, underlined label. For example, columns 3 to 5 sharing "Valores" get a label
    // from xs[3] to the right edge of column 5, and i jumps to 6; an empty span advances by one.
    for (int level = 0; level < 2; ++level) {
        const double top = HeaderTop + 0.5 + level * 4.3;
        for (size_t i = 0; i < columns.size();) {
            const QString span = level == 0 ? columns[i].span1 : columns[i].span2;
            size_t j = i + 1;
            while (j < columns.size() && !span.isEmpty() &&
                   (level == 0 ? columns[j].span1 : columns[j].span2) == span)
                ++j;
            if (!span.isEmpty()) {
                const double w = xs[j - 1] + columns[j - 1].widthMm - xs[i];
                header
                    .add(ReportItem::label(QStringLiteral("QRLabelSpan%1_%2").arg(level).arg(i),
                                           QRectF(xs[i], top, w, 4), span, Qt::AlignCenter))
                    .withSize(6)
                    .clip = true;
                header.add(ReportItem::line(QRectF(xs[i], top + 4.1, w, 0), 0.15));
            }
            i = j;
        }
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const LegalMapColumn& c = columns[i];
        // A heading starts lower the more spans sit above it: at HeaderTop + 1 with none,
        // HeaderTop + 5 under span1 only, and HeadingTop + 2 under span2. It always ends 1 mm
        // above the number row.
        const double top =
            c.span2.isEmpty() ? (c.span1.isEmpty() ? HeaderTop + 1 : HeaderTop + 5) : HeadingTop + 2;
        const double h = NumbersTop - 1 - top;
        // The first column gets no rule; the box edge serves.
        if (i > 0) {
            // A rule from the top of the box, or under the span the column shares with the one before.
            double ruleTop = HeaderTop;
            // A column sharing span1 with the one before starts its rule under the level-0 span.
            // When it also shares span2, the rule starts under the level-1 span instead, so rules
            // never cross a shared span label.
            if (!c.span1.isEmpty() && c.span1 == columns[i - 1].span1)
                ruleTop =
                    c.span2.isEmpty() || c.span2 != columns[i - 1].span2 ? HeaderTop + 4.6 : HeaderTop + 8.9;
            header.add(ReportItem::line(QRectF(xs[i], ruleTop, 0, HeaderH - 0.5 - ruleTop)));
        }
        // Vertical headings join their parts with spaces on one rotated line; the others stack the
        // parts on lines, centred and clipped.
        if (c.vertical && !c.heading.isEmpty()) {
            header
                .add(ReportItem::vertical(QStringLiteral("QRLabelH%1").arg(i),
                                          QRectF(xs[i], top, c.widthMm, h), c.heading.join(QLatin1Char(' '))))
                .withSize(6);
        } else {
            header
                .add(ReportItem::label(QStringLiteral("QRLabelH%1").arg(i),
                                       QRectF(xs[i] + 0.3, top, c.widthMm - 0.6, h),
                                       c.heading.join(QLatin1Char('\n')), Qt::AlignCenter))
                .withSize(5.5)
                .clip = true;
        }
        if (!c.number.isEmpty())
            header
                .add(ReportItem::label(QStringLiteral("QRLabelN%1").arg(i),
                                       QRectF(xs[i], NumbersTop, c.widthMm, 3.8), c.number, Qt::AlignCenter))
                .withSize(5.5);
    }
    r.pageHeader = header;

    // A row of amounts under the summed columns, bold, for the sum lines.
    const auto sumRow = [&](ReportBand& band, const char* prefix) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].kind == LegalMapColumn::Kind::Amount && columns[i].summed)
                band.add(ReportItem::label(itemOf(prefix, columns[i].valor),
                                           QRectF(xs[i], 0, columns[i].widthMm - 0.4, LineH), QString(),
                                           Qt::AlignRight | Qt::AlignVCenter))
                    .withBold()
                    .withSize(AmountPt);
    };

    ReportBand child(QStringLiteral("ChildBand1"), LineH + 0.6);
    child
        .add(ReportItem::label(QStringLiteral("QRLabelTransporte"), QRectF(1, 0, captionW, LineH),
                               QStringLiteral("Transporte ...")))
        .withBold()
        .withSize(7);
    sumRow(child, "t");
    child.add(ReportItem::line(QRectF(0, LineH + 0.3, tableWidth, 0), 0.15));
    // Fills the "t" labels from the running sums at the moment the band prints.
    child.beforePrint = [sums, summed, setAmount](BandContext& c) {
        for (int nn : summed)
            setAmount(c, itemOf("t", nn), nn, sums->running.value(nn));
    };
    r.childBands.push_back(child);

    ReportGroup group;
    // Groups the master rows by CONTA. The header shows the designation and clears partial, so
    // each account's "Parcial ..." starts at zero.
    group.keyField = QStringLiteral("CONTA");
    ReportBand groupHeader(QStringLiteral("QRGroup1"), LineH + 1);
    groupHeader
        .add(ReportItem::fieldItem(QStringLiteral("QRDBTextConta"), QRectF(1, 0.8, tableWidth - 2, LineH),
                                   QStringLiteral("DESIGNACAO")))
        .withBold()
        .withSize(7);
    groupHeader.beforePrint = [sums](BandContext&) { sums->partial.clear(); };
    group.header = groupHeader;
    ReportBand groupFooter(QStringLiteral("GroupFooterBand1"), LineH + 1.5);
    groupFooter
        .add(ReportItem::label(QStringLiteral("QRLabelParcial"), QRectF(1, 0.5, captionW, LineH),
                               QStringLiteral("Parcial ...")))
        .withBold()
        .withSize(7);
    sumRow(groupFooter, "p");
    // Prints the partial sums that the detail lines of this account added.
    groupFooter.beforePrint = [sums, summed, setAmount](BandContext& c) {
        for (int nn : summed)
            setAmount(c, itemOf("p", nn), nn, sums->partial.value(nn));
    };
    group.footer = groupFooter;
    r.groups.push_back(group);

    ReportSubDetail sub;
    // at() finds an entry for every master row, since each heading row got its lines source above.
    sub.rows = [linesOf](const ReportDataSource& master, int row) -> std::shared_ptr<const ReportDataSource> {
        return linesOf->at(master.value(row, QStringLiteral("CONTA")).toString());
    };
    sub.detail = ReportBand(QStringLiteral("QRSubDetail1"), LineH);
    for (size_t i = 0; i < columns.size(); ++i) {
        const LegalMapColumn& c = columns[i];
        // Blank columns get no label, while the label names keep the column index i, so "QRD%1"
        // matches between this loop and beforePrint.
        if (c.kind == LegalMapColumn::Kind::Blank)
            continue;
        // Amounts, rates and expected years sit right; centred columns and months sit centred; the
        // rest sit left.
        Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;
        if (c.kind == LegalMapColumn::Kind::Amount || c.kind == LegalMapColumn::Kind::Rate ||
            c.kind == LegalMapColumn::Kind::Expected)
            a = Qt::AlignRight | Qt::AlignVCenter;
        else if (c.centred || c.kind == LegalMapColumn::Kind::Month)
            a = Qt::AlignCenter;
        sub.detail
            .add(ReportItem::label(QStringLiteral("QRD%1").arg(i),
                                   QRectF(xs[i] + 0.3, 0, c.widthMm - 0.7, LineH), QString(), a))
            .withSize(c.kind == LegalMapColumn::Kind::Amount ? AmountPt : 6)
            .clip = true;
    }
    // The callbacks hold a copy of the layout, so they use the layout as it was at this call.
    const LegalMapLayout layout = *this;
    sub.detail.beforePrint = [layout, sums, frame, notify](BandContext& c) {
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            const LegalMapColumn& col = layout.columns[i];
            const QString item = QStringLiteral("QRD%1").arg(i);
            // Each cell is cleared first, so a case that leaves it blank never shows the previous
            // line's value.
            c.setText(item, QString());
            switch (col.kind) {
            case LegalMapColumn::Kind::Code:
                c.setText(item, layout.codeText(c.value(QStringLiteral("CODOFIC")).toInt()));
                break;
            case LegalMapColumn::Kind::Designation: {
                const QString stored = c.value(QStringLiteral("DESIGNACAO")).toString();
                const int code = c.value(QStringLiteral("CODOFIC")).toInt();
                QString text = stored;
                // The stored text stays under the Stored rule and for "ELEMENTOS REINTEGRADOS".
                // Otherwise the official code's name replaces it. An unknown code gives "TERRENOS"
                // under OfficialOrTerrenos; under the other rule it gives a blank and a "Código
                // Oficial Inex : N" message for each such line printed.
                if (layout.designationRule != LegalMapLayout::DesignationRule::Stored &&
                    stored != QStringLiteral("ELEMENTOS REINTEGRADOS")) {
                    const auto it = frame.officialCodes.constFind(code);
                    if (it != frame.officialCodes.constEnd())
                        text = *it;
                    else if (layout.designationRule == LegalMapLayout::DesignationRule::OfficialOrTerrenos)
                        text = QStringLiteral("TERRENOS");
                    else {
                        text.clear();
                        if (notify)
                            notify(QStringLiteral("Código Oficial Inex : ") + QString::number(code));
                    }
                }
                c.setText(item, text);
                break;
            }
            case LegalMapColumn::Kind::AnoAqui:
                c.setText(item, c.value(QStringLiteral("ANOAQUI")).toString());
                break;
            case LegalMapColumn::Kind::IniUtil:
                c.setText(item, c.value(QStringLiteral("INIUTIL")).toString());
                break;
            case LegalMapColumn::Kind::Month: {
                const int m = c.value(QStringLiteral("INIUTILMES")).toInt();
                // The month prints only when it is positive and INIUTIL is set, in two digits: 3
                // gives "03".
                if (m > 0 && !c.value(QStringLiteral("INIUTIL")).toString().isEmpty())
                    c.setText(item, QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
                break;
            }
            case LegalMapColumn::Kind::Rate: {
                // The rate comes from TAXA unless the column names another field; zero or below
                // prints blank.
                const double t = c.value(col.field.isEmpty() ? QStringLiteral("TAXA") : col.field).toDouble();
                if (t > 0)
                    c.setText(item, c.formatter().general(t));
                break;
            }
            case LegalMapColumn::Kind::Expected: {
                const int y = c.value(QStringLiteral("ANOSPREV")).toInt();
                if (y > 0)
                    c.setText(item, QString::number(y));
                break;
            }
            case LegalMapColumn::Kind::Amount: {
                const QVariant stored = c.value(valorField(col.valor));
                const double v = stored.toDouble();
                // A NULL column reads as 0. A value blanked here or by blankWhenNull is also left
                // out of partial.
                if (col.onlyAboveZero && !(v > 0))
                    break;
                if (col.blankWhenNull && stored.isNull())
                    break;
                c.setNumber(item, v);
                if (col.summed)
                    sums->partial[col.valor] += v;
                break;
            }
            case LegalMapColumn::Kind::Blank:
                break;
            }
        }
        // Counts the lines down; after the last one remaining reaches 0 and the footer treats its
        // page as the last.
        --sums->remaining;
    };
    // Every summed column's stored value, with NULL counting as 0, is added to the running sums
    // after the line prints.
    sub.detail.afterPrint = [layout, sums](BandContext& c) {
        for (const LegalMapColumn& col : layout.columns)
            if (col.kind == LegalMapColumn::Kind::Amount && col.summed)
                sums->running[col.valor] += c.value(valorField(col.valor)).toDouble();
    };
    r.subDetails.push_back(sub);

    // Page footer: carried or final totals, the total line, the page number and the notice.
    ReportBand footer(QStringLiteral("PageFooterBand1"), 20);
    footer.add(ReportItem::line(QRectF(0, 0, tableWidth, 0), 0.3));
    footer
        .add(ReportItem::label(QStringLiteral("QRLabelTransportar"), QRectF(1, 0.5, captionW, LineH),
                               QString()))
        .withBold()
        .withSize(7);
    sumRow(footer, "f");
    // Items created at the very top move down 0.5 mm, below the rule drawn at 0; items lower down
    // keep their place.
    for (auto& item : footer.items)
        item.rectMm.moveTop(item.rectMm.top() == 0 ? 0.5 : item.rectMm.top());
    // The total line is built only when a caption is set: the caption, a hidden white copy of it,
    // and the value boxed under column 15.
    if (!totalCaption.isEmpty()) {
        footer
            .add(ReportItem::label(QStringLiteral("QRLabelTotalLinha"), QRectF(1, 5.5, x15 - 2, 5),
                                   totalCaption))
            .withBold()
            .withSize(6.5)
            .clip = true;
        ReportItem& white = footer.add(ReportItem::label(QStringLiteral("QRLabelTotalLinhaBranca"),
                                                         QRectF(1, 5.5, x15 - 2, 5), totalCaption));
        white.withBold().withSize(6.5).clip = true;
        white.color = Qt::white;
        white.visible = false;
        footer
            .add(ReportItem::label(QStringLiteral("QRLabelTotalValor"), QRectF(x15, 5.5, w15 - 0.4, 5),
                                   QString(), Qt::AlignRight | Qt::AlignVCenter))
            .withBold()
            .withSize(AmountPt);
        footer.add(ReportItem::box(QRectF(x15, 5.3, w15, 5.4)));
    }
    footer.add(ReportItem::label(QStringLiteral("QRa"), QRectF(0, 14, width * 0.7, 4.5), frame.reportNotice))
        .withSize(6.5);
    footer
        .add(ReportItem::label(QStringLiteral("QRLabelPagina"), QRectF(width - 40, 14, 40, 4.5), QString(),
                               Qt::AlignRight | Qt::AlignVCenter))
        .withSize(7);
    footer.beforePrint = [layout, sums, summed, setAmount](BandContext& c) {
        // The last page is reached when no printable line remains. There the caption reads "Total
        // ..." instead of "A Transportar ...", and only there is the total computed.
        const bool last = sums->remaining <= 0;
        c.setText(QStringLiteral("QRLabelTransportar"),
                  last ? QStringLiteral("Total ...") : QStringLiteral("A Transportar ..."));
        for (int nn : summed)
            setAmount(c, itemOf("f", nn), nn, sums->running.value(nn));
        if (!layout.totalCaption.isEmpty()) {
            // The total is computed from the running sums by the layout's total function, when one
            // is set; a result of zero or below shows blank.
            const double total = last && layout.total ? layout.total(sums->running) : 0.0;
            if (total > 0)
                c.setNumber(QStringLiteral("QRLabelTotalValor"), total);
            else
                c.setText(QStringLiteral("QRLabelTotalValor"), QString());
            // Map 33.15 hides its caption on every page but the last (white on the white band).
            const bool white = !last && layout.captionWhiteButOnLastPage;
            // Exactly one of the two captions is visible at a time.
            c.setVisible(QStringLiteral("QRLabelTotalLinha"), !white);
            c.setVisible(QStringLiteral("QRLabelTotalLinhaBranca"), white);
        }
        c.setText(QStringLiteral("QRLabelPagina"), QStringLiteral("Página : %1").arg(c.pageNumber()));
    };
    r.pageFooter = footer;

    // Resets the sums at the start of each run, so laying out the same report twice never carries
    // totals over; remaining starts at the count of lines placed.
    r.onStart = [sums, printable](BandContext&) {
        sums->partial.clear();
        sums->running.clear();
        sums->remaining = printable;
    };

    return ReportLayout::layOut(r, accounts.get());
}

// The layout for each map. The form numbers do not follow the map order; for example, 33.15 uses
// TIMBFPR041. A value outside the enum falls back to the 32.1 tangible layout.
const LegalMapLayout& LegalMapLayouts::of(LegalMap map)
{
    switch (map) {
    case LegalMap::Map32_1Tangible:
        return TIMBFPR044::definition();
    case LegalMap::Map32_1Intangible:
        return TIMBFPR045::definition();
    case LegalMap::Map33_6:
        return TIMBFPR046::definition();
    case LegalMap::Map33_15:
        return TIMBFPR041::definition();
    case LegalMap::Map33_17:
        return TIMBFPR042::definition();
    case LegalMap::Map33_18:
        return TIMBFPR043::definition();
    case LegalMap::Modelo32:
        return TIMBFPR047::definition();
    }
    return TIMBFPR044::definition();
}

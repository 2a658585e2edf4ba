// The complete asset listing: its data read set-based and its one-page-per-asset layout.
#include "SrcRirivoderov/listings/IMBPR023.h"

#include "SrcRirivoderov/assets/AssetPhoto.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "platform/report/BandContext.h"
#include "platform/report/ReportLayout.h"

#include <QImage>
#include <algorithm>

namespace {

// Font sizes in points for captions and values; each card row is RowH high, so row n sits at 11 +
// n * 4.2, e.g. row 17 at 82.4.
constexpr double CaptionPt = 7;
constexpr double ValuePt = 7.5;
constexpr double RowH = 4.2;
constexpr double CaptionW = 33; // a caption's width before its value
constexpr double HalfX = 70;    // the second column of paired values
// The photograph's frame at the card's right edge, from y 11 down to 57.
constexpr double PhotoW = 56, PhotoH = 46;
// The boxes start at 89, below the card's last row (row 17 ends at 86.6); the card band is
// BoxesTop + BoxH + 2 = 121 high.
constexpr double BoxesTop = 89, BoxH = 30;

// Appended last to every record by read and read back by the card's beforePrint, so both must use
// this one name.
const QString Foto = QStringLiteral("FOTO");

QString yesNo(const QVariant& flag)
{
    // Only the exact text "S" gives "Sim"; null, empty, lower-case "s" or any other value gives
    // "Não".
    return flag.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// A caption at (x, y) and the field's value after it.
void captioned(ReportBand& band, const QString& name, double x, double y, double valueW,
               const QString& caption, const QString& field, ValueFormat format = ValueFormat::Plain,
               Qt::Alignment alignment = Qt::AlignLeft)
{
    // The caption fills CaptionW from x and the value starts right after it, valueW wide; both
    // items are named from the same name with different prefixes.
    band.add(ReportItem::label(QStringLiteral("QRLabel") + name, QRectF(x, y, CaptionW, RowH), caption))
        .withSize(CaptionPt)
        .withBold();
    // Clipped to its rectangle, so a long value cannot run into the next column.
    band.add(ReportItem::fieldItem(QStringLiteral("QRDB") + name, QRectF(x + CaptionW, y, valueW, RowH),
                                   field, format, alignment | Qt::AlignVCenter))
        .withSize(ValuePt)
        .clip = true;
}

// A caption, the stored code and the name found for it.
void coded(ReportBand& band, const QString& name, double y, double width, const QString& caption,
           const QString& field, ValueFormat format = ValueFormat::Plain)
{
    // The code takes 30 after the caption, then the name from field + "_NOME" fills the rest, e.g.
    // a width of 130 gives a name 130 - 33 - 31 = 66 wide; read appends each _NOME field used
    // here.
    captioned(band, name, 0, y, 30, caption, field, format);
    band.add(ReportItem::fieldItem(QStringLiteral("QRDB") + name + QStringLiteral("Nome"),
                                   QRectF(CaptionW + 31, y, width - CaptionW - 31, RowH),
                                   field + QStringLiteral("_NOME")))
        .withSize(ValuePt)
        .clip = true;
}

// One of the three boxes: its title and lines of caption and amount or date.
void box(ReportBand& band, const QString& name, double x, double width, const QString& title,
         const std::vector<std::tuple<QString, QString, ValueFormat>>& lines)
{
    // Each line i sits at BoxesTop + 6.4 + 4.6 * i, e.g. the fifth (i = 4) at 113.8, ending at 118
    // inside the box's bottom at 119, so five lines are the most that fit.
    band.add(ReportItem::box(QRectF(x, BoxesTop, width, BoxH), 0.3));
    band.add(ReportItem::label(QStringLiteral("QRLabel") + name,
                               QRectF(x + 1.5, BoxesTop + 0.8, width - 3, 4.5), title,
                               Qt::AlignHCenter | Qt::AlignVCenter))
        .withSize(8)
        .withBold();
    band.add(ReportItem::line(QRectF(x, BoxesTop + 5.6, width, 0), 0.2));
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [caption, field, format] = lines[i];
        const double y = BoxesTop + 6.4 + double(i) * 4.6;
        band.add(ReportItem::label(QStringLiteral("QRLabel%1%2").arg(name).arg(i),
                                   QRectF(x + 1.5, y, 30, RowH), caption))
            .withSize(CaptionPt)
            .withBold();
        // Amounts and dates are right-aligned in the width left after the 30-wide caption and
        // margins.
        band.add(ReportItem::fieldItem(QStringLiteral("QRDB%1%2").arg(name).arg(i),
                                       QRectF(x + 31.5, y, width - 33, RowH), field, format,
                                       Qt::AlignRight | Qt::AlignVCenter))
            .withSize(ValuePt)
            .clip = true;
    }
}

// An empty title lets the title before it span this column; an empty field leaves the line blank
// there.
struct Column
{
    QString title;
    QString field;
    double widthMm;
    ValueFormat format = ValueFormat::Plain;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The titles of a detail list between two rules, and its line.
ReportSubDetail detailList(const QString& name, const std::vector<Column>& columns,
                           std::shared_ptr<const CompleteListing> listing,
                           QHash<int, std::shared_ptr<const TableDataSource>> CompleteListing::*rows)
{
    ReportSubDetail sd;
    // Set to print when empty, for an asset that has no rows in the list.
    sd.printIfEmpty = true;
    ReportBand header(name + QStringLiteral("Titulos"), 11);
    ReportBand line(name + QStringLiteral("Linha"), RowH);
    // The total width makes the two rules, at 3 and 10.4, span exactly the columns.
    double width = 0;
    for (const Column& c : columns)
        width += c.widthMm;
    header.add(ReportItem::line(QRectF(0, 3, width, 0), 0.3));
    header.add(ReportItem::line(QRectF(0, 10.4, width, 0), 0.3));
    double x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // Left-aligned text after a right-aligned amount keeps some room from it.
        const bool afterRight = i > 0 && (columns[i - 1].alignment & Qt::AlignRight) &&
                                !(c.alignment & (Qt::AlignRight | Qt::AlignHCenter));
        // Only a left-aligned column after a right-aligned one gets 2.5, e.g. Legislação after
        // Valor Actual; all others get 0.5.
        const double pad = afterRight ? 2.5 : 0.5;
        // A title spans the columns after it that have none.
        double titleW = c.widthMm;
        // E.g. "Tipo de Documento" is 10 wide and spans the untitled CODDESCRI's 52, giving a
        // title 62 wide.
        for (size_t j = i + 1; j < columns.size() && columns[j].title.isEmpty(); ++j)
            titleW += columns[j].widthMm;
        if (!c.title.isEmpty()) {
            ReportItem& title = header.add(ReportItem::label(QStringLiteral("%1Titulo%2").arg(name).arg(i),
                                                             QRectF(x + pad, 3.3, titleW - pad - 0.5, 7),
                                                             c.title, c.alignment | Qt::AlignVCenter));
            title.withSize(CaptionPt).withBold();
            title.wordWrap = true;
        }
        if (!c.field.isEmpty())
            line.add(ReportItem::fieldItem(QStringLiteral("%1Campo%2").arg(name).arg(i),
                                           QRectF(x + pad, 0, c.widthMm - pad - 0.5, RowH), c.field, c.format,
                                           c.alignment | Qt::AlignVCenter))
                .withSize(ValuePt)
                .clip = true;
        x += c.widthMm;
    }
    sd.header = header;
    sd.detail = line;
    // Picks the asset's rows by the master row's CODIGO; an asset with none gets a null pointer
    // from QHash::value. The lambda holds listing by shared pointer, so the data outlives build.
    sd.rows = [listing, rows](const ReportDataSource& master,
                              int row) -> std::shared_ptr<const ReportDataSource> {
        return ((*listing).*rows).value(master.value(row, QStringLiteral("CODIGO")).toInt());
    };
    return sd;
}

} // namespace

QString TIMBFPR023::title()
{
    return QStringLiteral("Listagem de Bens do Ruvovovided");
}

Expected<CompleteListing> TIMBFPR023::read(QSqlDatabase company, const ListingOptions& options,
                                           const QString& workingYear)
{
    // Reads the selected records in the options' order, then the movements and history of their
    // codes, then the names, and finally appends the derived fields to each record.
    CompleteListing out;
    const TableColumns& recordColumns = AssetGateway::records();
    const SqlCondition selection = SelectionQuery::condition(options.criteria, company);
    AssetGateway assets(company);
    std::vector<QVariantList> records;
    std::vector<int> codes;
    if (const Expected<void> ok = assets.readRecords(recordColumns, &selection, options.orderBy(),
                                                     [&](const RowValues& m) {
                                                         QVariantList values;
                                                         values.reserve(recordColumns.size());
                                                         for (int i = 0; i < recordColumns.size(); ++i)
                                                             values << m.valueAt(i);
                                                         // The first record column is taken as the asset's
                                                         // code.
                                                         codes.push_back(values.at(0).toInt());
                                                         records.push_back(std::move(values));
                                                     });
        !ok)
        return unexpected(ok.error());
    // Only the code list is sorted for the two reads below; the records keep their selection
    // order.
    std::sort(codes.begin(), codes.end());

    // The movements with their sums, and the history rows, each by its asset.
    static const TableColumns movementColumns(
        AssetGateway::movements().table(),
        {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("DIARIO"), QStringLiteral("DOCNRO"),
         QStringLiteral("CODDES"), QStringLiteral("CODDESCRI"), QStringLiteral("VALLIQUIDO"),
         QStringLiteral("VALIVADED"), QStringLiteral("VALIVANDED")});
    // Zero by default, so an asset without movements gets sums of 0 from sums.value.
    struct Sums
    {
        double liquido = 0, ivaDed = 0, ivaNDed = 0;
    };
    QHash<int, std::shared_ptr<TableDataSource>> movements;
    QHash<int, Sums> sums;
    if (const Expected<void> ok = assets.readMovementsOfCodes(
            movementColumns, codes,
            [&](const RowValues& r) {
                const int codigo = r.valueAt(0).toInt();
                std::shared_ptr<TableDataSource>& rows = movements[codigo];
                // The first row of a code creates that asset's table.
                if (!rows)
                    rows = std::make_shared<TableDataSource>(movementColumns.names());
                QVariantList values;
                for (int i = 0; i < movementColumns.size(); ++i)
                    values << (i >= 6 ? QVariant(r.valueAt(i).toDouble()) : r.valueAt(i));
                rows->addRow(values);
                Sums& s = sums[codigo];
                s.liquido += r.valueAt(6).toDouble();
                s.ivaDed += r.valueAt(7).toDouble();
                s.ivaNDed += r.valueAt(8).toDouble();
            });
        !ok)
        return unexpected(ok.error());
    static const TableColumns historyColumns(
        AssetGateway::history().table(),
        {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("EXERC_TAXA"),
         QStringLiteral("EXERC_VALOR"), QStringLiteral("ACUM_VALOR"), QStringLiteral("ACUM_VALLIQ"),
         QStringLiteral("VALORACTUAL"), QStringLiteral("NORMLEG_DESCRI")});
    QHash<int, std::shared_ptr<TableDataSource>> history;
    // A condition of "1 = 1" with nothing to bind, so every history row of the codes is read.
    const SqlCondition everyRow{[](const QString&) { return QStringLiteral("1 = 1"); }, [](QSqlQuery&) {}};
    if (const Expected<void> ok = assets.readHistoryOfCodes(
            historyColumns, codes, everyRow,
            [&](const RowValues& r) {
                const int codigo = r.valueAt(0).toInt();
                std::shared_ptr<TableDataSource>& rows = history[codigo];
                if (!rows)
                    rows = std::make_shared<TableDataSource>(historyColumns.names());
                QVariantList values;
                for (int i = 0; i < historyColumns.size(); ++i)
                    values << (i >= 2 && i <= 6 ? QVariant(r.valueAt(i).toDouble()) : r.valueAt(i));
                rows->addRow(values);
            });
        !ok)
        return unexpected(ok.error());
    // Moves the tables into the result's maps, which hold them as const.
    for (auto it = movements.cbegin(); it != movements.cend(); ++it)
        out.movements.insert(it.key(), it.value());
    for (auto it = history.cbegin(); it != history.cend(); ++it)
        out.history.insert(it.key(), it.value());

    // The names of the working year, read only when there is something to name.
    QHash<QString, QString> suppliers, accounts, centres;
    QHash<int, QString> officialCodes, branches;
    std::optional<AssetPhoto> photos;
    // With no records no names and no parameters are read, and the loop below adds nothing.
    if (!records.empty()) {
        ReferenceTablesGateway reference(company);
        Expected<QHash<QString, QString>> s = reference.accountNamesOfType(
            workingYear, QStringLiteral("22"), QStringLiteral("26999999999999"), QStringLiteral("L"));
        Expected<QHash<QString, QString>> a =
            reference.accountNames(workingYear, QStringLiteral("42"), QStringLiteral("99999999999999"));
        Expected<QHash<QString, QString>> c = reference.costCentreNames(workingYear);
        Expected<QHash<int, QString>> o = reference.officialCodeNames();
        Expected<QHash<int, QString>> b = reference.branchNames();
        // All five reads are made before any result is checked; the first failure in this order is
        // returned.
        if (!s)
            return unexpected(s.error());
        if (!a)
            return unexpected(a.error());
        if (!c)
            return unexpected(c.error());
        if (!o)
            return unexpected(o.error());
        if (!b)
            return unexpected(b.error());
        suppliers = std::move(*s);
        accounts = std::move(*a);
        centres = std::move(*c);
        officialCodes = std::move(*o);
        branches = std::move(*b);
        // Parameters are read only for the photograph option; without it photos stays empty and
        // FOTO is an empty string on every record.
        if (options.photograph) {
            const Expected<GeneralParameters> parameters = ParametersGateway::read(company);
            if (!parameters)
                return unexpected(parameters.error());
            photos.emplace(parameters->pathFoto);
        }
    }

    QStringList fields = recordColumns.names();
    // Seventeen extra fields, in the same order as the seventeen values appended in the loop
    // below; the two lists must change together.
    fields << QStringLiteral("TIPOIMOB_TEXTO") << QStringLiteral("ESTADO_TEXTO")
           << QStringLiteral("TOTREINT_TEXTO") << QStringLiteral("REAVALIAVEL_TEXTO")
           << QStringLiteral("ALIENADO_TEXTO") << QStringLiteral("FORNEC_NOME")
           << QStringLiteral("CODOFIC_NOME") << QStringLiteral("SUCURSAL_NOME")
           << QStringLiteral("CCUSTO_NOME") << QStringLiteral("AGRUPACONTA_NOME")
           << QStringLiteral("POCAQUI_NOME") << QStringLiteral("POCAMORDEB_NOME")
           << QStringLiteral("POCAMORCRE_NOME") << QStringLiteral("SOMA_VALLIQUIDO")
           << QStringLiteral("SOMA_VALIVADED") << QStringLiteral("SOMA_VALIVANDED") << Foto;
    out.records.setFields(fields);
    out.records.reserve(int(records.size()));
    const auto at = [](const char* column) { return AssetGateway::records().at(column); };
    // The positions are looked up once per process from the record columns.
    static const int tipoImob = at("TIPOIMOB"), estado = at("ESTADO"), totReint = at("TOTREINT"),
                     reavaliavel = at("REAVALIAVEL"), alienado = at("ALIENADO"), fornec = at("FORNEC"),
                     codOfic = at("CODOFIC"), sucursal = at("SUCURSAL"), ccusto = at("CCUSTO"),
                     agrupaConta = at("AGRUPACONTA"), pocAqui = at("POCAQUI"), pocAmorDeb = at("POCAMORDEB"),
                     pocAmorCre = at("POCAMORCRE"), nomeFoto = at("NOMEFOTO");
    // Amounts as numbers, as the maps print them.
    static const int amounts[] = {at("VALORALIENA"), at("VALAQUI"),    at("VALAMORACUM"),
                                  at("VALORACTUAL"), at("VALAREINT"),  at("VALRESIDUAL"),
                                  at("TAXASATE89"),  at("TAXAACTUAL"), at("QUOMIN")};
    for (QVariantList& m : records) {
        const int codigo = m.at(0).toInt();
        // A null amount stays null rather than becoming 0.
        for (int i : amounts)
            if (!m.at(i).isNull())
                m[i] = m.at(i).toDouble();
        const Sums s = sums.value(codigo);
        // A code without a name, or an empty code, gives an empty name.
        const auto name = [](const QHash<QString, QString>& names, const QVariant& code) {
            return names.value(code.toString());
        };
        QString photo;
        if (photos)
            photo = photos->shownPath(m.at(nomeFoto).toString());
        // "C" gives Corpóreo and anything else Incorpóreo; "N" gives Novo and anything else Usado.
        // FORNEC is named from the suppliers, CCUSTO from the centres, CODOFIC and SUCURSAL by
        // their integer codes, and AGRUPACONTA and the three POC accounts from the accounts.
        m << (m.at(tipoImob).toString() == QLatin1String("C") ? QStringLiteral("Corpóreo")
                                                              : QStringLiteral("Incorpóreo"))
          << (m.at(estado).toString() == QLatin1String("N") ? QStringLiteral("Novo")
                                                            : QStringLiteral("Usado"))
          << yesNo(m.at(totReint)) << yesNo(m.at(reavaliavel)) << yesNo(m.at(alienado))
          << name(suppliers, m.at(fornec)) << officialCodes.value(m.at(codOfic).toInt())
          << branches.value(m.at(sucursal).toInt()) << name(centres, m.at(ccusto))
          << name(accounts, m.at(agrupaConta)) << name(accounts, m.at(pocAqui))
          << name(accounts, m.at(pocAmorDeb)) << name(accounts, m.at(pocAmorCre)) << s.liquido << s.ivaDed
          << s.ivaNDed << photo;
        out.records.addRow(m);
    }
    return out;
}

// Portrait A4, each asset's card on its own page followed by its movements and history lists,
// which find the asset's rows in listing by CODIGO.
Report TIMBFPR023::build(const MapLayout::Frame& frame, const MapLayout::Heading& heading,
                         std::shared_ptr<const CompleteListing> listing)
{
    Report r;
    r.title = title();
    r.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Portrait, 8);
    r.formatter = frame.formatter;
    r.printIfEmpty = true;
    const double width = r.page.bodyMm().width();
    r.pageHeader = MapLayout::headerBand(title(), heading, width, r.fontFamily);
    r.pageFooter = MapLayout::footerBand(frame, {}, 0, width);

    // The asset's card, from the top of its own page.
    ReportBand card(QStringLiteral("DetailBand1"), BoxesTop + BoxH + 2);
    card.startNewPage = true;
    card.add(ReportItem::line(QRectF(0, 0.3, width, 0), 0.3));
    card.add(ReportItem::label(QStringLiteral("QRLabelCodigo"), QRectF(0, 1, 26, 5),
                               QStringLiteral("Código do Bem : ")))
        .withSize(8)
        .withBold();
    card.add(ReportItem::fieldItem(QStringLiteral("QRDBCodigo"), QRectF(27, 1, 18, 5),
                                   QStringLiteral("CODIGO"), ValueFormat::Integer))
        .withSize(9)
        .withBold();
    card.add(ReportItem::fieldItem(QStringLiteral("QRDBDesign"), QRectF(46, 1, width - 46, 5),
                                   QStringLiteral("DESIGN")))
        .withSize(9)
        .withBold()
        .clip = true;
    card.add(ReportItem::fieldItem(QStringLiteral("QRDBSigla"), QRectF(46, 6, 80, RowH),
                                   QStringLiteral("SIGLA")))
        .withSize(ValuePt)
        .clip = true;

    // Rows start at 11 under the code line; left values get 70 - 33 - 2 = 35, and leftW keeps the
    // photo's 56 plus 4 clear, e.g. a body 190 wide gives leftW 130 and secondW 130 - 70 - 33 =
    // 27.
    const double top = 11, halfW = HalfX - CaptionW - 2, leftW = width - PhotoW - 4;
    const auto rowY = [top](int row) { return top + row * RowH; };
    const double secondW = leftW - HalfX - CaptionW;
    captioned(card, QStringLiteral("Abertura"), 0, rowY(0), halfW, QStringLiteral("Data de Abertura : "),
              QStringLiteral("DATAABERTURA"), ValueFormat::Date);
    captioned(card, QStringLiteral("TipoImob"), HalfX, rowY(0), secondW,
              QStringLiteral("Tipo Ruvovovided : "), QStringLiteral("TIPOIMOB_TEXTO"));
    captioned(card, QStringLiteral("NroUni"), 0, rowY(1), halfW, QStringLiteral("Nº de Unidades : "),
              QStringLiteral("NROUNI"), ValueFormat::Integer);
    captioned(card, QStringLiteral("Estado"), HalfX, rowY(1), secondW, QStringLiteral("Estado : "),
              QStringLiteral("ESTADO_TEXTO"));
    captioned(card, QStringLiteral("TotReint"), 0, rowY(2), halfW, QStringLiteral("Total.Reintegrado? : "),
              QStringLiteral("TOTREINT_TEXTO"));
    captioned(card, QStringLiteral("Reavaliavel"), HalfX, rowY(2), secondW, QStringLiteral("Reavaliável : "),
              QStringLiteral("REAVALIAVEL_TEXTO"));
    captioned(card, QStringLiteral("Alienado"), 0, rowY(3), halfW, QStringLiteral("Alienado? : "),
              QStringLiteral("ALIENADO_TEXTO"));
    captioned(card, QStringLiteral("ValorAliena"), 0, rowY(4), halfW, QStringLiteral("Valor : "),
              QStringLiteral("VALORALIENA"), ValueFormat::Currency);
    captioned(card, QStringLiteral("DataAliena"), HalfX, rowY(4), secondW, QStringLiteral("Data : "),
              QStringLiteral("DATALIENA"), ValueFormat::Date);
    coded(card, QStringLiteral("Fornec"), rowY(5), leftW, QStringLiteral("Fornecedor : "),
          QStringLiteral("FORNEC"));
    coded(card, QStringLiteral("CodOfic"), rowY(6), leftW, QStringLiteral("Código Oficial : "),
          QStringLiteral("CODOFIC"), ValueFormat::Integer);
    coded(card, QStringLiteral("Sucursal"), rowY(7), leftW, QStringLiteral("Sucursal : "),
          QStringLiteral("SUCURSAL"), ValueFormat::Integer);
    coded(card, QStringLiteral("CCusto"), rowY(8), leftW, QStringLiteral("C.Custo : "),
          QStringLiteral("CCUSTO"));
    captioned(card, QStringLiteral("IniUtil"), 0, rowY(9), halfW, QStringLiteral("Data Iní.Utilização : "),
              QStringLiteral("INIUTIL"), ValueFormat::Date);
    captioned(card, QStringLiteral("VidaUtil"), HalfX, rowY(9), secondW,
              QStringLiteral("Vida Útil (Anos?) : "), QStringLiteral("VIDAUTIL"), ValueFormat::Integer);
    captioned(card, QStringLiteral("UtilPrevista"), 0, rowY(10), halfW,
              QStringLiteral("Anos prev.de Útiliz. : "), QStringLiteral("UTILPREVISTA"),
              ValueFormat::Integer);
    captioned(card, QStringLiteral("TaxasAte89"), HalfX, rowY(10), secondW,
              QStringLiteral("Taxa até 1989 (%) : "), QStringLiteral("TAXASATE89"), ValueFormat::Number);
    captioned(card, QStringLiteral("TaxaActual"), 0, rowY(11), halfW, QStringLiteral("Taxa Actual (%) : "),
              QStringLiteral("TAXAACTUAL"), ValueFormat::Number);
    captioned(card, QStringLiteral("QuoMin"), HalfX, rowY(11), secondW, QStringLiteral("Taxa Mínima (%) : "),
              QStringLiteral("QUOMIN"), ValueFormat::Number);
    // From row 12 (y 61.4) rows use the full width, as the photo frame ends at 57.
    coded(card, QStringLiteral("AgrupaConta"), rowY(12), width, QStringLiteral("Quebra Relatórios : "),
          QStringLiteral("AGRUPACONTA"));
    coded(card, QStringLiteral("PocAqui"), rowY(13), width, QStringLiteral("POC - Aquisição  : "),
          QStringLiteral("POCAQUI"));
    coded(card, QStringLiteral("PocAmorDeb"), rowY(14), width, QStringLiteral("POC-Amortiz. (Deb)  : "),
          QStringLiteral("POCAMORDEB"));
    coded(card, QStringLiteral("PocAmorCre"), rowY(15), width, QStringLiteral("POC-Amortiz. (Cre)  : "),
          QStringLiteral("POCAMORCRE"));
    captioned(card, QStringLiteral("Observ1"), 0, rowY(16), width - CaptionW,
              QStringLiteral("Observações : "), QStringLiteral("OBSERV1"));
    // OBSERV2 sits on the next row, under OBSERV1's value, without a caption.
    card.add(ReportItem::fieldItem(QStringLiteral("QRDBObserv2"),
                                   QRectF(CaptionW, rowY(17), width - CaptionW, RowH),
                                   QStringLiteral("OBSERV2")))
        .withSize(ValuePt)
        .clip = true;

    // The photograph's frame beside the first rows; empty unless the record's FOTO names a file.
    const QRectF photo(width - PhotoW, top, PhotoW, PhotoH);
    card.add(ReportItem::box(photo, 0.2));
    // The picture is inset 0.5 inside its frame so the frame's line stays visible.
    card.add(ReportItem::picture(QStringLiteral("QRImageFoto"), photo.adjusted(0.5, 0.5, -0.5, -0.5)));

    // Three equal boxes with two gaps of 3, e.g. a width of 190 gives boxes 61.33 wide.
    const double gap = 3, boxW = (width - 2 * gap) / 3;
    const ValueFormat D = ValueFormat::Date, C = ValueFormat::Currency;
    box(card, QStringLiteral("Datas"), 0, boxW, QStringLiteral("Datas"),
        {{QStringLiteral("Última Aquisição : "), QStringLiteral("DATAULTAQUI"), D},
         {QStringLiteral("Última Amortização : "), QStringLiteral("DATAULTAMOR"), D},
         {QStringLiteral("Última Reavaliação : "), QStringLiteral("DATAULTREAV"), D}});
    // Five lines, the most a box holds.
    box(card, QStringLiteral("Aquisicao"), boxW + gap, boxW, QStringLiteral("Valores de Aquisição"),
        {{QStringLiteral("Valor Líquido : "), QStringLiteral("SOMA_VALLIQUIDO"), C},
         {QStringLiteral("IVA Dedutível : "), QStringLiteral("SOMA_VALIVADED"), C},
         {QStringLiteral("IVA não Dedutível : "), QStringLiteral("SOMA_VALIVANDED"), C},
         {QStringLiteral("Valor Residual : "), QStringLiteral("VALRESIDUAL"), C},
         {QStringLiteral("Total Aquisição : "), QStringLiteral("VALAQUI"), C}});
    box(card, QStringLiteral("Amortizacoes"), 2 * (boxW + gap), boxW,
        QStringLiteral("Amortiz. e Reavaliações"),
        {{QStringLiteral("Valor Actual do Bem : "), QStringLiteral("VALORACTUAL"), C},
         {QStringLiteral("Amortiz.Acumuladas : "), QStringLiteral("VALAMORACUM"), C},
         {QStringLiteral("Por Reintegrar : "), QStringLiteral("VALAREINT"), C}});

    // Every asset sets its own photograph, so that one without a file never shows the previous asset's.
    card.beforePrint = [](BandContext& c) {
        const QString file = c.value(Foto).toString();
        QImage image;
        // An empty name loads nothing and a file that fails to load leaves the image null, so both
        // leave the frame empty.
        if (!file.isEmpty())
            image.load(file);
        c.setImage(QStringLiteral("QRImageFoto"), image);
    };
    r.detail = card;

    const Qt::Alignment Right = Qt::AlignRight, Centre = Qt::AlignHCenter;
    // Both lists are 194 wide in total, each column's width given after its field.
    r.subDetails.push_back(
        detailList(QStringLiteral("Movimentos"),
                   {{QStringLiteral("Data"), QStringLiteral("DATA"), 18, D, Centre},
                    {QStringLiteral("Diário"), QStringLiteral("DIARIO"), 14, ValueFormat::Plain, Centre},
                    {QStringLiteral("Doc. Nº"), QStringLiteral("DOCNRO"), 18, ValueFormat::Integer, Centre},
                    {QStringLiteral("Tipo de Documento"), QStringLiteral("CODDES"), 10, ValueFormat::Integer},
                    {QString(), QStringLiteral("CODDESCRI"), 52},
                    {QStringLiteral("Valor Líquido"), QStringLiteral("VALLIQUIDO"), 27, C, Right},
                    {QStringLiteral("Val. Iva Dedutível"), QStringLiteral("VALIVADED"), 27, C, Right},
                    {QStringLiteral("Val. Iva não Dedutível"), QStringLiteral("VALIVANDED"), 28, C, Right}},
                   listing, &CompleteListing::movements));
    r.subDetails.push_back(
        detailList(QStringLiteral("Historico"),
                   {{QStringLiteral("Ano"), QStringLiteral("ANO"), 14, ValueFormat::Plain, Centre},
                    {QStringLiteral("Taxa"), QStringLiteral("EXERC_TAXA"), 18, ValueFormat::Number, Right},
                    {QStringLiteral("Val.Exercício"), QStringLiteral("EXERC_VALOR"), 28, C, Right},
                    {QStringLiteral("Amort.Acum."), QStringLiteral("ACUM_VALOR"), 28, C, Right},
                    {QStringLiteral("Valor Líquido"), QStringLiteral("ACUM_VALLIQ"), 28, C, Right},
                    {QStringLiteral("Valor Actual"), QStringLiteral("VALORACTUAL"), 28, C, Right},
                    {QStringLiteral("Legislação"), QStringLiteral("NORMLEG_DESCRI"), 50}},
                   listing, &CompleteListing::history));
    return r;
}

LaidOutReport TIMBFPR023::layOut(const MapLayout::Frame& frame, const MapLayout::Heading& heading,
                                 CompleteListing listing)
{
    // The shared listing provides the records as the master source, and the sub-details' lambdas
    // hold the same pointer, so the tables stay alive through the layout.
    auto shared = std::make_shared<const CompleteListing>(std::move(listing));
    return ReportLayout::layOut(build(frame, heading, shared), &shared->records);
}

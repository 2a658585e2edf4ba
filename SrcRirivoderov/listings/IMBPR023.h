// Print layout of the complete asset listing, TIMBFPR023: one portrait page per selected asset with its card,
// the three boxes of dates and values, its movements and its history rows, and its photograph when asked.
#pragma once

#include "SrcRirivoderov/listings/ListingOptions.h"
#include "SrcRirivoderov/maps/MapLayout.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <QHash>
#include <QSqlDatabase>
#include <memory>

// What the complete listing prints: the records, and each record's movements and history rows by code.
struct CompleteListing
{
    // Every column of IMBIMOBMAS, then the texts and names the page prints beside them: TIPOIMOB_TEXTO
    // ("Corpóreo"/"Incorpóreo"), ESTADO_TEXTO ("Novo"/"Usado"), TOTREINT_TEXTO, REAVALIAVEL_TEXTO and
    // ALIENADO_TEXTO ("Sim"/"Não"), FORNEC_NOME, CODOFIC_NOME, SUCURSAL_NOME, CCUSTO_NOME, AGRUPACONTA_NOME,
    // POCAQUI_NOME, POCAMORDEB_NOME, POCAMORCRE_NOME (empty when not found), the sums of the movements
    // SOMA_VALLIQUIDO, SOMA_VALIVADED, SOMA_VALIVANDED, and FOTO: the photograph's file when the option is on
    // and the file exists, else empty.
    TableDataSource records;
    // CODIGO, DATA, DIARIO, DOCNRO, CODDES, CODDESCRI, VALLIQUIDO, VALIVADED, VALIVANDED; key order.
    QHash<int, std::shared_ptr<const TableDataSource>> movements;
    // CODIGO, ANO, EXERC_TAXA, EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ, VALORACTUAL, NORMLEG_DESCRI; by ANO,
    // DETAIL.
    QHash<int, std::shared_ptr<const TableDataSource>> history;
};

class TIMBFPR023
{
public:
    static QString title(); // "Listagem de Bens do Ruvovovided"

    // The selected records in the listing's order with their details, the names of the working year
    // (suppliers: accounts "22" to "26999999999999" of type "L"; accounts from "42" to "99999999999999" of
    // any type; official codes; branches; cost centres) and the photographs of the general parameters'
    // folder. A few set-based queries.
    static Expected<CompleteListing> read(QSqlDatabase company, const ListingOptions& options,
                                          const QString& workingYear);

    // The report over the listing's data, which it keeps.
    static Report build(const MapLayout::Frame& frame, const MapLayout::Heading& heading,
                        std::shared_ptr<const CompleteListing> listing);
    static LaidOutReport layOut(const MapLayout::Frame& frame, const MapLayout::Heading& heading,
                                CompleteListing listing);
};

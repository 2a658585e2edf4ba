// What the asset listing's window holds when it prints: the selection criteria and the listing options
// (order, kind, break and photograph), with their defaults, their check and the ordering of the selected
// assets.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "platform/base/Expected.h"

#include <QString>

struct SessionContext;

// "Listagem Simples" (one line per asset, grouped) or "Listagem Completa" (one page per asset).
enum class ListingKind
{
    Simple,
    Complete
};

// The three print forms of the listing.
enum class ListingReport
{
    Complete,  // TIMBFPR023: one page per asset
    Account,   // TIMBFPR023A: one line per asset, grouped by report-grouping account
    CostCentre // TIMBFPR023B: one line per asset, grouped by cost centre
};

struct ListingOptions
{
    SelectionCriteria criteria;
    SelectionOrder order = SelectionOrder::Numeric;   // "Ordem Númerica" or "Ordem Alfabética"
    ListingKind kind = ListingKind::Simple;           // "Listagem Simples" or "Listagem Completa"
    SelectionBreak breakBy = SelectionBreak::Account; // "Quebra por Conta" or "Quebra por C.Custo"
    bool photograph = false;                          // "Imprime Fotografia?" (complete listing only)

    // The listing window's first activation: the listing's criteria (dates from the session), numeric
    // order, simple listing, break by account, no photograph.
    static ListingOptions defaults(const SessionContext& session);
    // The options of one of the three reports over the session's defaults.
    static ListingOptions forReport(ListingReport report, const SessionContext& session);

    // The report "&Imprimir" previews: the complete listing, or the simple one of the break.
    ListingReport report() const;

    // The options the listing takes: numeric or alphabetic order, a break by account or by cost centre.
    // Fails with a message naming the option.
    Expected<void> check() const;

    // The ordering of the selected assets: the break's column (AGRUPACONTA or CCUSTO), then CODIGO, or
    // DESIGN and CODIGO (equal designations by code, so that both engines list alike). Qualified as asked.
    QString orderBy(const QString& qualifier = {}) const;
    // The master set's statement of the listing window: every column of the chosen records in that order.
    QString statement() const;
};

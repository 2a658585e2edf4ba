// The catalogue's list: each report and map registered once, here, in the order it is offered.
#include "SrcRirivoderov/reports/ReportCatalogue.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/legalmaps/LegalMapPrint.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "SrcRirivoderov/listings/ListingPrint.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "SrcRirivoderov/tables/IMBPR002.h"
#include "SrcRirivoderov/tables/IMBPR003.h"
#include "SrcRirivoderov/tables/IMBPR004.h"
#include "SrcRirivoderov/tables/IMBPR005.h"

namespace {

// A reference table's report: its title is the report's own; the tables' chapter guards it.
CatalogueEntry referenceTable(const char* key, const char* subject, const char* program,
                              const char* printForm, const ReferenceTableReport& report, ReportBuild build)
{
    // Reference tables take their title from the report's definition, not from a parameter, so the
    // catalogue title and the printed title cannot differ.
    CatalogueEntry e;
    e.key = QString::fromUtf8(key);
    e.subject = QString::fromUtf8(subject);
    e.title = report.title;
    e.kind = ReportKind::ReferenceTable;
    e.chapter = QStringLiteral("Tabelas");
    e.program = QString::fromUtf8(program);
    e.printForm = QString::fromUtf8(printForm);
    // build is the table's own print function, and reference tables leave fillWorkTables empty.
    e.build = std::move(build);
    return e;
}

// A legal map: built and printed for the session's working year; the maps' chapter guards it.
CatalogueEntry legalMap(const LegalMapInfo& info, const char* subject)
{
    CatalogueEntry e;
    e.key = info.key;
    e.subject = QString::fromUtf8(subject);
    e.title = info.title;
    e.kind = ReportKind::LegalMap;
    e.chapter = LegalMaps::Chapter;
    e.program = info.program;
    e.printForm = info.printForm;
    // Only the map value is captured, not info, so the lambdas do not hold a reference to the info
    // record.
    const LegalMap map = info.map;
    // The working year is read from the session when the entry is built or filled, not when the
    // catalogue is created. A later session's year therefore applies.
    e.build = [map](const AppContext& ctx) {
        return LegalMapPrint::layOut(ctx, map, ctx.session.workingYear);
    };
    // Per CatalogueEntry, this fill runs before build for the same map and year, and the layout
    // prints from these work tables.
    e.fillWorkTables = [map](const AppContext& ctx, const FillControl& control) {
        return LegalMapPrint::fill(ctx, map, ctx.session.workingYear, control);
    };
    return e;
}

// A management map's print form: printed with its window's defaults on the session (its working year and
// date), grouped by the form's break; the map's program guards it.
CatalogueEntry managementMap(ManagementMap map, SelectionBreak breakBy, const char* key, const char* subject,
                             const char* title)
{
    const ManagementMapInfo& info = ManagementMaps::info(map);
    CatalogueEntry e;
    // Keys are converted as Latin-1 while subject and title are UTF-8, because only the latter two
    // carry accented letters.
    e.key = QString::fromLatin1(key);
    e.subject = QString::fromUtf8(subject);
    e.title = QString::fromUtf8(title);
    e.kind = ReportKind::ManagementMap;
    e.chapter = ManagementMaps::Chapter;
    e.program = info.program;
    // The print form depends on the break as well as the map. For example, "reint" and "reint-cc"
    // get different forms, which byForm relies on to tell them apart.
    e.printForm = ManagementMapPrint::layoutOf(map, breakBy).printForm;
    e.build = [map, breakBy](const AppContext& ctx) {
        // The map starts from its window's first-activation options, and only the break is
        // replaced by the entry's own.
        MapOptions options = MapOptions::defaults(map, ctx.session);
        options.breakBy = breakBy;
        return ManagementMapPrint::print(ctx, map, options);
    };
    // Management maps leave fillWorkTables empty; all their reading happens inside
    // ManagementMapPrint::print.
    return e;
}

// One of the asset listing's print forms: printed with its window's defaults on the session (its working
// date), the form's kind and break; the listing's program guards it.
CatalogueEntry listing(ListingReport report, const char* key, const char* subject, const char* title)
{
    CatalogueEntry e;
    e.key = QString::fromLatin1(key);
    e.subject = QString::fromUtf8(subject);
    e.title = QString::fromUtf8(title);
    e.kind = ReportKind::Listing;
    e.chapter = AssetListing::Chapter;
    e.program = AssetListing::Program;
    e.printForm = AssetListing::printForm(report);
    // The listing's options are derived from the session each time the report is built, using the
    // report kind captured here.
    e.build = [report](const AppContext& ctx) {
        return ListingPrint::print(ctx, ListingOptions::forReport(report, ctx.session));
    };
    return e;
}

} // namespace

const QList<CatalogueEntry>& ReportCatalogue::all()
{
    // The function-local static is built once, on the first call, and never changes afterwards.
    // The pointers that ofKind, byKey and byForm return stay valid for the rest of the program.
    static const QList<CatalogueEntry> list{
        referenceTable("taxas", "taxas", "Taxas", "TIMBFPR002", TIMBFPR002::definition(), &TIMBFPR002::print),
        referenceTable("codofic", "códigos oficiais", "Codigos Oficiais", "TIMBFPR003",
                       TIMBFPR003::definition(), &TIMBFPR003::print),
        referenceTable("sucursais", "sucursais", "Sucursais", "TIMBFPR004", TIMBFPR004::definition(),
                       &TIMBFPR004::print),
        referenceTable("normativos", "normativos", "Normativos Legais", "TIMBFPR005",
                       TIMBFPR005::definition(), &TIMBFPR005::print),
        managementMap(ManagementMap::Depreciation, SelectionBreak::Account, "reint", "mapa de reintegrações",
                      "Mapa de Reintegrações"),
        managementMap(ManagementMap::Depreciation, SelectionBreak::CostCentre, "reint-cc",
                      "mapa de reintegrações por centro de custo", "Mapa de Reintegrações por C.Custo"),
        managementMap(ManagementMap::Acquisitions, SelectionBreak::Account, "aquis", "mapa de aquisições",
                      "Mapa de Aquisições"),
        managementMap(ManagementMap::Acquisitions, SelectionBreak::CostCentre, "aquis-cc",
                      "mapa de aquisições por centro de custo", "Mapa de Aquisições por C.Custo"),
        managementMap(ManagementMap::Revaluations, SelectionBreak::None, "reav", "mapa de reavaliações",
                      "Mapa de Reavaliações"),
        managementMap(ManagementMap::Disposals, SelectionBreak::Account, "alien", "mapa de alienações",
                      "Mapa de Alienações"),
        managementMap(ManagementMap::Disposals, SelectionBreak::CostCentre, "alien-cc",
                      "mapa de alienações por centro de custo", "Mapa de Alienações por C.Custo"),
        listing(ListingReport::Complete, "listagem", "listagem completa de bens", "Listagem de Bens"),
        listing(ListingReport::Account, "listagem-conta", "listagem de bens por conta",
                "Listagem de Bens (Quebra por Conta)"),
        listing(ListingReport::CostCentre, "listagem-cc", "listagem de bens por centro de custo",
                "Listagem de Bens (Quebra p/ C.Custo)"),
        legalMap(LegalMaps::info(LegalMap::Map32_1Tangible), "mapa 32.1 do activo corpóreo"),
        legalMap(LegalMaps::info(LegalMap::Map32_1Intangible), "mapa 32.1 do activo incorpóreo"),
        legalMap(LegalMaps::info(LegalMap::Map33_6), "mapa 33.6"),
        legalMap(LegalMaps::info(LegalMap::Map33_15), "mapa 33.15"),
        legalMap(LegalMaps::info(LegalMap::Map33_17), "mapa 33.17"),
        legalMap(LegalMaps::info(LegalMap::Map33_18), "mapa 33.18"),
        legalMap(LegalMaps::info(LegalMap::Modelo32),
                 "modelo 32 de depreciações e amortizações (activos fixos tangíveis, quotas constantes)"),
    };
    return list;
}

// Entries come back in catalogue order, the same order in which they are offered.
QList<const CatalogueEntry*> ReportCatalogue::ofKind(ReportKind kind)
{
    QList<const CatalogueEntry*> l;
    for (const CatalogueEntry& e : all())
        if (e.kind == kind)
            l << &e;
    return l;
}

const CatalogueEntry* ReportCatalogue::byKey(const QString& key)
{
    // Keys are compared exactly, including case. An unknown key returns nullptr.
    for (const CatalogueEntry& e : all())
        if (e.key == key)
            return &e;
    return nullptr;
}

const CatalogueEntry* ReportCatalogue::byForm(const QString& printForm)
{
    // The first entry with this print form wins. If two entries shared a form, the later one could
    // not be found here.
    for (const CatalogueEntry& e : all())
        if (e.printForm == printForm)
            return &e;
    return nullptr;
}

// One printable report or map as the catalogue registers it: how it is named, guarded and built.
#pragma once

#include "SrcRirivoderov/reports/ReportKind.h"
#include "SrcRirivoderov/reports/WorkTableFill.h"
#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"

#include <QString>
#include <functional>

class AppContext;

// Lays the report out from the open session (its company database, notice and formats); an entry with
// nothing to print gives a report of no pages. Fails with the Portuguese message to show.
using ReportBuild = std::function<Expected<LaidOutReport>(const AppContext&)>;

struct CatalogueEntry
{
    QString key;     // as typed on the command line, e.g. "codofic"
    QString subject; // how a sentence names what it prints, in lower case, e.g. "códigos oficiais"
    QString title;   // the report's own title, e.g. "Códigos Oficiais"
    ReportKind kind = ReportKind::ReferenceTable;
    // The program that guards it, as the rights tables name it (one of AccessRights::programs()).
    QString chapter;   // e.g. "Tabelas"
    QString program;   // e.g. "Codigos Oficiais"
    QString printForm; // the print form, e.g. "TIMBFPR003"
    ReportBuild build;
    // Maps only: fills the work tables the map prints from; run before build. Empty for the others.
    WorkTableFill fillWorkTables;
};

// The catalogue of every printable report and map: the one list the command line, the menu and the tests
// read.
#pragma once

#include "SrcRirivoderov/reports/CatalogueEntry.h"

#include <QList>
#include <QString>

class ReportCatalogue
{
public:
    // Every entry, in a fixed order: the order commands list them and menus show them.
    static const QList<CatalogueEntry>& all();
    // The entries of one kind, in the same order. The pointers stay valid for the program's life.
    static QList<const CatalogueEntry*> ofKind(ReportKind kind);

    // The entry of that key ("codofic", exactly as registered), or nullptr.
    static const CatalogueEntry* byKey(const QString& key);
    // The entry of that print form ("TIMBFPR003"), or nullptr.
    static const CatalogueEntry* byForm(const QString& printForm);
};

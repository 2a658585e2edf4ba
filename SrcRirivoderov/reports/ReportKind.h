// The kinds of printable reports and maps: what a command or a menu filters the catalogue by.
#pragma once

enum class ReportKind
{
    ReferenceTable, // a reference table's report (rates, official codes, branches, legal norms)
    ManagementMap,  // a management map over the assets, printed from its form
    LegalMap,       // a legal map, printed from the work tables its builder fills
    Listing         // a listing of assets
};

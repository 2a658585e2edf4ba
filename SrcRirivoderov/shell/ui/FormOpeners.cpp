// The forms the main window's menu opens, by form name. A form is listed here once it exists.
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"

#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include "SrcRirivoderov/assets/ui/IMBP022.h"
#include "SrcRirivoderov/depreciation/ui/IMBP031.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP041.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP042.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP043.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP044.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP045.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP046.h"
#include "SrcRirivoderov/legalmaps/ui/IMBP047.h"
#include "SrcRirivoderov/listings/ui/IMBP023.h"
#include "SrcRirivoderov/maps/ui/IMBP032.h"
#include "SrcRirivoderov/maps/ui/IMBP033.h"
#include "SrcRirivoderov/maps/ui/IMBP034.h"
#include "SrcRirivoderov/maps/ui/IMBP035.h"
#include "SrcRirivoderov/shell/ui/GERP002.h"
#include "SrcRirivoderov/tables/ui/IMBP001.h"
#include "SrcRirivoderov/tables/ui/IMBP002.h"
#include "SrcRirivoderov/tables/ui/IMBP003.h"
#include "SrcRirivoderov/tables/ui/IMBP004.h"
#include "SrcRirivoderov/tables/ui/IMBP005.h"

namespace {

// A form shown modally over the main window, on the session and with the window's Dialogs.
template <class Form> FormOpener modal()
{
    // Each call builds the form on the stack with the whole context, the main window's Dialogs and
    // the menu window as parent, then runs it modally. It is destroyed when exec returns, so
    // nothing of it outlives the menu action.
    return [](TIMBFMENU& owner, AppContext& ctx) {
        Form form(ctx, owner.dialogs(), &owner);
        form.exec();
    };
}

} // namespace

// Builds the table fresh on each call, keyed by form class name. Every form wrapped by modal<>
// needs a constructor taking the context, the Dialogs and the menu window. A name absent here has
// no opener, and insert replaces any earlier opener under the same key.
QHash<QString, FormOpener> formOpeners()
{
    QHash<QString, FormOpener> forms;
    // TGERF002 goes through its own run(), which builds its environment from the context's Dialogs
    // rather than the menu window's.
    forms.insert(QStringLiteral("TGERF002"),
                 [](TIMBFMENU& owner, AppContext& ctx) { TGERF002::run(owner, ctx); });
    forms.insert(QStringLiteral("TIMBF001"), modal<TIMBF001>());
    forms.insert(QStringLiteral("TIMBF002"), modal<TIMBF002>());
    forms.insert(QStringLiteral("TIMBF003"), modal<TIMBF003>());
    forms.insert(QStringLiteral("TIMBF004"), modal<TIMBF004>());
    forms.insert(QStringLiteral("TIMBF005"), modal<TIMBF005>());
    forms.insert(QStringLiteral("TIMBF021"), modal<TIMBF021>());
    forms.insert(QStringLiteral("TIMBF022"), modal<TIMBF022>());
    forms.insert(QStringLiteral("TIMBF023"), modal<TIMBF023>());
    forms.insert(QStringLiteral("TIMBF031"), modal<TIMBF031>());
    forms.insert(QStringLiteral("TIMBF032"), modal<TIMBF032>());
    forms.insert(QStringLiteral("TIMBF033"), modal<TIMBF033>());
    forms.insert(QStringLiteral("TIMBF034"), modal<TIMBF034>());
    forms.insert(QStringLiteral("TIMBF035"), modal<TIMBF035>());
    forms.insert(QStringLiteral("TIMBF041"), modal<TIMBF041>());
    forms.insert(QStringLiteral("TIMBF042"), modal<TIMBF042>());
    forms.insert(QStringLiteral("TIMBF043"), modal<TIMBF043>());
    forms.insert(QStringLiteral("TIMBF044"), modal<TIMBF044>());
    forms.insert(QStringLiteral("TIMBF045"), modal<TIMBF045>());
    forms.insert(QStringLiteral("TIMBF046"), modal<TIMBF046>());
    forms.insert(QStringLiteral("TIMBF047"), modal<TIMBF047>());
    return forms;
}

// A legal map on the open session: builder and layout joined.
#include "SrcRirivoderov/legalmaps/LegalMapPrint.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"
#include "platform/data/Dialogs.h"

namespace LegalMapPrint {

Expected<FillResult> fill(const AppContext& ctx, LegalMap map, const QString& year,
                          const FillControl& control, const Modelo32Scope& scope)
{
    // The builder takes the accounts of the session's working year, while the year passed to build
    // is the map year; the two may differ.
    LegalMapBuilder builder(ctx.accounting(), ctx.session.userCode, ctx.session.workingYear);
    builder.setModelo32(scope, Modelo32Settings::read(ctx.config.path));
    // The pointer is captured by value, so the notifier does not hold ctx; when it is null, the
    // build's messages are dropped without a beep.
    Dialogs* dialogs = ctx.dialogs;
    builder.setNotify([dialogs](const QString& message) {
        if (dialogs) {
            dialogs->beep();
            dialogs->information(message);
        }
    });
    // A failed build passes on only its error; a successful one returns just the outcome's result.
    const Expected<LegalMapBuilder::Outcome> outcome = builder.build(map, year, control);
    if (!outcome)
        return unexpected(outcome.error());
    return outcome->result;
}

Expected<LaidOutReport> layOut(const AppContext& ctx, LegalMap map, const QString& year,
                               const Modelo32Scope& scope)
{
    // The layout's session overload reads the user's work tables, so fill for the same map and
    // year has to run first for the printout to reflect current data.
    return LegalMapLayouts::of(map).print(ctx, year, scope);
}

} // namespace LegalMapPrint

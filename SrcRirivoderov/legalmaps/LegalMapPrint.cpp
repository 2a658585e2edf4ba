// A legal map on the open session: builder and layout joined.
#include "SrcRirivoderov/legalmaps/LegalMapPrint.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "SrcRirivoderov/legalmaps/LegalMapLayout.h"
#include "platform/data/Dialogs.h"

namespace LegalMapPrint {

Expected<FillResult> fill(const AppContext& ctx, LegalMap map, const QString& year,
                          const FillControl& control)
{
    LegalMapBuilder builder(ctx.accounting(), ctx.session.userCode, ctx.session.workingYear);
    Dialogs* dialogs = ctx.dialogs;
    builder.setNotify([dialogs](const QString& message) {
        if (dialogs) {
            dialogs->beep();
            dialogs->information(message);
        }
    });
    const Expected<LegalMapBuilder::Outcome> outcome = builder.build(map, year, control);
    if (!outcome)
        return unexpected(outcome.error());
    return outcome->result;
}

Expected<LaidOutReport> layOut(const AppContext& ctx, LegalMap map, const QString& year)
{
    return LegalMapLayouts::of(map).print(ctx, year);
}

} // namespace LegalMapPrint

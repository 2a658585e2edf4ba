// The rates form: grid of IMBTAXAS, the code and the rate rounded to 2 decimals; Inserir proposes the next
// code.
#include "SrcRirivoderov/tables/ui/IMBP002.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/IMBPR002.h"
#include "SrcRirivoderov/tables/TableFieldChecks.h"

namespace {

// Code limits come from RateCodes, 1 to 999. proposeNextCode lets the table form fill in a code
// when inserting.
TableFormSetup ratesSetup(AppContext& ctx)
{
    const TableFieldChecks::CodeRange codes = TableFieldChecks::RateCodes;
    TableFormSetup s;
    s.title = QStringLiteral("Taxas de Amortização e Reavaliações");
    s.table.dataSet = &ctx.modules->tabelas.TAXAS;
    s.table.codeField = QStringLiteral("CODIGO");
    s.table.minCode = codes.min;
    s.table.maxCode = codes.max;
    s.table.proposeNextCode = true;
    s.codeCaption = QStringLiteral("Código : ");
    // column() adds no formatter for Text, so CODIGO shows the stored value as is, while TAXA is
    // formatted as an amount.
    s.gridColumns = {
        ReferenceTableForm::column(QStringLiteral("CODIGO"), QStringLiteral("Código"), FieldKind::Text),
        ReferenceTableForm::column(QStringLiteral("TAXA"), QStringLiteral("Taxa (%)"), FieldKind::Amount)};
    // TAXA is the only detail editor. The code is entered through the field captioned by
    // codeCaption.
    s.details = {{QStringLiteral("TAXA"), QStringLiteral("Taxa : "), QString(), FieldKind::Amount}};
    return s;
}

} // namespace

// The setup is built from ctx before the base constructor runs, and TIMBFPR002::print is handed
// over as the report builder.
TIMBF002::TIMBF002(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : ReferenceTableForm(ctx, dialogs, QStringLiteral("TIMBF002"), ratesSetup(ctx), &TIMBFPR002::print,
                         parent)
{
}

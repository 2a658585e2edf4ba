// The branches form: the code and the branch's name; Inserir proposes the next code.
#include "SrcRirivoderov/tables/ui/IMBP004.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/IMBPR004.h"
#include "SrcRirivoderov/tables/TableFieldChecks.h"

namespace {

// Codes run from 1 to 9999 (BranchCodes) and a next code is proposed on insert. The grid shows
// DESIGN under "Nome da Sucursal", while the detail editor captions it "Designação".
TableFormSetup branchesSetup(AppContext& ctx)
{
    const TableFieldChecks::CodeRange codes = TableFieldChecks::BranchCodes;
    TableFormSetup s;
    s.title = QStringLiteral("Sucursais");
    s.table.dataSet = &ctx.modules->tabelas.SUCURSAL;
    s.table.codeField = QStringLiteral("CODIGO");
    s.table.minCode = codes.min;
    s.table.maxCode = codes.max;
    s.table.proposeNextCode = true;
    s.codeCaption = QStringLiteral("Código : ");
    s.gridColumns = {
        ReferenceTableForm::column(QStringLiteral("CODIGO"), QStringLiteral("Código"), FieldKind::Text),
        ReferenceTableForm::column(QStringLiteral("DESIGN"), QStringLiteral("Nome da Sucursal"),
                                   FieldKind::Text)};
    // The branch name has no check, only a 30-character limit.
    DetailFieldSetup design{QStringLiteral("DESIGN"), QStringLiteral("Designação : ")};
    design.maxLength = 30;
    s.details = {design};
    return s;
}

} // namespace

// This passes the branches setup and TIMBFPR004::print as the report builder to the shared form.
TIMBF004::TIMBF004(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : ReferenceTableForm(ctx, dialogs, QStringLiteral("TIMBF004"), branchesSetup(ctx), &TIMBFPR004::print,
                         parent)
{
}

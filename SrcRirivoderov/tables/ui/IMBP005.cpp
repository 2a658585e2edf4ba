// The legal norms form: decree chosen from IMBDECLEI, coefficient and revaluation year; no code proposed.
#include "SrcRirivoderov/tables/ui/IMBP005.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/IMBPR005.h"
#include "SrcRirivoderov/tables/TableFieldChecks.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"

namespace {

// NormCodes spans the signed 16-bit range and is marked CodeLimits::ColumnOnly. No code is
// proposed.
TableFormSetup normsSetup(AppContext& ctx)
{
    using K = FieldKind;
    const TableFieldChecks::CodeRange codes = TableFieldChecks::NormCodes;
    TDTTABELAS& tables = ctx.modules->tabelas;
    TableFormSetup s;
    s.title = QStringLiteral("Normativos Legais");
    s.table.dataSet = &tables.NORMATIVOS;
    s.table.codeField = QStringLiteral("CODIGO");
    s.table.minCode = codes.min;
    s.table.maxCode = codes.max;
    s.table.proposeNextCode = false;
    s.table.codeLimits = CodeLimits::ColumnOnly;
    s.codeCaption = QStringLiteral("Código : ");
    const auto col = &ReferenceTableForm::column;
    s.gridColumns = {col(QStringLiteral("CODIGO"), QStringLiteral("Código"), K::Text),
                     col(QStringLiteral("DECLEI"), QStringLiteral("Dec.Lei Nº"), K::Text),
                     col(QStringLiteral("COEFIC"), QStringLiteral("Coeficiente"), K::Number),
                     col(QStringLiteral("ANOREAV"), QStringLiteral("Ano Reav."), K::Text)};
    // The decree uses the Text kind with the decreeLaw check, which refuses an empty value, and a
    // 12-character limit. Its choices come from IMBDECLEI's IDENTIFICACAO column.
    DetailFieldSetup decree{QStringLiteral("DECLEI"),
                            QStringLiteral("(Dec.Lei Nº)  : "),
                            QString(),
                            K::Text,
                            checkFrom(&TableFieldChecks::decreeLaw),
                            12};
    decree.choices = ChoiceSetup{&tables.IMBDECLEI, QStringLiteral("IDENTIFICACAO"), 12};
    // The lambda supplies the default QLocale() argument. A default argument is not part of a
    // function's type, so &TableFieldChecks::coefficient would take two parameters rather than one
    // text.
    DetailFieldSetup coefficient{
        QStringLiteral("COEFIC"), QStringLiteral("Coeficiente  : "), QString(), K::Number,
        checkFrom([](const QString& t) { return TableFieldChecks::coefficient(t); })};
    // The year is UpperText, limited to 4 characters, and checked by revaluationYear.
    DetailFieldSetup year{QStringLiteral("ANOREAV"),
                          QStringLiteral("Ano da Reavaliação  : "),
                          QString(),
                          K::UpperText,
                          checkFrom(&TableFieldChecks::revaluationYear),
                          4};
    s.details = {decree, coefficient, year};
    return s;
}

} // namespace

// This passes the norms setup and TIMBFPR005::print to the shared form, then recolours the grid
// header.
TIMBF005::TIMBF005(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : ReferenceTableForm(ctx, dialogs, QStringLiteral("TIMBF005"), normsSetup(ctx), &TIMBFPR005::print,
                         parent)
{
    // The grid's header says whether it has the focus.
    grid()->setHeaderColors({FormColors::focusedCaption(), QColor(Qt::black)},
                            {FormColors::gridFixedUnfocused(), FormColors::focusedCaption()});
}

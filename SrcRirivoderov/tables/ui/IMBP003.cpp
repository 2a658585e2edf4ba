// The official codes form: designation, the three text codes of the legal table (checked as texts) and two
// rates.
#include "SrcRirivoderov/tables/ui/IMBP003.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/IMBPR003.h"
#include "SrcRirivoderov/tables/TableFieldChecks.h"

namespace {

// This builds a detail field for a legal-table text code. The positional fields are field,
// caption, empty hint, UpperText kind, the wrapped check and the maximum length. The note is set
// separately because it is not part of that positional order.
DetailFieldSetup textCode(const QString& field, const QString& caption, const QString& note, int length,
                          std::optional<QString> (*check)(const QString&))
{
    DetailFieldSetup d{field, caption, QString(), FieldKind::UpperText, checkFrom(check), length};
    d.note = note;
    return d;
}

// Codes run from 1 to 99999 (OfficialCodes). No code is proposed, so the user types every code.
TableFormSetup officialCodesSetup(AppContext& ctx)
{
    using K = FieldKind;
    const TableFieldChecks::CodeRange codes = TableFieldChecks::OfficialCodes;
    TableFormSetup s;
    s.title = QStringLiteral("Códigos Oficiais");
    s.table.dataSet = &ctx.modules->tabelas.CODOFIC;
    s.table.codeField = QStringLiteral("CODIGO");
    s.table.minCode = codes.min;
    s.table.maxCode = codes.max;
    s.table.proposeNextCode = false;
    s.codeCaption = QStringLiteral("Código : ");
    // col points to the static column() so the list of grid columns stays short.
    const auto col = &ReferenceTableForm::column;
    // The codes and designation show raw as Text, while the two rates are formatted as amounts.
    s.gridColumns = {col(QStringLiteral("CODIGO"), QStringLiteral("Cód.Ofic."), K::Text),
                     col(QStringLiteral("DESIGN"), QStringLiteral("Designação"), K::Text),
                     col(QStringLiteral("CODTAB"), QStringLiteral("C.Tab"), K::Text),
                     col(QStringLiteral("CODDIV"), QStringLiteral("C.Div."), K::Text),
                     col(QStringLiteral("CODGRP"), QStringLiteral("C.Grupo"), K::Text),
                     col(QStringLiteral("TAXAATE90"), QStringLiteral("Taxa-1990"), K::Amount),
                     col(QStringLiteral("TAXAACTUAL"), QStringLiteral("Taxa Actual"), K::Amount)};
    // The designation has no check, only a 60-character limit.
    DetailFieldSetup design{QStringLiteral("DESIGN"), QStringLiteral("Designação : ")};
    design.maxLength = 60;
    // CODTAB allows 1 character, so only one-character texts fit. CODDIV and CODGRP allow 3, and
    // since they are compared as text, "10" still passes the division check. The two rates are
    // edited as plain numbers with no check.
    s.details = {
        design,
        textCode(QStringLiteral("CODTAB"), QStringLiteral("Cód.Tabela  : "), QStringLiteral("( 1...2)"), 1,
                 &TableFieldChecks::officialTable),
        textCode(QStringLiteral("CODDIV"), QStringLiteral("Cód.Divisão  : "), QStringLiteral("( 1...7)"), 3,
                 &TableFieldChecks::officialDivision),
        textCode(QStringLiteral("CODGRP"), QStringLiteral("Cód.Grupo  : "), QStringLiteral("( 1...9 )"), 3,
                 &TableFieldChecks::officialGroup),
        {QStringLiteral("TAXAATE90"), QStringLiteral("Taxa até 1990  : "), QString(), K::Number},
        {QStringLiteral("TAXAACTUAL"), QStringLiteral("Taxa actual  : "), QString(), K::Number},
    };
    return s;
}

} // namespace

// This passes the official-codes setup and TIMBFPR003::print as the report builder to the shared
// form.
TIMBF003::TIMBF003(AppContext& ctx, Dialogs* dialogs, QWidget* parent)
    : ReferenceTableForm(ctx, dialogs, QStringLiteral("TIMBF003"), officialCodesSetup(ctx),
                         &TIMBFPR003::print, parent)
{
}

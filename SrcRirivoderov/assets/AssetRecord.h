// The asset record's rules as its card applies them: field checks and messages, a new record's values, the
// proposed code, the official code's rates, the year of the first acquisition, deletion and the photo file.
#pragma once

#include "platform/base/Expected.h"

#include <QDate>
#include <QLocale>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// A check gives nothing when the text is accepted, else the refusal: its error() is the message the user is
// shown, empty for the checks that refuse with a beep only.
namespace AssetRecord {

// --- Messages ---
inline QString existingCodeMessage()
{
    return QStringLiteral("Registo já foi Aberto ... <ENTER>");
}
inline QString deleteConfirmation()
{
    return QStringLiteral("ELIMINAÇÃO !!! Confirma ?");
}
inline QString hasMovementsMessage()
{
    return QStringLiteral("Elimine 1º os Valores Aquisação ...");
}
inline QString missingParametersMessage()
{
    return QStringLiteral("Parâmetros Gerais Inexistentes ...");
}
inline QString invalidStartYearMessage()
{
    return QStringLiteral("Ano de Arranque Ruvovovided Inválido ...");
}
// The conversion error of a text that is not a date: "'31/02/2008' não é uma data válida".
QString notADateMessage(const QString& text);

// --- Opening ---
// IMBPARGER.ANOARRANQUE compared as text: below "1900" (empty included) refuses the card.
bool startYearValid(const QString& anoArranque);

// --- Field checks on leaving ---
// Descrição (DESIGN): "Designação Inválida ..." when empty.
Expected<void> design(const QString& text);
// Descr.Reduzida (SIGLA): "Siglaação Inválida ..." when empty.
Expected<void> sigla(const QString& text);
// Nº Unidades (NROUNI): empty or "0", refused without a message.
Expected<void> units(const QString& text);
// Tipo Imob. (TIPOIMOB): "C" or "I", else refused without a message.
Expected<void> assetKind(const QString& text);
// Estado (ESTADO): "N" or "U", else refused without a message.
Expected<void> condition(const QString& text);
// Alienado ?, Total.Reint. ?, Reavaliável? : "S" or "N", else refused without a message.
Expected<void> yesNo(const QString& text);
// por (VALORALIENA): empty or a number equal to 0 is "Valor de Alienação Inválido". A text that is not a
// number is the field's conversion error, raised before this check.
Expected<void> disposalValue(const QString& text, const QLocale& locale = QLocale());

// Taxa até 89, Taxa Actual, Quo.Mínima read from a file: a percentage from 0 to 100, else "Taxa Inválida
// ...".
Expected<void> rate(double percent);

// --- Conversions ---
// A whole-number field's code (Código, Cód.Oficial, Sucursal): empty gives nothing; a text that is not a
// whole number, or one outside what the integer column holds, is the conversion error.
Expected<std::optional<int>> code(const QString& text);
// A date typed as day/month/year with a four-digit year ("15/03/2008"); an empty text, or one with only the
// edit mask's separators and blanks, is no date (a null QDate). Anything else is the conversion error.
Expected<QDate> date(const QString& text);

// --- A new record ---
// The code Inserir proposes: the last code + 1, 1 on an empty table.
int proposedCode(std::optional<int> lastCode);
// The values a new record starts with (CODIGO and the columns the card fills in), in the order to set them.
QList<QPair<QString, QVariant>> newRecord(int codigo, const QDate& workingDate);

// --- Official code and rates ---
// An official code as the card reads it from IMBCODOFIC.
struct OfficialCode
{
    int codigo = 0;
    QString design;        // DESIGN
    double taxaAte90 = 0;  // TAXAATE90
    double taxaActual = 0; // TAXAACTUAL
};
// What a step writes into the record's rates: each member set is written, the others stay.
struct Rates
{
    std::optional<double> taxasAte89; // TAXASATE89
    std::optional<double> taxaActual; // TAXAACTUAL
    std::optional<int> vidaUtil;      // VIDAUTIL
};
// The useful life a rate gives: the integer part of 100 / rate (12.5 gives 8, 15 gives 6); nothing for a
// rate of 0 or below, which leaves VIDAUTIL as typed.
std::optional<int> usefulLife(double taxaActual);
// Leaving Cód.Oficial with the code found (or an empty or 0 code: nothing). While inserting the rates start
// at 0 and take the code's rates, and VIDAUTIL follows a positive rate; an existing record keeps its own.
Rates officialCodeLeft(bool inserting, const std::optional<OfficialCode>& found);
// Picking a code from its list copies its two rates, new record or not.
Rates officialCodePicked(const OfficialCode& picked);

// --- Reading the company database ---
// ANOAQUI from the date of the asset's earliest movement: its year as four digits, empty for no date.
QString acquisitionYearOf(const QDate& first);
// ANOAQUI: the year of the asset's earliest movement (IMBIMOBAQUIS.DATA) as four digits, empty without one.
Expected<QString> acquisitionYear(QSqlDatabase company, int codigo);
// Whether the asset may be deleted: refused with hasMovementsMessage() while it has movements.
Expected<void> deletionAllowed(QSqlDatabase company, int codigo);

} // namespace AssetRecord

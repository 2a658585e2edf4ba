// The checks of the reference-table forms' fields: code ranges, years, table codes, decree and coefficient.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Each check takes the field's text as the form holds it when the field is left and gives the message the
// user is shown, or nothing when the value is accepted. Years and the official codes' text codes are compared
// as texts, byte by byte, as the tables store them: "19A0" is a valid start year and "10" a valid division.
namespace TableFieldChecks {

// The codes a table accepts, both ends included.
struct CodeRange
{
    qint64 min;
    qint64 max;
    bool contains(qint64 code) const { return code >= min && code <= max; }
};

// IMBTAXAS, IMBCODOFIC, IMBSUCURSAL.
inline constexpr CodeRange RateCodes{1, 999};
inline constexpr CodeRange OfficialCodes{1, 99999};
inline constexpr CodeRange BranchCodes{1, 9999};
// IMBNORMATIVOS: no range of its own, only what its small integer column holds.
inline constexpr CodeRange NormCodes{-32768, 32767};

// IMBPARGER.ANOARRANQUE: below "1900" (an empty text included) is "Ano de Arranque Inválido ...".
std::optional<QString> startYear(const QString& text);

// IMBCODOFIC.CODTAB, CODDIV, CODGRP: below "1" (an empty text included) or above the last code, as texts.
std::optional<QString> officialTable(const QString& text);    // "1".."2": "Digite de 1 a 2"
std::optional<QString> officialDivision(const QString& text); // "1".."7": "Digite de 1 a 7"
std::optional<QString> officialGroup(const QString& text);    // "1".."6": "Digite de 1 a 6"

// IMBNORMATIVOS.DECLEI: an empty identification is "Identificação Inválida".
std::optional<QString> decreeLaw(const QString& text);
// IMBNORMATIVOS.COEFIC: empty, or a number equal to 0, is "Coeficiente Inválido". A text that is not a number
// in the locale's notation is the field's conversion error, raised before this check: it gives nothing here.
std::optional<QString> coefficient(const QString& text, const QLocale& locale = QLocale());
// IMBNORMATIVOS.ANOREAV: fewer than 4 characters, or below "1900" as text, is "Ano Inválido ... <ENTER)".
std::optional<QString> revaluationYear(const QString& text);

} // namespace TableFieldChecks

// The terms of the asset selection: one per column of IMBIMOBMAS the criteria compare, the one table from
// which the query, its bindings, the criteria echo, the field checks and the validation are made.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"

#include <QDate>
#include <QString>
#include <span>
#include <type_traits>
#include <variant>

struct SelectionTerm
{
    // A range: the column lies between the two criteria, both included. T is int, double (rates), QString
    // (texts, compared as text) or QDate.
    template <class T> struct Between
    {
        T SelectionCriteria::*from;
        T SelectionCriteria::*to;
    };
    // A one-letter flag: the column equals the letter, unless it is "A" (any).
    struct FlagEquals
    {
        QString SelectionCriteria::*letter;
        const char* letters; // the two letters it takes besides "A"
    };
    using Comparison =
        std::variant<Between<int>, Between<double>, Between<QString>, Between<QDate>, FlagEquals>;

    const char* column;    // of IMBIMOBMAS
    Comparison comparison; // and the criteria it compares the column with
    // ":WImbNro" names a range's ":WImbNro1" and ":WImbNro2"; a flag's is the name itself.
    const char* placeholder;
    SelectionField from, to; // the dialog's fields (a flag's two are its one field)
    const char* caption;     // the dialog's caption
    const char* echoCaption; // the caption in a report header's criteria echo
    int echoLine;            // the line of that echo
};

namespace SelectionTerms {

// Every term, in the fields' tab order.
std::span<const SelectionTerm> all();
// The term of a field.
const SelectionTerm& of(SelectionField field);
// The caption of a field, as the dialog shows it.
QString caption(SelectionField field);

// A range whose start lies after its end: numbers and dates by value, texts as text (case counts).
template <class T> bool reversed(const SelectionCriteria& c, const SelectionTerm::Between<T>& range)
{
    if constexpr (std::is_same_v<T, QString>)
        return QString::compare(c.*range.from, c.*range.to, Qt::CaseSensitive) > 0;
    else
        return c.*range.from > c.*range.to;
}

// Whether a flag takes value: one of its two letters or "A".
bool takes(const SelectionTerm::FlagEquals& flag, const QString& value);

} // namespace SelectionTerms

// The checks made when a criteria field of a selection dialog is left: the value stored, the beep, the
// message, where the focus goes and whether the selection runs again. A form binds them to its fields.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"

#include <QDate>
#include <QString>
#include <optional>

// What leaving a field does.
struct SelectionFieldCheck
{
    bool accepted = true; // the value was stored
    bool beep = false;
    QString message;                     // the error display's text, when there is one
    std::optional<SelectionField> focus; // the field that gets the focus back
    bool runQuery = false;
    QString text; // the field's text as it should now read (flags upper case)
};

namespace SelectionFields {

// Leaving field with text in the dialog of variant: stores the value into criteria (numbers, dates, rates,
// texts, flags) and checks it against its range's other end. A value that does not convert leaves criteria
// as they were.
SelectionFieldCheck leave(SelectionField field, const QString& text, SelectionCriteria& criteria,
                          SelectionVariant variant);

// Parses a date typed in the form dd/mm/yyyy (or ISO); null when it is not a date.
QDate parseDate(const QString& text);

} // namespace SelectionFields

// What a form does with a field's text when the field is left: its kind, its check and the outcome.
#pragma once

#include "platform/base/Expected.h"

#include <QString>
#include <functional>
#include <optional>

// How a field's text is read.
enum class FieldKind
{
    Text,
    Number,      // any number; text that is not one is a conversion error
    WholeNumber, // an integer; text that is not one is a conversion error
    Amount,      // a number rounded to 2 decimals when the field is left
    Flag,        // one letter, upper-cased as typed
    UpperText    // a text of any length, upper-cased as typed
};

// A field's check: the field's text (after conversion and rounding) gives nothing or the message the user
// is shown. The core owns such checks as plain functions (text, context) -> message; a form binds the
// context: [&ctx](const QString& t) { return checkRate(t, ctx); }.
using FieldCheck = std::function<Expected<void>(const QString& text)>;

// The same check from a function that gives the message or nothing.
inline FieldCheck checkFrom(std::function<std::optional<QString>(const QString& text)> messageOrNothing)
{
    return [f = std::move(messageOrNothing)](const QString& text) -> Expected<void> {
        if (std::optional<QString> message = f(text))
            return unexpected(*message);
        return {};
    };
}

// Where the focus goes after a field's own leave step.
enum class LeaveStep
{
    Proceed, // the focus goes where the user moved it
    Stay,    // the focus goes back into the field that was left
    Moved    // the step moved the focus itself (to the grid, for example)
};

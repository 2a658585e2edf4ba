// How a field or a number set by a callback is turned into printed text.
#pragma once

enum class ValueFormat
{
    Plain,    // as the value stands; dates in the short date format
    Currency, // the locale's currency format
    Number,   // fixed decimals with the locale's separators, no symbol
    General,  // shortest form of a number with the locale's decimal point
    Integer,  // whole number without separators
    Date,     // short date
    DateTime  // short date and time
};

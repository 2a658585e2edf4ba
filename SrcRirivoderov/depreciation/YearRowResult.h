// What computing the yearly row of one year did for one asset.
#pragma once

#include <QString>

struct YearRowResult
{
    enum class Status
    {
        InvalidYear, // the year before is below 1900: message, beep, nothing written
        ZeroValue,   // the gross value of the year is 0: nothing written
        Computed     // computed; the row was inserted when the year is not before the working year
    };
    Status status = Status::Computed;
    QString message; // "Ano Inválido 1899" for InvalidYear
    bool rowInserted = false;
};

// Writes what a data grid shows to a spreadsheet (.xlsx): three headings, a title row, one row per record.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>

class DataSet;

// Layout of the sheet, from the top:
//   rows 1-3  the three headings in column A, left-aligned;
//   row 4     the column titles, bold, centred, shaded solid grey;
//   then      one row per row of the data set, in its order, the columns in the order given;
//   last      an empty shaded row closing the table.
// Every cell is centred vertically; integer and decimal columns are right-aligned; the page is fitted to one
// page wide. No widgets: the command line and tests call it as the grid does.
class GridExport
{
public:
    // How a column's values go into cells.
    enum class Kind
    {
        Text,    // as text
        Integer, // as numbers
        Decimal, // as numbers shown with two decimals (float and currency fields)
        Date     // as dates (date and date-time fields; ISO text is read as a date)
    };

    struct Column
    {
        QString field;       // field of the data set
        QString title;       // the title row's caption
        double widthInW = 0; // the grid column's width in widths of the letter "W" in the grid's font
        Kind kind = Kind::Text;
    };

    using Headings = std::array<QString, 3>;

    // The kind of a schema column's values: integers, float and currency as numbers, dates as dates; the rest
    // (text and bit fields) as text.
    static Kind kindOf(ColumnType type);
    // The kind of a field by the first value it holds that is not NULL (integers, floating numbers, dates),
    // text when it holds none of those: for fields that no table definition describes.
    static Kind kindFromValues(const DataSet& data, const QString& field);
    // The sheet's column width for a grid column: two characters per "W", rounded (halves to even), at
    // most 100.
    static double sheetWidth(double widthInW);

    // Writes the sheet to path, whole or not at all: an earlier file at path stays as it was when the write
    // fails. Fails with the message for the user when a column names a field the data set lacks or the file
    // cannot be written.
    static Expected<void> toXlsx(const DataSet& data, const QList<Column>& columns, const Headings& headings,
                                 const QString& path);
    // The same sheet from rows held elsewhere: value(row, column) gives the value of one cell, the columns'
    // fields are not used.
    static Expected<void> toXlsx(int rowCount, const std::function<QVariant(int row, int column)>& value,
                                 const QList<Column>& columns, const Headings& headings, const QString& path);
};

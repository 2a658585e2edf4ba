// Sheets, rows and typed cells as the spreadsheet readers give them, their limits, and a row-by-row visitor.
#pragma once

#include "platform/base/Expected.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// One cell as the file holds it. Text cells keep the file's own text (a CSV cell is always text: the reader
// does not guess numbers or dates); numbers and dates are typed only where the file types them (XLSX and ODS
// numeric cells; cells whose style or value type is a date).
struct SheetCell
{
    enum class Kind
    {
        Empty,
        Text,
        Number,
        Date,
        Boolean
    };
    Kind kind = Kind::Empty;
    QString text;      // Text: the text; other kinds: the value as the file wrote it (for messages)
    double number = 0; // Number and Boolean (1/0)
    QDate date;        // Date

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
};

struct SheetRow
{
    int line = 0; // the row's number in the file (1-based: the spreadsheet's row number, the CSV's line)
    QList<SheetCell> cells; // from column A; trailing empty cells may be left out
};

struct Sheet
{
    QString name;         // the sheet's name (a CSV file: its base name)
    QList<SheetRow> rows; // rows that hold at least one cell, in file order
};

// Bounds every reader keeps, so that a hostile or broken file ends in a message, not in exhausted memory.
struct SheetLimits
{
    qint64 maxFileBytes = 512LL * 1024 * 1024;      // the file on disk
    qint64 maxUnpackedBytes = 1024LL * 1024 * 1024; // all zip entries read, once unpacked
    qint64 maxCellChars = 32767;                    // one cell's text (a spreadsheet program's own limit)
    qint64 maxRows = 1'100'000;                     // rows in one sheet
    int maxColumns = 16384;                         // columns in one row
    // Cells kept in memory over the whole file (empty cells between filled ones count): a few repeated or
    // short cells in a small file must not become billions of cells.
    qint64 maxCells = 20'000'000;
};

// What a reader gives its caller as it reads, instead of holding the whole file: each sheet's start, then the
// sheet's rows that hold at least one cell, in file order. A row is the reader's and lives only during the
// call. A failure returned by either stops the reading, and the reading returns it.
struct SheetVisitor
{
    std::function<Expected<void>(const QString& name)> sheet;
    std::function<Expected<void>(const SheetRow& row)> row;
};

// Reads back the first sheet of an .xlsx file for tests: cell values and styles, column widths, page setup.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

struct XlsxStyle
{
    QString numberFormat; // the format code; "General" for the built-in default
    bool bold = false;
    QString fill;       // the solid fill's colour as "RRGGBB", empty when not filled solid
    QString horizontal; // "left", "center", "right" or empty
    QString vertical;   // "center" or empty
};

struct XlsxCell
{
    bool isNumber = false; // a number (dates are numbers with a date format); false for text
    bool blank = false;    // a cell with a style and no value
    double number = 0;
    QString text;
    XlsxStyle style;
};

struct XlsxSheet
{
    // Cells by reference ("A1"); only cells the file holds.
    QHash<QString, XlsxCell> cells;
    // Column widths as stored, by column number from 1.
    QHash<int, double> widths;
    // The style of whole columns, by column number from 1.
    QHash<int, XlsxStyle> columnStyles;
    bool fitToPage = false;
    int fitToWidth = 1;  // as the file says; 1 when it says nothing
    int fitToHeight = 1; // as the file says; 1 when it says nothing (0: as many pages as it takes)
    int lastRow = 0;     // the highest row number that holds a cell

    std::optional<XlsxCell> cell(const QString& ref) const
    {
        const auto it = cells.find(ref);
        return it == cells.end() ? std::nullopt : std::optional<XlsxCell>(*it);
    }
};

// The first worksheet of path; nullopt when the file is not an .xlsx that unzip and the reader understand.
std::optional<XlsxSheet> readXlsxSheet(const QString& path);

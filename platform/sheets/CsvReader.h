// Reads a delimited text file (CSV) into one sheet of text cells: separator and encoding found from the text.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QByteArray>
#include <QString>

// Fields are separated by ';', ',' or a tab: whichever occurs most, outside quotes, on the first line that is
// not blank (';' on a tie, as Portuguese spreadsheet programs write it). Quoting is RFC 4180's: a field that
// starts with '"' runs to the next lone '"', may hold separators and line breaks, and writes '"' as '""'.
// Line breaks are CR LF, LF or CR; inside a cell they become LF. Every cell is text as the file has it (no
// number or date guessing); rows with nothing but blanks are left out; a row's line is the line where it
// starts.
class CsvReader
{
public:
    // fileLabel names the file in messages; the sheet is called sheetName.
    static Expected<Sheet> read(const QByteArray& bytes, const QString& fileLabel, const QString& sheetName,
                                const SheetLimits& limits = {});
    // The same reading of text already decoded, row by row: the visitor is given the sheet, then each row.
    static Expected<void> readRows(const QString& text, const QString& fileLabel, const QString& sheetName,
                                   const SheetLimits& limits, const SheetVisitor& visitor);

    // The file's text: UTF-8 when it starts with UTF-8's byte order mark or is valid UTF-8, UTF-16 when it
    // starts with UTF-16's mark, Windows-1252 otherwise (what Portuguese Windows programs write).
    static QString decode(const QByteArray& bytes);
    // Whether the bytes look like text rather than a binary file: no NUL bytes (UTF-16 with its mark aside)
    // and hardly any other control characters.
    static bool looksLikeText(const QByteArray& bytes);
    // The separator of the text's first line that is not blank.
    static QChar separator(const QString& text);
};

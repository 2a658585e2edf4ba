// The Portuguese messages the spreadsheet readers give when a file is refused, in one place.
#pragma once

#include <QString>

// Each names the file (its name without folders) or the sheet and cell the message is about.
namespace SheetMessages {

QString cannotOpen(const QString& file);
QString tooLarge(const QString& file, qint64 maxBytes);
QString empty(const QString& file);
QString notXlsx(const QString& file);
QString notOds(const QString& file);
QString notSpreadsheetZip(const QString& file);
QString oldExcel(const QString& file);
QString notText(const QString& file);
QString damaged(const QString& file);
QString missingPart(const QString& file, const QString& part);
QString badXml(const QString& file, const QString& part, qint64 line);
QString doctype(const QString& file, const QString& part);
QString unpackedTooLarge(const QString& file, qint64 maxBytes);
QString openQuote(const QString& file, int line);
QString formula(const QString& sheet, const QString& cell, const QString& formula);
QString cellTooLong(const QString& sheet, const QString& cell, qint64 maxChars);
QString tooManyRows(const QString& sheet, qint64 maxRows);
QString tooManyColumns(const QString& sheet, int line, int maxColumns);
QString tooManyCells(const QString& file, qint64 maxCells);

// A cell's reference as a spreadsheet shows it: column letters and row number ("C5"); column from 0.
QString cellName(int column, int line);

} // namespace SheetMessages

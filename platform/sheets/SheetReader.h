// Reads a spreadsheet file of any kind the programs accept (.xlsx, .ods, CSV text) into sheets of typed
// cells.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QList>
#include <QString>

// The kind is decided by the content, not the extension alone: a zip archive holding xl/workbook.xml is
// read as .xlsx; one whose mimetype is OpenDocument's spreadsheet (or that holds content.xml) as .ods; any
// other zip, and a file named .xlsx, .ods or .zip that is not a zip, is refused; text of any extension is
// read as CSV; other binary files are refused. Fails with the message for the user (naming the file, or the
// sheet and cell) when the file cannot be read, is empty, breaks a limit, or holds a formula.
Expected<QList<Sheet>> readSheets(const QString& path, const SheetLimits& limits = {});

// The same reading, row by row: the visitor is given each sheet and row as they are read, and only the row
// being read is held (with an .xlsx workbook's shared strings). Fails as readSheets does, or with the
// visitor's own failure; a file without a single row is refused as empty after its last sheet.
Expected<void> readSheetRows(const QString& path, const SheetVisitor& visitor,
                             const SheetLimits& limits = {});

// Reads an OpenDocument spreadsheet (.ods) into its sheets, without unfolding repeated empty rows and cells.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

class ZipPackage;

class OdsReader
{
public:
    // The document's tables in order, row by row: each one's name, then its rows (a repeated row once per
    // repetition); zip is open.
    static Expected<void> readRows(ZipPackage& zip, const SheetLimits& limits, const SheetVisitor& visitor);
};

// Reads an Excel workbook (.xlsx) into its sheets: shared and inline strings, numbers, booleans and dates.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

class ZipPackage;

class XlsxReader
{
public:
    // The workbook's worksheets in the workbook's order, row by row: each one's name, then its rows, as they
    // unpack; zip is open and holds xl/workbook.xml.
    static Expected<void> readRows(ZipPackage& zip, const SheetLimits& limits, const SheetVisitor& visitor);
};

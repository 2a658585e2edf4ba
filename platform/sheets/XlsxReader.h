// Reads an Excel workbook (.xlsx) into its sheets: shared and inline strings, numbers, booleans and dates.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QList>

class ZipPackage;

class XlsxReader
{
public:
    // The workbook's sheets in the workbook's order; zip is open and holds xl/workbook.xml.
    static Expected<QList<Sheet>> read(ZipPackage& zip, const SheetLimits& limits);
};

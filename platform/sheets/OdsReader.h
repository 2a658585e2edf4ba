// Reads an OpenDocument spreadsheet (.ods) into its sheets, without unfolding repeated empty rows and cells.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QList>

class ZipPackage;

class OdsReader
{
public:
    // The document's tables in order; zip is open.
    static Expected<QList<Sheet>> read(ZipPackage& zip, const SheetLimits& limits);
};

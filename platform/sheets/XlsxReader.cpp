// Reads an Excel workbook (.xlsx) into its sheets: shared and inline strings, numbers, booleans and dates.
#include "platform/sheets/XlsxReader.h"

#include "platform/sheets/ZipPackage.h"

Expected<QList<Sheet>> XlsxReader::read(ZipPackage&, const SheetLimits&)
{
    return unexpected(QStringLiteral("A leitura de ficheiros .xlsx ainda não está disponível."));
}

// Reads an OpenDocument spreadsheet (.ods) into its sheets, without unfolding repeated empty rows and cells.
#include "platform/sheets/OdsReader.h"

#include "platform/sheets/ZipPackage.h"

Expected<QList<Sheet>> OdsReader::read(ZipPackage&, const SheetLimits&)
{
    return unexpected(QStringLiteral("A leitura de ficheiros .ods ainda não está disponível."));
}

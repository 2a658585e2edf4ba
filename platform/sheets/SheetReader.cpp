// Reads a spreadsheet file of any kind the programs accept (.xlsx, .ods, CSV text) into sheets of typed
// cells.
#include "platform/sheets/SheetReader.h"

#include "platform/sheets/CsvReader.h"
#include "platform/sheets/OdsReader.h"
#include "platform/sheets/SheetMessages.h"
#include "platform/sheets/XlsxReader.h"
#include "platform/sheets/ZipPackage.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Compared with the zip's mimetype entry after trimming, so surrounding whitespace or a trailing
// newline still matches.
const QString odsMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");

// The message for a file that is not what its extension promises.
QString notWhatItsNameSays(const QString& label, const QString& suffix)
{
    // The suffix arrives already lower-cased, so "Data.XLSX" matches too. The empty result means
    // the extension promises no format, and each caller then falls back to its own message.
    if (suffix == u"xlsx" || suffix == u"xlsm")
        return SheetMessages::notXlsx(label);
    if (suffix == u"ods")
        return SheetMessages::notOds(label);
    if (suffix == u"zip")
        return SheetMessages::notSpreadsheetZip(label);
    return {};
}

Expected<void> readZip(const QString& path, const QString& label, const QString& suffix,
                       const SheetLimits& limits, const SheetVisitor& visitor)
{
    ZipPackage zip(path, label, limits);
    // If the archive cannot be opened, the message for the format its extension promises replaces
    // the zip's own error. Otherwise that error is returned as is.
    if (auto opened = zip.open(); !opened) {
        const QString named = notWhatItsNameSays(label, suffix);
        return unexpected(named.isEmpty() ? opened.error() : named);
    }
    // Tested first, so a package holding the workbook part is read as .xlsx even if it also has a
    // mimetype or content.xml.
    if (zip.contains(QStringLiteral("xl/workbook.xml")))
        return XlsxReader::readRows(zip, limits, visitor);
    bool ods = false;
    if (zip.contains(QStringLiteral("mimetype"))) {
        const auto mimetype = zip.read(QStringLiteral("mimetype"));
        // A mimetype entry that exists but cannot be read ends the reading here, without trying
        // content.xml.
        if (!mimetype)
            return unexpected(mimetype.error());
        ods = QString::fromUtf8(*mimetype).trimmed() == odsMimeType;
    }
    // content.xml alone is enough, so a package whose mimetype is missing or different is still
    // read as ODS.
    if (ods || zip.contains(QStringLiteral("content.xml")))
        return OdsReader::readRows(zip, limits, visitor);
    const QString named = notWhatItsNameSays(label, suffix);
    return unexpected(named.isEmpty() ? SheetMessages::notSpreadsheetZip(label) : named);
}

} // namespace

Expected<void> readSheetRows(const QString& path, const SheetVisitor& visitor, const SheetLimits& limits)
{
    const QFileInfo info(path);
    const QString label = info.fileName();
    const QString suffix = info.suffix().toLower();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(SheetMessages::cannotOpen(label));
    if (file.size() > limits.maxFileBytes)
        return unexpected(SheetMessages::tooLarge(label, limits.maxFileBytes));
    if (file.size() == 0)
        return unexpected(SheetMessages::empty(label));

    // Rows counted on their way to the visitor: a file without any is refused as empty.
    qint64 rows = 0;
    // Forwards the sheet callback unchanged and counts every row before passing it on. A caller
    // with no row callback still has a file without rows refused as empty.
    const SheetVisitor counted{visitor.sheet, [&](const SheetRow& row) -> Expected<void> {
                                   ++rows;
                                   return visitor.row ? visitor.row(row) : Expected<void>{};
                               }};
    // peek does not advance the file, so the readAll below still gets the whole file from its
    // first byte.
    const QByteArray head = file.peek(8);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        // The file is closed before the archive is opened by path.
        file.close();
        if (auto read = readZip(path, label, suffix, limits, counted); !read)
            return read;
        if (rows == 0)
            return unexpected(SheetMessages::empty(label));
        return {};
    }
    // Reached only by files that are not zips, so a file named .xlsx, .ods or .zip without a zip
    // signature is refused here, before any text test.
    if (const QString named = notWhatItsNameSays(label, suffix); !named.isEmpty())
        return unexpected(named);
    // This signature gets its own message, checked only after extensions that promise a zip format
    // have been dealt with.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return unexpected(SheetMessages::oldExcel(label));

    QString text;
    {
        const QByteArray bytes = file.readAll();
        // A short read is reported as a file that cannot be opened.
        if (bytes.size() != file.size())
            return unexpected(SheetMessages::cannotOpen(label));
        if (!CsvReader::looksLikeText(bytes))
            return unexpected(SheetMessages::notText(label));
        text = CsvReader::decode(bytes);
    }
    // The CSV's single sheet takes the name without the last extension, so "a.b.csv" gives "a.b".
    if (auto read = CsvReader::readRows(text, label, info.completeBaseName(), limits, counted); !read)
        return read;
    if (rows == 0)
        return unexpected(SheetMessages::empty(label));
    return {};
}

Expected<QList<Sheet>> readSheets(const QString& path, const SheetLimits& limits)
{
    QList<Sheet> sheets;
    const SheetVisitor keep{[&](const QString& name) -> Expected<void> {
                                sheets.append(Sheet{name, {}});
                                return {};
                            },
                            [&](const SheetRow& row) -> Expected<void> {
                                // Each row is copied, because the visitor's row belongs to the
                                // reader. sheets.last() relies on the visitor contract that a
                                // sheet's start comes before its rows.
                                sheets.last().rows.append(row);
                                return {};
                            }};
    if (auto read = readSheetRows(path, keep, limits); !read)
        return unexpected(read.error());
    return sheets;
}

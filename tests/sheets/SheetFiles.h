// Files for the spreadsheet readers' tests: raw bytes, and zip archives written with QuaZip.
#pragma once

#include "platform/sheets/Sheet.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <utility>

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct ZipEntry
{
    QString name;
    QByteArray bytes;
};

// A zip archive of the entries, deflated.
inline bool writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry& e : entries) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name)))
            return false;
        if (out.write(e.bytes) != e.bytes.size())
            return false;
        out.close();
        if (out.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// The text of each cell of each row, for comparing a sheet with what a test wrote.
inline QList<QStringList> cellTexts(const Sheet& sheet)
{
    QList<QStringList> rows;
    for (const SheetRow& row : sheet.rows) {
        QStringList texts;
        for (const SheetCell& cell : row.cells)
            texts << cell.text;
        rows << texts;
    }
    return rows;
}

inline QList<int> lines(const Sheet& sheet)
{
    QList<int> result;
    for (const SheetRow& row : sheet.rows)
        result << row.line;
    return result;
}

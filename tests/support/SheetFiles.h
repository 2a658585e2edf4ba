// Spreadsheet files for tests: raw bytes, zip archives deflated with zlib, and a sheet's typed cells written
// as a .csv, .xlsx or .ods file.
#pragma once

#include "platform/sheets/Sheet.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <utility>
#include <zlib.h>

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Text lines as a user's program writes them (UTF-8, CR LF after each); the path, or empty when it cannot be
// written.
inline QString writeTextLines(const QString& path, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return writeBytes(path, text) ? path : QString();
}

// Rows of texts as a CSV file with semicolons between the cells.
inline QString writeCsvFile(const QString& path, const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join(QLatin1Char(';'));
    return writeTextLines(path, lines);
}

struct ZipEntry
{
    QString name;
    QByteArray bytes;
};

// A zip archive of the entries, each deflated.
inline bool writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    const auto le16 = [](QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto le32 = [&](QByteArray& out, quint32 v) {
        le16(out, quint16(v & 0xFFFF));
        le16(out, quint16(v >> 16));
    };
    QByteArray archive;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        z_stream z{};
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        QByteArray packed(qsizetype(deflateBound(&z, uLong(e.bytes.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.bytes.constData()));
        z.avail_in = uInt(e.bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        const int status = deflate(&z, Z_FINISH);
        packed.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        if (status != Z_STREAM_END)
            return false;
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.constData()), uInt(e.bytes.size())));
        const QByteArray name = e.name.toUtf8();
        const auto offset = quint32(archive.size());
        const auto common = [&](QByteArray& out) {
            le16(out, 20);      // version needed
            le16(out, 1 << 11); // names in UTF-8
            le16(out, 8);       // deflated
            le32(out, 0);       // time and date
            le32(out, crc);
            le32(out, quint32(packed.size()));
            le32(out, quint32(e.bytes.size()));
            le16(out, quint16(name.size()));
            le16(out, 0); // extra field
        };
        archive.append("PK\x03\x04");
        common(archive);
        archive.append(name).append(packed);
        directory.append("PK\x01\x02");
        le16(directory, 20); // made by
        common(directory);
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 0); // internal attributes
        le32(directory, 0); // external attributes
        le32(directory, offset);
        directory.append(name);
    }
    const auto directoryOffset = quint32(archive.size());
    archive.append(directory);
    archive.append("PK\x05\x06");
    le16(archive, 0);
    le16(archive, 0);
    le16(archive, quint16(entries.size()));
    le16(archive, quint16(entries.size()));
    le32(archive, quint32(directory.size()));
    le32(archive, directoryOffset);
    le16(archive, 0);
    return writeBytes(path, archive);
}

// The sheet's rows written as the file's extension says: .csv (';' between cells, each cell's text, dates as
// dd/mm/yyyy), .xlsx (through libxlsxwriter: numbers, dates with a date format, booleans and strings) or
// .ods (cells of their value type). Each row goes to the line its SheetRow says; false when it cannot be
// written.
bool writeSheetFile(const QString& path, const Sheet& sheet);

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

// A cell as one short text: its kind's letter and its value ("T:Mesa", "N:2.5", "D:2024-02-29", "B:1", "E").
inline QString describe(const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return QStringLiteral("E");
    case SheetCell::Kind::Text:
        return QStringLiteral("T:") + cell.text;
    case SheetCell::Kind::Number:
        return QStringLiteral("N:") + QString::number(cell.number, 'g', 15);
    case SheetCell::Kind::Date:
        return QStringLiteral("D:") + cell.date.toString(Qt::ISODate);
    case SheetCell::Kind::Boolean:
        return QStringLiteral("B:") + QString::number(cell.number);
    }
    return {};
}

inline QList<QStringList> described(const Sheet& sheet)
{
    QList<QStringList> rows;
    for (const SheetRow& row : sheet.rows) {
        QStringList cells;
        for (const SheetCell& cell : row.cells)
            cells << describe(cell);
        rows << cells;
    }
    return rows;
}

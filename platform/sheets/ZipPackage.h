// A zip archive read entry by entry within the readers' limits: the bytes unpacked are counted as they come.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <memory>

class ZipEntryDevice;

// Reads stored and deflated entries with zlib. Not QuaZip: QuaZip exports minizip's function names with a
// changed file interface, and in a process that also holds libxlsxwriter (which writes through the system's
// minizip) one library's calls land in the other's functions and crash.
class ZipPackage
{
public:
    // fileLabel names the file in messages.
    ZipPackage(const QString& path, const QString& fileLabel, const SheetLimits& limits);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Opens the archive and reads its directory; fails with the "damaged" message when it cannot.
    Expected<void> open();
    bool contains(const QString& entry) const;
    // The whole entry (for small parts: the mimetype, relationships); counts against the unpacked limit.
    Expected<QByteArray> read(const QString& entry);

    // One entry read as XML, as it unpacks: a document type declaration ends the reading, as does passing the
    // unpacked limit or damaged data. Call next() until it returns false, then result() says why it stopped
    // (success at the document's end). One part at a time.
    class XmlPart
    {
    public:
        ~XmlPart();
        QXmlStreamReader xml;
        // Reads the next token; false at the end or on any failure.
        bool next();
        // Stops the reading with a message of the reader's own (a formula, a limit); returns false.
        bool fail(QString message);
        Expected<void> result() const;

    private:
        friend class ZipPackage;
        XmlPart() = default;
        std::unique_ptr<ZipEntryDevice> m_device;
        QString m_file;
        QString m_part;
        QString m_failure;
        qint64 m_unpackedLimit = 0;
    };
    // Fails with the "missing part" message when the entry is not there.
    Expected<std::unique_ptr<XmlPart>> openXml(const QString& entry);

    const QString& fileLabel() const { return m_label; }

    // An entry as the archive's directory describes it.
    struct Entry
    {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 packedSize = 0;
        qint64 size = 0;
        qint64 headerOffset = 0;
    };

private:
    Expected<std::unique_ptr<ZipEntryDevice>> openEntry(const QString& entry);

    QFile m_file;
    QString m_label;
    SheetLimits m_limits;
    QHash<QString, Entry> m_entries;
    qint64 m_unpacked = 0; // bytes unpacked so far, over every entry read
};

// A zip archive read entry by entry within the readers' limits: the bytes unpacked are counted as they come.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>

class QuaZip;
class ZipEntryDevice;

class ZipPackage
{
public:
    // fileLabel names the file in messages.
    ZipPackage(const QString& path, const QString& fileLabel, const SheetLimits& limits);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Opens the archive; fails with the "damaged" message when its directory cannot be read.
    Expected<void> open();
    bool contains(const QString& entry) const;
    // The whole entry (for small parts: the mimetype, relationships); counts against the unpacked limit.
    Expected<QByteArray> read(const QString& entry);

    // One entry read as XML, as it unpacks: a document type declaration ends the reading, as does passing the
    // unpacked limit or damaged data. Call next() until it returns false, then failure() says why it stopped
    // (empty at the document's end). One part at a time.
    class XmlPart
    {
    public:
        ~XmlPart();
        QXmlStreamReader xml;
        // Reads the next token; false at the end or on any failure.
        bool next();
        // Stops the reading with a message of the reader's own (a formula, a limit).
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

private:
    Expected<std::unique_ptr<ZipEntryDevice>> openEntry(const QString& entry);

    QString m_path;
    QString m_label;
    SheetLimits m_limits;
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_entries;
    qint64 m_unpacked = 0; // bytes unpacked so far, over every entry read
};

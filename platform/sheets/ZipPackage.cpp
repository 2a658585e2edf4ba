// A zip archive read entry by entry within the readers' limits: the bytes unpacked are counted as they come.
#include "platform/sheets/ZipPackage.h"

#include "platform/sheets/SheetMessages.h"

#include <QIODevice>
#include <quazip.h>
#include <quazipfile.h>

// An entry being unpacked, as a sequential device: each chunk read adds to the archive's count, and the
// reading fails once the count passes the limit, whatever sizes the archive declares.
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(QuaZip* zip, qint64* unpacked, qint64 limit)
        : m_file(zip), m_unpacked(unpacked), m_limit(limit)
    {
    }
    ~ZipEntryDevice() override { m_file.close(); }

    bool start()
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        return QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    bool damaged() const { return m_damaged; }
    // After the whole entry was read: whether its checksum matched.
    bool finishCleanly()
    {
        m_file.close();
        if (m_file.getZipError() != UNZ_OK)
            m_damaged = true;
        return !m_damaged;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_overLimit || m_damaged)
            return -1;
        const qint64 n = m_file.read(data, maxSize);
        if (n < 0) {
            m_damaged = true;
            return -1;
        }
        if (n == 0 && !m_file.atEnd()) {
            m_damaged = true;
            return -1;
        }
        *m_unpacked += n;
        if (*m_unpacked > m_limit) {
            m_overLimit = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile m_file;
    qint64* m_unpacked;
    qint64 m_limit;
    bool m_overLimit = false;
    bool m_damaged = false;
};

ZipPackage::ZipPackage(const QString& path, const QString& fileLabel, const SheetLimits& limits)
    : m_path(path), m_label(fileLabel), m_limits(limits)
{
}

ZipPackage::~ZipPackage() = default;

Expected<void> ZipPackage::open()
{
    m_zip = std::make_unique<QuaZip>(m_path);
    if (!m_zip->open(QuaZip::mdUnzip))
        return unexpected(SheetMessages::damaged(m_label));
    m_entries = m_zip->getFileNameList();
    if (m_zip->getZipError() != UNZ_OK)
        return unexpected(SheetMessages::damaged(m_label));
    return {};
}

bool ZipPackage::contains(const QString& entry) const
{
    return m_entries.contains(entry);
}

Expected<std::unique_ptr<ZipEntryDevice>> ZipPackage::openEntry(const QString& entry)
{
    if (!contains(entry) || !m_zip->setCurrentFile(entry, QuaZip::csSensitive))
        return unexpected(SheetMessages::missingPart(m_label, entry));
    auto device = std::make_unique<ZipEntryDevice>(m_zip.get(), &m_unpacked, m_limits.maxUnpackedBytes);
    if (!device->start())
        return unexpected(SheetMessages::damaged(m_label));
    return device;
}

Expected<QByteArray> ZipPackage::read(const QString& entry)
{
    auto device = openEntry(entry);
    if (!device)
        return unexpected(device.error());
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        const qint64 n = (*device)->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    if ((*device)->overLimit())
        return unexpected(SheetMessages::unpackedTooLarge(m_label, m_limits.maxUnpackedBytes));
    if (!(*device)->finishCleanly())
        return unexpected(SheetMessages::damaged(m_label));
    return bytes;
}

Expected<std::unique_ptr<ZipPackage::XmlPart>> ZipPackage::openXml(const QString& entry)
{
    auto device = openEntry(entry);
    if (!device)
        return unexpected(device.error());
    std::unique_ptr<XmlPart> part(new XmlPart);
    part->m_device = std::move(*device);
    part->m_file = m_label;
    part->m_part = entry;
    part->xml.setDevice(part->m_device.get());
    part->m_unpackedLimit = m_limits.maxUnpackedBytes;
    return part;
}

ZipPackage::XmlPart::~XmlPart() = default;

bool ZipPackage::XmlPart::next()
{
    if (!m_failure.isEmpty())
        return false;
    const QXmlStreamReader::TokenType token = xml.readNext();
    // A document type declaration is refused as soon as it is seen, so nothing it declares (entities that
    // expand to gigabytes, external files) is ever used.
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
        return fail(SheetMessages::doctype(m_file, m_part));
    if (token == QXmlStreamReader::Invalid) {
        if (m_device->overLimit())
            return fail(SheetMessages::unpackedTooLarge(m_file, m_unpackedLimit));
        if (m_device->damaged())
            return fail(SheetMessages::damaged(m_file));
        return fail(SheetMessages::badXml(m_file, m_part, xml.lineNumber()));
    }
    if (token == QXmlStreamReader::EndDocument) {
        if (!m_device->finishCleanly())
            return fail(SheetMessages::damaged(m_file));
        return false;
    }
    return true;
}

bool ZipPackage::XmlPart::fail(QString message)
{
    if (m_failure.isEmpty())
        m_failure = std::move(message);
    return false;
}

Expected<void> ZipPackage::XmlPart::result() const
{
    if (!m_failure.isEmpty())
        return unexpected(m_failure);
    return {};
}

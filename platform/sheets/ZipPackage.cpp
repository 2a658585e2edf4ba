// A zip archive read entry by entry within the readers' limits: the bytes unpacked are counted as they come.
#include "platform/sheets/ZipPackage.h"

#include "platform/sheets/SheetMessages.h"

#include <QIODevice>
#include <zlib.h>

namespace {

// Reads a little-endian 16-bit value from any byte position, as zip headers store it; for example
// the bytes 0x34 0x12 give 0x1234. The cast to unsigned char keeps bytes of 0x80 and above from
// being sign-extended.
quint16 u16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | (b[1] << 8));
}

// Reads a little-endian 32-bit value the same way: the first byte is the lowest.
quint32 u32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

// These are the fixed parts of the zip end record, central directory record and local header. Each
// one is followed by variable-length fields whose lengths sit inside the fixed part.
constexpr qint64 endRecordSize = 22;
constexpr qint64 directoryRecordSize = 46;
constexpr qint64 localHeaderSize = 30;

} // namespace

// An entry being unpacked, as a sequential device: each chunk unpacked adds to the archive's count and the
// reading fails once the count passes the limit, whatever size the archive declares. At the end the data's
// checksum and size must match the directory's.
class ZipEntryDevice : public QIODevice
{
public:
    // unpacked points at the package's running total, which is shared by every entry opened from
    // it. The limit therefore bounds the whole archive, not each entry alone.
    ZipEntryDevice(QFile* file, const ZipPackage::Entry& entry, qint64* unpacked, qint64 limit)
        : m_file(file), m_entry(entry), m_unpacked(unpacked), m_limit(limit)
    {
    }
    // inflateEnd is called only when inflateInit2 succeeded in start(), so a stored entry or a
    // failed start frees nothing.
    ~ZipEntryDevice() override
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }

    // Finds the entry's data behind its local header; false when the archive is damaged there.
    bool start()
    {
        // Encrypted entries (flag bit 0) and methods other than stored and deflated cannot be read.
        if ((m_entry.flags & 1) || (m_entry.method != 0 && m_entry.method != 8))
            return false;
        // headerOffset comes from the directory; the local header found there must carry its own
        // signature before anything in it is believed.
        if (!m_file->seek(m_entry.headerOffset))
            return false;
        const QByteArray header = m_file->read(localHeaderSize);
        if (header.size() != localHeaderSize || !header.startsWith("PK\x03\x04"))
            return false;
        // The data starts after the local header's own name and extra fields (offsets 26 and 28),
        // and these may differ in length from the directory's. For example, a header at 100 with a
        // 10-byte name and 4 extra bytes puts the data at 144.
        m_next = m_entry.headerOffset + localHeaderSize + u16(header.constData() + 26) +
                 u16(header.constData() + 28);
        m_packedLeft = m_entry.packedSize;
        // The packed bytes must lie wholly inside the file, so later reads never run past its end.
        if (m_next + m_packedLeft > m_file->size())
            return false;
        if (m_entry.method == 8) {
            m_stream = {};
            // Negative window bits make zlib read raw deflate data, with no zlib header or
            // trailer, as zip entries hold it.
            if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
                return false;
            // The flag is set only after a successful init, so the destructor frees the stream
            // only when it exists.
            m_inflating = true;
        }
        // This is zlib's starting CRC value; readData extends it over every byte it hands out.
        m_crc = crc32(0, nullptr, 0);
        // The device opens last, once the positions and the inflater are ready; readers call
        // readData only on an open device.
        return QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    bool damaged() const { return m_damaged; }
    bool finished() const { return m_finished; }

protected:
    // A failure is sticky: once over the limit or damaged, every later call returns -1, while a
    // finished entry returns 0 as its end. The checksum and size are checked only on the call
    // whose chunk finishes the entry.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_overLimit || m_damaged)
            return -1;
        if (m_finished || maxSize <= 0)
            return 0;
        const qint64 n = m_entry.method == 0 ? readStored(data, maxSize) : readDeflated(data, maxSize);
        if (n < 0) {
            m_damaged = true;
            return -1;
        }
        // The CRC and both counts cover exactly the bytes handed to the caller.
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        m_size += n;
        *m_unpacked += n;
        // The chunk is counted before the test, so the chunk that crosses the limit is refused.
        // For example, with a limit of 100, 90 unpacked and a chunk of 20, the total becomes 110
        // and the read fails.
        if (*m_unpacked > m_limit) {
            m_overLimit = true;
            return -1;
        }
        // This runs only on the final chunk: an entry whose data is intact but differs from the
        // directory's CRC or size still counts as damaged.
        if (m_finished && (m_crc != m_entry.crc || m_size != m_entry.size)) {
            m_damaged = true;
            return -1;
        }
        return n;
    }
    // The device is read-only; any write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Loads up to 64 KiB of packed bytes into m_input for zlib. It seeks to m_next each time, so
    // any position other reads left on the shared QFile does not matter.
    bool fillInput()
    {
        const qint64 want = std::min<qint64>(m_packedLeft, m_input.size());
        if (!m_file->seek(m_next) || m_file->read(m_input.data(), want) != want)
            return false;
        m_next += want;
        m_packedLeft -= want;
        m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
        m_stream.avail_in = uInt(want);
        return true;
    }

    // Stored data is copied straight out, at most 1 MiB per call and never past the entry's packed
    // bytes. The entry finishes when no packed bytes are left.
    qint64 readStored(char* data, qint64 maxSize)
    {
        const qint64 want = std::min<qint64>(m_packedLeft, std::min<qint64>(maxSize, 1 << 20));
        if (!m_file->seek(m_next) || m_file->read(data, want) != want)
            return -1;
        m_next += want;
        m_packedLeft -= want;
        m_finished = m_packedLeft == 0;
        return want;
    }

    // Inflates until some bytes come out or the stream ends; -1 when the data is damaged or cut short.
    qint64 readDeflated(char* data, qint64 maxSize)
    {
        // Output is capped at 1 MiB per call so that it fits zlib's unsigned int counter.
        m_stream.next_out = reinterpret_cast<Bytef*>(data);
        m_stream.avail_out = uInt(std::min<qint64>(maxSize, 1 << 20));
        const uInt room = m_stream.avail_out;
        // The loop runs until some output appears or the stream ends, so a round that only
        // consumes input, such as block headers, never makes a call return 0 in the middle of the
        // data.
        while (m_stream.avail_out == room) {
            if (m_stream.avail_in == 0) {
                // When the input is used up and every packed byte is read but the stream has not
                // ended, the data is cut short.
                if (m_packedLeft == 0)
                    return -1;
                if (!fillInput())
                    return -1;
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                m_finished = true;
                break;
            }
            // Z_BUF_ERROR only means no progress was possible this round; the loop refills the
            // input and tries again.
            if (status != Z_OK && status != Z_BUF_ERROR)
                return -1;
        }
        // The bytes produced are the room offered minus the room left.
        return room - m_stream.avail_out;
    }

    QFile* m_file;
    ZipPackage::Entry m_entry;
    qint64* m_unpacked;
    qint64 m_limit;
    z_stream m_stream{};
    bool m_inflating = false;
    // This is the packed-input buffer that fillInput fills for deflated entries.
    QByteArray m_input = QByteArray(64 * 1024, Qt::Uninitialized);
    qint64 m_next = 0;       // the file position of the entry's next packed byte
    qint64 m_packedLeft = 0; // packed bytes not read yet
    qint64 m_size = 0;       // bytes unpacked from this entry
    uLong m_crc = 0;
    bool m_finished = false;
    bool m_overLimit = false;
    bool m_damaged = false;
};

// The constructor touches nothing on disk; open() must succeed before contains, read or openXml
// are of use.
ZipPackage::ZipPackage(const QString& path, const QString& fileLabel, const SheetLimits& limits)
    : m_file(path), m_label(fileLabel), m_limits(limits)
{
}

ZipPackage::~ZipPackage() = default;

// open() finds the end record, loads the whole central directory in one read, then parses its
// records into m_entries by name.
Expected<void> ZipPackage::open()
{
    const auto damaged = [this] { return unexpected(SheetMessages::damaged(m_label)); };
    if (!m_file.open(QIODevice::ReadOnly))
        return unexpected(SheetMessages::cannotOpen(m_label));
    // The end record is in the last 22 bytes, or before them when the archive has a comment.
    const qint64 size = m_file.size();
    // The window is the end record plus the largest comment, whose length is a 16-bit field. A
    // 1000-byte file is searched whole; a 1 MB file is searched in its last 65557 bytes.
    const qint64 tail = std::min<qint64>(size, endRecordSize + 0xFFFF);
    if (tail < endRecordSize || !m_file.seek(size - tail))
        return damaged();
    const QByteArray end = m_file.read(tail);
    // The search starts 22 bytes before the end, so the record found has all its fixed bytes.
    // Searching backwards takes the signature nearest the end.
    const qsizetype at = end.lastIndexOf("PK\x05\x06", end.size() - endRecordSize);
    if (end.size() != tail || at < 0)
        return damaged();
    const char* record = end.constData() + at;
    // In the end record, offset 10 holds the total entry count, 12 the directory's size and 16 its
    // file offset.
    const quint16 count = u16(record + 10);
    const qint64 directorySize = u32(record + 12);
    const qint64 directoryOffset = u32(record + 16);
    // The directory must lie inside the file before it is read into memory.
    if (directoryOffset + directorySize > size || !m_file.seek(directoryOffset))
        return damaged();
    const QByteArray directory = m_file.read(directorySize);
    if (directory.size() != directorySize)
        return damaged();
    qint64 pos = 0;
    // Records have variable length, so each one is bounds-checked before its fields are read. The
    // loop trusts the end record's count only as far as the directory's bytes go.
    for (int i = 0; i < count; ++i) {
        if (pos + directoryRecordSize > directory.size())
            return damaged();
        const char* r = directory.constData() + pos;
        // Each directory record must begin with its signature; anything else means the count or
        // the offsets are wrong.
        if (u32(r) != 0x02014b50)
            return damaged();
        Entry e;
        e.flags = u16(r + 8);
        e.method = u16(r + 10);
        e.crc = u32(r + 16);
        e.packedSize = u32(r + 20);
        e.size = u32(r + 24);
        e.headerOffset = u32(r + 42);
        const qint64 nameLength = u16(r + 28);
        // A record is 46 fixed bytes plus its name, extra field and comment (lengths at offsets
        // 28, 30 and 32). For example, a 10-byte name with no extras gives 56.
        const qint64 recordLength = directoryRecordSize + nameLength + u16(r + 30) + u16(r + 32);
        if (pos + recordLength > directory.size())
            return damaged();
        // ZIP64 sizes (over 4 GB) are far past any limit; their marker is refused as damage.
        if (e.packedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.headerOffset == 0xFFFFFFFF)
            return damaged();
        // Names are taken as UTF-8. A repeated name replaces the earlier record in the hash, so
        // the later record wins.
        m_entries.insert(QString::fromUtf8(r + directoryRecordSize, nameLength), e);
        pos += recordLength;
    }
    return {};
}

bool ZipPackage::contains(const QString& entry) const
{
    return m_entries.contains(entry);
}

// The device shares this package's QFile and its unpacked counter; start() fails when the entry is
// encrypted, uses another method, or its local header is bad.
Expected<std::unique_ptr<ZipEntryDevice>> ZipPackage::openEntry(const QString& entry)
{
    const auto found = m_entries.constFind(entry);
    if (found == m_entries.cend())
        return unexpected(SheetMessages::missingPart(m_label, entry));
    auto device = std::make_unique<ZipEntryDevice>(&m_file, *found, &m_unpacked, m_limits.maxUnpackedBytes);
    if (!device->start())
        return unexpected(SheetMessages::damaged(m_label));
    return device;
}

// Reads the entry in 16 KiB chunks until read gives 0 (the end) or -1 (a failure). The device's
// flags then say which case it was.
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
    // The limit is checked before damage, so an entry stopped for size reports the size message.
    if ((*device)->overLimit())
        return unexpected(SheetMessages::unpackedTooLarge(m_label, m_limits.maxUnpackedBytes));
    // The entry must have reached its end with its CRC and size confirmed; a loop that stopped
    // early does not count as success.
    if ((*device)->damaged() || !(*device)->finished())
        return unexpected(SheetMessages::damaged(m_label));
    return bytes;
}

// The part owns its device, and the XML reader pulls bytes from it as they unpack, so the whole
// entry is never held at once.
Expected<std::unique_ptr<ZipPackage::XmlPart>> ZipPackage::openXml(const QString& entry)
{
    auto device = openEntry(entry);
    if (!device)
        return unexpected(device.error());
    std::unique_ptr<XmlPart> part(new XmlPart);
    part->m_device = std::move(*device);
    part->m_file = m_label;
    part->m_part = entry;
    part->m_unpackedLimit = m_limits.maxUnpackedBytes;
    part->xml.setDevice(part->m_device.get());
    return part;
}

ZipPackage::XmlPart::~XmlPart() = default;

// A failure recorded earlier, by the device or by fail(), stops every later call.
bool ZipPackage::XmlPart::next()
{
    if (!m_failure.isEmpty())
        return false;
    const QXmlStreamReader::TokenType token = xml.readNext();
    // A document type declaration is refused as soon as it is seen, so nothing it declares (entities that
    // expand to gigabytes, external files) is ever used.
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
        return fail(SheetMessages::doctype(m_file, m_part));
    // The device's -1 reaches the XML reader only as a broken document, so the device's flags are
    // looked at first to give the real cause.
    if (token == QXmlStreamReader::Invalid) {
        if (m_device->overLimit())
            return fail(SheetMessages::unpackedTooLarge(m_file, m_unpackedLimit));
        if (m_device->damaged())
            return fail(SheetMessages::damaged(m_file));
        return fail(SheetMessages::badXml(m_file, m_part, xml.lineNumber()));
    }
    // The document's end returns false with no failure recorded, which makes result() succeed.
    return token != QXmlStreamReader::EndDocument;
}

// Only the first message is kept, so a later failure cannot hide the reason the reading stopped.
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

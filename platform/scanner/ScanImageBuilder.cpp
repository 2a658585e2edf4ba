// Turns the frames a scanner sends into one 8-bit image.
#include "platform/scanner/ScanImageBuilder.h"

#include <QtEndian>

namespace {

QString unavailable(const QString& why)
{
    // Every error this builder returns carries this prefix.
    return QStringLiteral("Scanner indisponível: %1").arg(why);
}

// Sample index of one line, scaled to 8 bits. inverted: a 1-bit sample of 1 is the minimum intensity.
inline uchar sample(const uchar* line, int index, int depth, bool inverted)
{
    // Depth 1 packs 8 samples per byte, most significant bit first; e.g. index 10 reads bit 5 of
    // byte 1.
    switch (depth) {
    case 1: {
        const bool set = (line[index / 8] >> (7 - index % 8)) & 1;
        // With inverted set, a set bit gives 0 and a clear one gives 255.
        return set != inverted ? 255 : 0;
    }
    case 16:
        // Depth 16 keeps the high byte of a 16-bit sample read in host byte order: 0x1234 gives
        // 0x12.
        return uchar(qFromUnaligned<quint16>(line + 2 * index) >> 8);
    default:
        // Depth 8 is used as is; inverted matters only at depth 1.
        return line[index];
    }
}

} // namespace

Expected<void> ScanImageBuilder::addFrame(const FrameLayout& layout, const QByteArray& data)
{
    if (layout.depth != 1 && layout.depth != 8 && layout.depth != 16)
        return unexpected(unavailable(
            QStringLiteral("imagens de %1 bits por amostra não são suportadas").arg(layout.depth)));
    const int samplesPerPixel = layout.frame == Frame::Rgb ? 3 : 1;
    // A 100-pixel RGB line at depth 8 needs 2400 bits, so bytesPerLine must be at least 300; a
    // positive pixel count also makes bytesPerLine at least 1 for the division below.
    const qint64 bitsNeeded = qint64(layout.pixelsPerLine) * samplesPerPixel * layout.depth;
    if (layout.pixelsPerLine <= 0 || qint64(layout.bytesPerLine) * 8 < bitsNeeded)
        return unexpected(unavailable(QStringLiteral("o scanner indicou um formato de imagem inválido")));

    // A partial trailing line is dropped; a negative layout.lines sets no limit.
    int lines = int(data.size() / layout.bytesPerLine);
    if (layout.lines >= 0)
        lines = qMin(lines, layout.lines);
    if (lines <= 0)
        return unexpected(unavailable(QStringLiteral("o scanner não enviou nenhuma imagem")));

    const bool separate = layout.frame != Frame::Gray && layout.frame != Frame::Rgb;
    // Once an image exists, only another separate colour frame of the same size may follow; a Gray
    // or Rgb frame after any frame is refused.
    if (!m_image.isNull()) {
        const bool sameScan = separate && m_image.format() == QImage::Format_RGB888 &&
                              m_image.width() == layout.pixelsPerLine && m_image.height() == lines;
        if (!sameScan)
            return unexpected(unavailable(QStringLiteral("o scanner enviou partes de imagem incompatíveis")));
    }

    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int width = layout.pixelsPerLine;
    switch (layout.frame) {
    case Frame::Gray: {
        m_image = QImage(width, lines, QImage::Format_Grayscale8);
        for (int y = 0; y < lines; ++y) {
            const uchar* line = bytes + qint64(y) * layout.bytesPerLine;
            uchar* out = m_image.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = sample(line, x, layout.depth, true);
        }
        // A gray or combined colour frame is complete on its own, so all three channel bits are
        // set.
        m_channels = 7;
        break;
    }
    case Frame::Rgb: {
        m_image = QImage(width, lines, QImage::Format_RGB888);
        for (int y = 0; y < lines; ++y) {
            const uchar* line = bytes + qint64(y) * layout.bytesPerLine;
            uchar* out = m_image.scanLine(y);
            // Samples are interleaved R, G, B, so sample i of the line is byte i of the row.
            for (int i = 0; i < 3 * width; ++i)
                out[i] = sample(line, i, layout.depth, false);
        }
        m_channels = 7;
        break;
    }
    case Frame::Red:
    case Frame::Green:
    case Frame::Blue: {
        if (m_image.isNull()) {
            m_image = QImage(width, lines, QImage::Format_RGB888);
            // Channels not yet sent stay black.
            m_image.fill(Qt::black);
        }
        const int channel = layout.frame == Frame::Red ? 0 : layout.frame == Frame::Green ? 1 : 2;
        for (int y = 0; y < lines; ++y) {
            const uchar* line = bytes + qint64(y) * layout.bytesPerLine;
            // Each separate frame writes every third byte, starting at its channel offset; a
            // repeated channel overwrites the earlier one.
            uchar* out = m_image.scanLine(y) + channel;
            for (int x = 0; x < width; ++x)
                out[3 * x] = sample(line, x, layout.depth, false);
        }
        // Bits 0, 1 and 2 stand for red, green and blue; the value is 7 once all three have
        // arrived.
        m_channels |= 1 << channel;
        break;
    }
    }
    return {};
}

Expected<QImage> ScanImageBuilder::image() const
{
    if (m_image.isNull())
        return unexpected(unavailable(QStringLiteral("o scanner não enviou nenhuma imagem")));
    if (m_channels != 7)
        return unexpected(unavailable(QStringLiteral("o scanner não enviou todas as cores da imagem")));
    return m_image;
}

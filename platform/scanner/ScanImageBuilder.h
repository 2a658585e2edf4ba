// Turns the frames a scanner sends (grey or colour, 1, 8 or 16 bits per sample) into one 8-bit image.
#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QImage>

// Contract:
// - A scan is either one grey frame, one interleaved RGB frame, or one frame per colour channel (three-pass
//   scanners, in any order). Lines may carry padding beyond their pixels (bytesPerLine).
// - 16-bit samples are in the machine's byte order and keep their high byte. A 1-bit grey sample of 1 is
//   black; a 1-bit colour sample of 1 is the channel at full intensity.
// - lines < 0 means the scanner did not know the height beforehand: the height is what was received. A
//   scan that ends early keeps its complete lines.
// - Every refusal is a message "Scanner indisponível: ..." for the user.
class ScanImageBuilder
{
public:
    enum class Frame
    {
        Gray,
        Rgb,
        Red,
        Green,
        Blue
    };

    struct FrameLayout
    {
        Frame frame = Frame::Gray;
        int depth = 8;
        int pixelsPerLine = 0;
        int bytesPerLine = 0;
        int lines = -1;
    };

    // Adds one frame of the scan with all its bytes.
    Expected<void> addFrame(const FrameLayout& layout, const QByteArray& data);
    // The image of the frames added so far; fails when there is none or the colour channels are incomplete.
    Expected<QImage> image() const;

private:
    QImage m_image;
    int m_channels = 0; // bits 0, 1, 2: red, green and blue received
};

// Scanner layer: frames to images (small hand-made frames) and scans from SANE's test backend.
#include "platform/scanner/Scanner.h"
#include "platform/scanner/ScanImageBuilder.h"
#include "tests/support/PrintQt.h"
#include "tests/support/SaneTestBackend.h"

#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using Frame = ScanImageBuilder::Frame;

// Each value is narrowed to one char, so tests can write frame data as binary or hex literals such
// as 0b10100000 or 0xEE and get exactly one raw byte for each.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The pixels of an image as "RRGGBB" texts, row by row.
QStringList pixels(const QImage& image)
{
    QStringList out;
    // Pixels are listed row by row, left to right, so a 2x2 image gives top-left, top-right,
    // bottom-left, bottom-right. The alpha byte is masked off and the hex is zero-padded, so
    // 0xFF0A0B0C becomes "0a0b0c".
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out << QString::number(image.pixel(x, y) & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0'));
    return out;
}

// Empty when both images have the same size and colours, else the first difference.
std::string difference(const QImage& a, const QImage& b)
{
    // Sizes are checked first so that the pixel loop below never reads past the edge of the
    // smaller image.
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2 against %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height())
            .toStdString();
    // The comparison includes alpha, but the message shows only the colour. Only the first
    // differing pixel in row order is reported.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1,%2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .toStdString();
    // The empty string is what the tests compare against to mean the images match.
    return {};
}

// Feeds one frame to a fresh builder and returns its image. The checks are non-fatal, and gtest
// evaluates the text after << only when a check fails, so error() is read only from a failed
// result. A failure leaves an empty QImage, which makes the caller's own comparisons fail.
QImage build(const ScanImageBuilder::FrameLayout& layout, const QByteArray& data)
{
    ScanImageBuilder b;
    Expected<void> added = b.addFrame(layout, data);
    EXPECT_TRUE(added.has_value()) << added.error().toStdString();
    Expected<QImage> image = b.image();
    EXPECT_TRUE(image.has_value()) << image.error().toStdString();
    return image.value_or(QImage());
}

// The layouts read as format, depth, pixels per line, bytes per line and lines. For example,
// {Gray, 1, 3, 2, 2} is three 1-bit pixels in two-byte lines, two lines long.
TEST(ScanImageBuilder, DecodesEachDepthAndSkipsLinePadding)
{
    // Grey, 1 bit: a set bit is black; 3 pixels in one byte, then one byte of padding per line.
    QImage mono = build({Frame::Gray, 1, 3, 2, 2}, bytes({0b10100000, 0xEE, 0b01000000, 0xEE}));
    // The first line's bits 101 give black, white, black, and the second line's 010 give white,
    // black, white. Each 0xEE is padding and never appears as a pixel.
    EXPECT_EQ(pixels(mono), QStringList({"000000", "ffffff", "000000", "ffffff", "000000", "ffffff"}));

    // Grey, 16 bits in the machine's order: the high byte is kept.
    QByteArray wide(6, '\0');
    // The samples are stored in host order, so the case holds on either byte order. 0x12FF gives
    // 12, 0xFF00 gives ff and 0x0080 gives 00, which shows that the low byte is dropped, not
    // rounded.
    qToUnaligned<quint16>(0x12FF, wide.data());
    qToUnaligned<quint16>(0xFF00, wide.data() + 2);
    qToUnaligned<quint16>(0x0080, wide.data() + 4);
    // Three 2-byte samples fill the 6-byte line exactly, so this line has no padding.
    QImage deep = build({Frame::Gray, 16, 3, 6, 1}, wide);
    EXPECT_EQ(pixels(deep), QStringList({"121212", "ffffff", "000000"}));

    // Colour, 8 bits, 2 pixels and 2 bytes of padding per line.
    QImage rgb = build({Frame::Rgb, 8, 2, 8, 2}, bytes({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    // Bytes 1 to 6 make the first line and bytes 7 to 12 the second; the two zero bytes after each
    // are skipped.
    EXPECT_EQ(pixels(rgb), QStringList({"010203", "040506", "070809", "0a0b0c"}));

    // Colour, 1 bit per sample: a set bit is the channel at full intensity (red, then white).
    QImage rgb1 = build({Frame::Rgb, 1, 2, 1, 1}, bytes({0b10011100}));
    // The bits split as 100, 111 and two unused bits. The first pixel has only red set, and the
    // second has all three channels set.
    EXPECT_EQ(pixels(rgb1), QStringList({"ff0000", "ffffff"}));
}

TEST(ScanImageBuilder, HeightComesFromTheDataWhenUnknownOrShort)
{
    // Unknown height (a hand scanner): every complete line received; the half line at the end is dropped.
    QImage unknown = build({Frame::Gray, 8, 2, 2, -1}, bytes({1, 2, 3, 4, 5}));
    // Five bytes at two per line make two full lines, and the fifth byte is left out.
    EXPECT_EQ(unknown.size(), QSize(2, 2));
    // A scan that ends before the announced height keeps what came.
    QImage shortScan = build({Frame::Gray, 8, 2, 2, 10}, bytes({1, 2, 3, 4}));
    EXPECT_EQ(shortScan.size(), QSize(2, 2));
    // More data than announced: the announced height.
    QImage longScan = build({Frame::Gray, 8, 2, 2, 1}, bytes({1, 2, 3, 4}));
    // Bytes 3 and 4 would form a second line but are ignored. Each grey value is repeated in red,
    // green and blue.
    EXPECT_EQ(pixels(longScan), QStringList({"010101", "020202"}));
}

TEST(ScanImageBuilder, ThreePassFramesInAnyOrderMakeTheSameImage)
{
    // This is two pixels, (10,20,30) and (40,50,60). The single-channel frames below carry the
    // same samples split by colour.
    const QByteArray interleaved = bytes({10, 20, 30, 40, 50, 60});
    const QImage oneFrame = build({Frame::Rgb, 8, 2, 6, 1}, interleaved);

    ScanImageBuilder b;
    ASSERT_TRUE(b.addFrame({Frame::Blue, 8, 2, 2, 1}, bytes({30, 60})).has_value());
    // The blue frame itself was accepted; only the image built from it is refused.
    EXPECT_FALSE(b.image().has_value()) << "an image of only some colours is not done";
    ASSERT_TRUE(b.addFrame({Frame::Red, 8, 2, 2, 1}, bytes({10, 40})).has_value());
    ASSERT_TRUE(b.addFrame({Frame::Green, 8, 2, 2, 1}, bytes({20, 50})).has_value());
    Expected<QImage> threePass = b.image();
    ASSERT_TRUE(threePass.has_value()) << threePass.error().toStdString();
    // The frames arrived blue, red, green, yet each must land in the same channel as in the
    // interleaved frame.
    EXPECT_EQ(pixels(*threePass), pixels(oneFrame));
}

TEST(ScanImageBuilder, RefusesWhatItCannotShow)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<ScanImageBuilder::FrameLayout, QByteArray>> frames;
        const char* message;
    };
    // Only addFrame is called, so every case must be refused there. Rgb at 8 bits needs 6 bytes
    // for 2 pixels, so a 5-byte line is too short. A 4-byte line with only 2 bytes sent gives no
    // complete line.
    const std::vector<Case> cases = {
        {"4 bits per sample",
         {{{Frame::Gray, 4, 2, 1, 1}, bytes({0})}},
         "Scanner indisponível: imagens de 4 bits por amostra não são suportadas"},
        {"lines shorter than their pixels",
         {{{Frame::Rgb, 8, 2, 5, 1}, bytes({0, 0, 0, 0, 0})}},
         "Scanner indisponível: o scanner indicou um formato de imagem inválido"},
        {"no pixels per line",
         {{{Frame::Gray, 8, 0, 0, 1}, QByteArray()}},
         "Scanner indisponível: o scanner indicou um formato de imagem inválido"},
        {"no complete line",
         {{{Frame::Gray, 8, 4, 4, 1}, bytes({1, 2})}},
         "Scanner indisponível: o scanner não enviou nenhuma imagem"},
        {"channels of different sizes",
         {{{Frame::Red, 8, 2, 2, 1}, bytes({1, 2})}, {{Frame::Green, 8, 3, 3, 1}, bytes({1, 2, 3})}},
         "Scanner indisponível: o scanner enviou partes de imagem incompatíveis"},
        {"a second grey frame",
         {{{Frame::Gray, 8, 1, 1, 1}, bytes({1})}, {{Frame::Gray, 8, 1, 1, 1}, bytes({1})}},
         "Scanner indisponível: o scanner enviou partes de imagem incompatíveis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanImageBuilder b;
        QString message;
        for (const auto& [layout, data] : c.frames) {
            Expected<void> added = b.addFrame(layout, data);
            // The loop stops at the first refusal so that no more frames go to a builder that
            // already refused. A case in which every frame is accepted leaves the message empty
            // and fails the comparison.
            if (!added) {
                message = added.error();
                break;
            }
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

// --- Scans from SANE's test backend ---

class ScannerTest : public ::testing::Test
{
protected:
    // The order matters. The backend is configured before devices are listed, and the listing
    // confirms that the test backend loaded. Only after that are the devices reset and the chosen
    // source cleared.
    void SetUp() override
    {
        const QString failure = sanetest::configure();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        Expected<QList<ScannerDevice>> list = Scanner::devices();
        ASSERT_TRUE(list.has_value()) << list.error().toStdString();
        QStringList names;
        for (const ScannerDevice& d : *list)
            names << d.name;
        ASSERT_TRUE(names.contains(sanetest::Device))
            << "SANE's test backend did not load (is libsane-test installed in SANE's backend folder?); "
               "devices found: "
            << names.join(QLatin1Char(',')).toStdString();
        const QString reset = sanetest::resetDevices();
        ASSERT_TRUE(reset.isEmpty()) << reset.toStdString();
        // No source is chosen, which ChosenSourceIsUsedWhenNoDeviceIsNamed relies on at its start.
        Scanner::choose(QString());
    }
    // The choice is set through a static call, so it is cleared here to stop a test that picks a
    // source from passing it to the next test.
    void TearDown() override { Scanner::choose(QString()); }

    // The test's own options come after the baseline. A failed scan is a non-fatal failure and
    // yields an empty image.
    static QImage scan(const QList<ScanOption>& options)
    {
        Expected<QImage> image = Scanner::acquire(sanetest::Device, sanetest::baseline() + options);
        EXPECT_TRUE(image.has_value()) << image.error().toStdString();
        return image.value_or(QImage());
    }
};

TEST_F(ScannerTest, ListsTheTestDevicesWithVendorAndModel)
{
    Expected<QList<ScannerDevice>> list = Scanner::devices();
    ASSERT_TRUE(list.has_value());
    // There are exactly two test devices, and sanetest::Device is listed first.
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).name, sanetest::Device);
    EXPECT_EQ(list->at(1).name, sanetest::OtherDevice);
    EXPECT_EQ(list->at(0).vendor, QStringLiteral("Noname"));
    EXPECT_EQ(list->at(0).model, QStringLiteral("frontend-tester"));
}

TEST_F(ScannerTest, SolidPagesComeOutInTheirColourAtEveryModeAndDepth)
{
    struct Case
    {
        const char* mode;
        int depth;
        const char* picture;
        QRgb colour;
    };
    // Every mode and depth pair is tried with both solid pictures. The expected colours include
    // full alpha because QImage::pixel returns ARGB.
    const Case cases[] = {
        {"Gray", 8, "Solid black", 0xFF000000},   {"Gray", 8, "Solid white", 0xFFFFFFFF},
        {"Gray", 1, "Solid black", 0xFF000000},   {"Gray", 1, "Solid white", 0xFFFFFFFF},
        {"Gray", 16, "Solid black", 0xFF000000},  {"Gray", 16, "Solid white", 0xFFFFFFFF},
        {"Color", 8, "Solid black", 0xFF000000},  {"Color", 8, "Solid white", 0xFFFFFFFF},
        {"Color", 1, "Solid black", 0xFF000000},  {"Color", 1, "Solid white", 0xFFFFFFFF},
        {"Color", 16, "Solid black", 0xFF000000}, {"Color", 16, "Solid white", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.depth) + " " + c.picture);
        QImage image = scan({{QStringLiteral("mode"), QString::fromLatin1(c.mode)},
                             {QStringLiteral("depth"), c.depth},
                             {QStringLiteral("test-picture"), QString::fromLatin1(c.picture)}});
        ASSERT_EQ(image.size(), QSize(sanetest::PageWidth, sanetest::PageHeight));
        // Grey scans must come out as Format_Grayscale8, and colour scans in any other format.
        EXPECT_EQ(image.format() == QImage::Format_Grayscale8, QByteArray(c.mode) == "Gray");
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        // A set with one colour means every pixel on the page has that colour.
        EXPECT_EQ(colours, QSet<QRgb>({c.colour}));
    }
}

TEST_F(ScannerTest, ColourPatternIsTheSameHoweverItIsSent)
{
    const QList<ScanOption> pattern = {{QStringLiteral("mode"), QStringLiteral("Color")},
                                       {QStringLiteral("test-picture"), QStringLiteral("Color pattern")}};
    const QImage reference = scan(pattern);
    ASSERT_EQ(reference.size(), QSize(sanetest::PageWidth, sanetest::PageHeight));
    QSet<QRgb> colours;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            colours.insert(reference.pixel(x, y));
    // With at least four colours present, a blank or one-colour result cannot pass the comparisons
    // below by chance.
    ASSERT_GE(colours.size(), 4) << "the pattern has lines of several colours";

    // One frame per colour, in an order other than red, green, blue.
    QImage threePass =
        scan(pattern + QList<ScanOption>{{QStringLiteral("three-pass"), true},
                                         {QStringLiteral("three-pass-order"), QStringLiteral("BGR")}});
    EXPECT_EQ(difference(threePass, reference), "");

    // Small reads and 7 wasted pixels at the end of each line.
    QImage padded = scan(pattern + QList<ScanOption>{{QStringLiteral("read-limit"), true},
                                                     {QStringLiteral("read-limit-size"), 97},
                                                     {QStringLiteral("ppl-loss"), 7}});
    // Losing 7 pixels per line shrinks the width by 7 and leaves the height unchanged.
    ASSERT_EQ(padded.size(), QSize(sanetest::PageWidth - 7, sanetest::PageHeight));
    // The padded scan must equal the left part of the reference, so the lost pixels come off the
    // right edge only.
    EXPECT_EQ(difference(padded, reference.copy(0, 0, sanetest::PageWidth - 7, sanetest::PageHeight)), "");
}

TEST_F(ScannerTest, HandScannerHeightIsWhatWasSent)
{
    // A hand scanner does not know the height beforehand and scans a fixed width of 11 cm.
    QImage image = scan({{QStringLiteral("hand-scanner"), true}});
    EXPECT_EQ(image.width(), 1100);
    // The height is not known beforehand, so the test checks only that some lines arrived.
    EXPECT_GT(image.height(), 0);
}

TEST_F(ScannerTest, ChosenSourceIsUsedWhenNoDeviceIsNamed)
{
    // SetUp cleared the choice, yet acquire() with no arguments must still scan a full page.
    EXPECT_EQ(Scanner::chosen(), QString());
    Expected<QImage> first = Scanner::acquire();
    ASSERT_TRUE(first.has_value()) << first.error().toStdString();
    EXPECT_EQ(first->size(), QSize(sanetest::PageWidth, sanetest::PageHeight));

    Scanner::choose(QStringLiteral("test:7"));
    EXPECT_EQ(Scanner::chosen(), QStringLiteral("test:7"));
    // test:7 is not one of the two listed devices, so the scan fails with a message that names it.
    Expected<QImage> missing = Scanner::acquire();
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("Scanner indisponível: test:7")))
        << missing.error().toStdString();

    Scanner::choose(sanetest::OtherDevice);
    EXPECT_TRUE(Scanner::acquire().has_value());
}

// The test backend's own failures in the middle of a scan (its "read-return-value" option) are left out: its
// reader thread, cancelled at that point, now and then hangs the process inside the C library.
TEST_F(ScannerTest, FailuresAreMessagesForTheUser)
{
    struct Case
    {
        QList<ScanOption> options;
        const char* message;
    };
    // The device has no lamp option, Lineart is a value it refuses, and three-pass is offered only
    // in colour.
    const std::vector<Case> cases = {
        {{{QStringLiteral("lamp"), true}}, "Scanner indisponível: o scanner não tem a opção lamp"},
        {{{QStringLiteral("mode"), QStringLiteral("Lineart")}},
         "Scanner indisponível: o valor Lineart da opção mode foi recusado (pedido inválido para o scanner)"},
        // three-pass is only offered in colour.
        {{{QStringLiteral("three-pass"), true}},
         "Scanner indisponível: a opção three-pass não está disponível"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case runs alone on top of the baseline, so only its own option can cause the
        // refusal.
        Expected<QImage> image = Scanner::acquire(sanetest::Device, sanetest::baseline() + c.options);
        ASSERT_FALSE(image.has_value());
        EXPECT_EQ(image.error(), QString::fromUtf8(c.message));
    }
    // Options asked for as optional are left alone when the device lacks or refuses them.
    Expected<QImage> image = Scanner::acquire(
        sanetest::Device,
        sanetest::baseline() + QList<ScanOption>{{QStringLiteral("lamp"), true, true},
                                                 {QStringLiteral("mode"), QStringLiteral("Lineart"), true}});
    ASSERT_TRUE(image.has_value()) << image.error().toStdString();
    EXPECT_EQ(image->size(), QSize(sanetest::PageWidth, sanetest::PageHeight));
}

} // namespace

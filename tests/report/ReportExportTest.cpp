// Every export format written and read back: PDF through pdftotext, XLSX as a zip, HTML/XML parsed, RTF
// checked.
#include "platform/report/ReportExport.h"
#include "platform/report/BandContext.h"
#include "platform/report/CsvExporter.h"
#include "platform/report/PageFileNames.h"
#include "platform/report/PngExporter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/TextExporter.h"
#include "tests/report/SampleReport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <iostream>

namespace {

// Waits at most 60 seconds and returns only standard output, decoded as UTF-8; standard error is
// never read. exitCode is written only when the caller passes a pointer for it.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Searches PATH, so the tests that need poppler, unzip or LibreOffice can skip when the tool is
// absent.
bool have(const char* tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// A file that cannot be opened reads as an empty array. A missing export then shows up as a failed
// comparison instead of stopping the run.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parses the whole document; returns the error text, empty when well-formed.
QString xmlError(const QByteArray& doc, int* elements = nullptr, const QString& countName = QString(),
                 const QString& attr = QString(), const QString& attrValue = QString())
{
    // The loop reads to the end even after the counting is done, so an error anywhere in the
    // document is reported. It counts start elements named countName, optionally only those whose
    // attr equals attrValue. With no countName given, no element matches and the count stays 0.
    QXmlStreamReader r(doc);
    int n = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == countName &&
            (attr.isEmpty() || r.attributes().value(attr) == attrValue))
            ++n;
    }
    if (elements)
        *elements = n;
    return r.hasError() ? r.errorString() : QString();
}

class ReportExport_ : public ::testing::Test
{
protected:
    // 40 lines in groups of 15 give three pages of A4 and three groups.
    void SetUp() override
    {
        // The layout is built once per test from the sample report and its data source. Every
        // format test compares against this one laid-out report and its page count.
        laid = ReportLayout::layOut(sample.report, sample.data.get());
        ASSERT_TRUE(dir.isValid());
        // At least two pages are required, so page breaks, page headers and footers repeat in
        // every format.
        ASSERT_GE(laid.pageCount(), 2);
        // To look at the files: RUVO_KEEP_TEST_FILES=1 keeps the folder and names it.
        if (qEnvironmentVariableIsSet("RUVO_KEEP_TEST_FILES")) {
            dir.setAutoRemove(false);
            std::cout << "files in " << dir.path().toStdString() << std::endl;
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the report to name in the folder and gives its path; the files written go to files.
    QString write(ExportFormat f, const QString& name, QStringList* files = nullptr)
    {
        const QString p = path(name);
        const Expected<QStringList> written = ReportExport::write(laid, f, p);
        EXPECT_TRUE(written) << written.error().toStdString();
        if (written && files)
            *files = *written;
        return p;
    }

    // 40 lines with a break every 15 gives groups of 15, 15 and 10; the counts 40 and 3 below come
    // from these numbers.
    SampleReport sample{40, 15};
    LaidOutReport laid;
    QTemporaryDir dir;
};

TEST_F(ReportExport_, PdfReadsBackPageByPageWithAccentsAndEmbeddedFonts)
{
    if (!have("pdftotext") || !have("pdfinfo"))
        GTEST_SKIP() << "poppler-utils not installed";
    const QString pdf = write(ExportFormat::Pdf, "r.pdf");
    // The \b keeps a count of 3 from matching a "Pages: 30".
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(laid.pageCount()))))
        << info.toStdString();
    EXPECT_TRUE(info.contains("Códigos Oficiais")) << "title in the document information";
    // -layout keeps the columns in place and "-" sends the text to standard output, where run
    // collects it.
    const QString all = run("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
    for (const char* s : {"Códigos Oficiais", "Designação", "Equipamento nº 1 — ação de manutenção",
                          "Lusitânia", "Totais Gerais", "Aquisição"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(s))) << s;
    // The group separator is a no-break space, which shares the space's glyph and comes back as a space.
    QString amount = sample.report.formatter.currency(1000.5);
    // Both U+00A0 and the narrow U+202F are replaced, so the check holds whichever separator the
    // formatter uses.
    amount.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_TRUE(all.contains(amount)) << "amount with the euro sign";
    // pdftotext numbers pages from 1, so page p is compared with "Página : p".
    for (int p = 1; p <= laid.pageCount(); ++p) {
        const QString page =
            run("pdftotext", {"-enc", "UTF-8", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
        EXPECT_TRUE(page.contains(QStringLiteral("Página : %1").arg(p))) << "page " << p;
        EXPECT_EQ(page.contains("Totais Gerais"), p == laid.pageCount()) << "summary only on the last page";
    }
    if (have("pdffonts")) {
        // pdffonts prints a heading line and a line of dashes first, which is why the loop starts
        // at index 2.
        const QStringList lines = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 2);
        // Columns: name, type, encoding, emb, sub, uni, object, ID.
        const QRegularExpression flags("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$");
        for (int i = 2; i < lines.size(); ++i) {
            const auto m = flags.match(lines[i]);
            ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(m.captured(1), "yes") << "font not embedded: " << lines[i].toStdString();
        }
    }
}

TEST_F(ReportExport_, PngWritesOnePicturePerPageDrawnWhereTheLayoutSays)
{
    QStringList files;
    write(ExportFormat::Png, "pagina.png", &files);
    ASSERT_EQ(files.size(), laid.pageCount());
    // With several pages each file is numbered from 1, so the first one is "pagina-1.png".
    EXPECT_EQ(QFileInfo(files.front()).fileName(), "pagina-1.png");
    for (const QString& f : files) {
        QImage img(f);
        ASSERT_FALSE(img.isNull()) << f.toStdString();
        // A4 at 150 dpi.
        EXPECT_NEAR(img.width(), 1241, 1);
        EXPECT_NEAR(img.height(), 1754, 1);
        // The shaded area sits at 20..170 mm across, 20..30 mm down (margin 10 + item 10).
        const double px = 150 / 25.4;
        EXPECT_EQ(img.pixelColor(int(60 * px), int(25 * px)).name(), "#e5e5e5");
        EXPECT_EQ(img.pixelColor(int(5 * px), int(5 * px)).name(), "#ffffff") << "margin stays blank";
        // The picture at 180..200 mm, 20..30 mm.
        EXPECT_EQ(img.pixelColor(int(190 * px), int(25 * px)).name(), "#78aadc");
    }
}

TEST_F(ReportExport_, SvgWritesOneWellFormedDrawingPerPage)
{
    QStringList files;
    write(ExportFormat::Svg, "pagina.svg", &files);
    ASSERT_EQ(files.size(), laid.pageCount());
    for (int p = 0; p < files.size(); ++p) {
        const QString& f = files[p];
        const QByteArray doc = readAll(f);
        // The page number must be in its own text element, with files[0] holding "Página : 1".
        EXPECT_TRUE(QString::fromUtf8(doc).contains(QStringLiteral(">Página : %1</text>").arg(p + 1)));
        EXPECT_EQ(xmlError(doc), QString()) << f.toStdString();
        EXPECT_TRUE(QString::fromUtf8(doc).contains("Designação"));
    }
}

TEST_F(ReportExport_, PlainTextKeepsPagesAndAlignsTheAmountColumn)
{
    const QString text = QString::fromUtf8(readAll(write(ExportFormat::Text, "r.txt")));
    // Pages are separated by form feeds. The number of parts matches the page count only if no
    // form feed follows the last page.
    const QStringList pages = text.split('\f');
    ASSERT_EQ(pages.size(), laid.pageCount());
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página : %1").arg(p + 1)));
    // Right-aligned amounts end in one column; so does their caption and the totals.
    QSet<int> ends;
    int amounts = 0;
    for (const QString& line : text.split('\n')) {
        // A line that opens a new page starts with the form feed, which would add one to its
        // length.
        const QString l = line.startsWith('\f') ? line.mid(1) : line;
        if (l.endsWith("€") || l.endsWith("Valor Actual")) {
            ends.insert(int(l.size()));
            ++amounts;
        }
    }
    // With three pages that makes 40 + 3 + 1 + 3 = 47 lines: the details, the three group
    // partials, the grand total and one column caption per page header.
    EXPECT_EQ(amounts, 40 + 3 + 1 + laid.pageCount()) << "lines, partials, total and a caption per page";
    // All these lines end at the same length, so every right-aligned amount and caption shares one
    // right edge.
    EXPECT_EQ(ends.size(), 1) << text.toStdString();
    // Codes start in the first column, designations in one column after them.
    const QRegularExpression detail("^(\\d+)( +)Equipamento");
    QSet<int> designStarts;
    for (const QString& line : text.split('\n')) {
        const auto m = detail.match(line);
        if (m.hasMatch())
            designStarts.insert(int(m.capturedStart(2) + m.capturedLength(2)));
    }
    EXPECT_EQ(designStarts.size(), 1);
}

TEST(ReportExportFormat, SaveAsFollowsTheExtensionElseTheChosenFormat)
{
    const struct
    {
        const char* typed;
        ExportFormat chosen;
        const char* path;
        ExportFormat written;
    } cases[] = {
        {"/tmp/mapa.csv", ExportFormat::Pdf, "/tmp/mapa.csv", ExportFormat::Csv},    // the name says CSV
        {"/tmp/mapa.XLSX", ExportFormat::Pdf, "/tmp/mapa.XLSX", ExportFormat::Xlsx}, // in any case
        {"/tmp/mapa.htm", ExportFormat::Rtf, "/tmp/mapa.htm", ExportFormat::Html},
        {"/tmp/mapa", ExportFormat::Rtf, "/tmp/mapa.rtf", ExportFormat::Rtf},           // no extension
        {"/tmp/mapa.2026", ExportFormat::Pdf, "/tmp/mapa.2026.pdf", ExportFormat::Pdf}, // not a format
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString path = QString::fromLatin1(c.typed);
        // formatForSave rewrites the path in place. A known extension chooses the format in any
        // letter case, ".htm" included. A missing or unknown extension keeps the chosen format and
        // appends its suffix, so "mapa.2026" becomes "mapa.2026.pdf".
        EXPECT_EQ(ReportExport::formatForSave(&path, c.chosen), c.written);
        EXPECT_EQ(path, QString::fromLatin1(c.path));
    }
}

TEST_F(ReportExport_, HtmlIsOneWellFormedFileWithEveryPage)
{
    const QByteArray doc = readAll(write(ExportFormat::Html, "r.html"));
    int pages = 0;
    // The HTML is parsed with an XML reader, so it must also be well-formed XML. Pages are counted
    // as div elements whose class is exactly "page".
    EXPECT_EQ(xmlError(doc, &pages, "div", "class", "page"), QString());
    EXPECT_EQ(pages, laid.pageCount());
    const QString s = QString::fromUtf8(doc);
    // The doctype comes first; HTML allows white space before it.
    EXPECT_TRUE(s.trimmed().startsWith("<!DOCTYPE html>")) << s.left(80).toStdString();
    // HTML ignores the slash of "<div/>": the element stays open and swallows the rest of the page, so only
    // void elements (meta, img, br...) may be written without an end tag.
    const auto selfClosed = QRegularExpression(QStringLiteral("<(div|span|p)\\b[^>]*/>")).match(s);
    EXPECT_FALSE(selfClosed.hasMatch()) << selfClosed.captured().toStdString();
    EXPECT_TRUE(s.contains("Equipamento nº 40 — ação de manutenção"));
    // Pictures are embedded as base64 PNG data, which keeps the export in one file.
    EXPECT_TRUE(s.contains("data:image/png;base64,"));
    // Vertical texts are kept vertical through CSS writing-mode.
    EXPECT_TRUE(s.contains("writing-mode:vertical-rl"));
}

TEST_F(ReportExport_, XmlHasOneElementPerPrintedBandWithItsValues)
{
    const QByteArray doc = readAll(write(ExportFormat::Xml, "r.xml"));
    int details = 0, footers = 0, pageFooters = 0;
    // Only this first pass checks well-formedness; the next two reuse xmlError just to count bands
    // of other kinds.
    EXPECT_EQ(xmlError(doc, &details, "band", "kind", "detail"), QString());
    xmlError(doc, &footers, "band", "kind", "groupFooter");
    xmlError(doc, &pageFooters, "band", "kind", "pageFooter");
    EXPECT_EQ(details, 40);
    EXPECT_EQ(footers, 3);
    // 40 detail bands, 3 group footers and one page footer per page.
    EXPECT_EQ(pageFooters, laid.pageCount());
    const QString s = QString::fromUtf8(doc);
    // The value element carries the raw number in an attribute and the formatted amount, with its
    // currency sign, as its text.
    EXPECT_TRUE(s.contains(QStringLiteral("<value name=\"valor\" number=\"1000.5\">%1</value>")
                               .arg(sample.report.formatter.currency(1000.5))))
        << "amount with its number";
    EXPECT_TRUE(s.contains("<value name=\"titulo\">Códigos Oficiais</value>"));
}

TEST_F(ReportExport_, CsvHasOneRowPerDetailLineMarkedGroupsAndPlainNumbers)
{
    const QByteArray bytes = readAll(write(ExportFormat::Csv, "r.csv"));
    // EF BB BF is the UTF-8 byte-order mark, which is skipped before decoding. Rows end in CRLF
    // and fields are separated by semicolons.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "Tipo;Código;Designação;Data;Valor Actual");
    QMap<QString, int> kinds;
    for (int i = 1; i < lines.size(); ++i)
        kinds[lines[i].section(';', 0, 0)] += 1;
    EXPECT_EQ(kinds.value("Linha"), 40);
    EXPECT_EQ(kinds.value("Grupo"), 3);
    EXPECT_EQ(kinds.value("Total do grupo"), 3);
    EXPECT_EQ(kinds.value("Sumário"), 1);
    EXPECT_EQ(kinds.size(), 4) << "page headers and footers are not rows";
    EXPECT_EQ(lines[1], "Grupo;Conta Nº : ;4211;;")
        << "caption and account under the columns they stand over";
    // The amount is written as a bare number with a decimal comma and no currency sign, and the
    // date as day/month/year.
    EXPECT_EQ(lines[2], "Linha;1;Equipamento nº 1 — ação de manutenção;02/01/2024;1000,5");
    // The first group's partial: 1000.5 + ... + 15000.5.
    EXPECT_EQ(lines[17], "Total do grupo;;Total Parcial : ;;120007,5");
}

TEST_F(ReportExport_, XlsxIsAZipWhoseSheetHoldsNumbersAndMarkedRows)
{
    if (!have("unzip"))
        GTEST_SKIP() << "unzip not installed";
    const QString xlsx = write(ExportFormat::Xlsx, "r.xlsx");
    int code = -1;
    // unzip returns 0 for a listing only when the file is a readable zip archive.
    const QString listing = run("unzip", {"-l", xlsx}, &code);
    ASSERT_EQ(code, 0) << "not a zip";
    EXPECT_TRUE(listing.contains("xl/worksheets/sheet1.xml"));
    const QString sheet = run("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    const QString strings = run("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
    EXPECT_EQ(xmlError(sheet.toUtf8()), QString());
    int rows = 0;
    xmlError(sheet.toUtf8(), &rows, "row");
    // 48 rows: one heading, 40 lines, 3 group rows, 3 partials and the summary.
    EXPECT_EQ(rows, 1 + 40 + 3 + 3 + 1);
    // Row 3 is the first line: its amount (column E) is a number cell, not a shared string.
    const QRegularExpression amount("<c r=\"E3\"( s=\"\\d+\")?><v>1000.5</v></c>");
    EXPECT_TRUE(sheet.contains(amount)) << sheet.left(2000).toStdString();
    EXPECT_TRUE(strings.contains("Designação"));
    EXPECT_TRUE(strings.contains("Total do grupo"));
    EXPECT_TRUE(strings.contains("Equipamento nº 1 — ação de manutenção"));
}

TEST_F(ReportExport_, RtfHasTabbedBoldParagraphsAndPageBreaks)
{
    const QByteArray rtf = readAll(write(ExportFormat::Rtf, "r.rtf"));
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    int depth = 0, minDepth = 1;
    // Skipping the opening brace makes depth reach -1 exactly at the brace that closes the
    // document. Ending at -1 with a minimum of -1 means no closing brace ever went below that
    // level.
    for (char c : rtf.mid(1)) {
        if (c == '{')
            ++depth;
        if (c == '}')
            --depth;
        minDepth = std::min(minDepth, depth);
    }
    EXPECT_EQ(depth, -1) << "braces balance, the last one closing the document";
    EXPECT_EQ(minDepth, -1);
    // One \page for each break between pages, so one fewer than the page count.
    EXPECT_EQ(rtf.count("\\page\n"), laid.pageCount() - 1);
    // A4 in twips: 210 mm × 1440 / 25.4 = 11905.5 and 297 mm gives 16837.8, rounded to 11906 and
    // 16838.
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838"));
    EXPECT_TRUE(rtf.contains("{\\fs16\\b Designa\\u231?\\u227?o}")) << "bold caption with accents";
    EXPECT_TRUE(rtf.contains("\\tqr\\tx")) << "right-aligned amounts on right tabs";
    EXPECT_TRUE(rtf.contains("\\u8212?")) << "em dash";
    if (have("libreoffice") && have("pdftotext")) {
        int code = -1;
        // LibreOffice writes r.pdf into the same folder, and pdftotext reads that file back.
        run("libreoffice", {"--headless", "--convert-to", "pdf", "--outdir", dir.path(), path("r.rtf")},
            &code);
        ASSERT_EQ(code, 0);
        const QString text = run("pdftotext", {"-enc", "UTF-8", path("r.pdf"), "-"});
        EXPECT_TRUE(text.contains("Designação"));
    }
}

// An empty selection prints the frame only: page header, summary of zeros, footer. Every format copes.
TEST(ReportExport, AFrameWithoutLinesExportsInEveryFormat)
{
    Report report;
    report.title = QStringLiteral("Mapa de Reintegrações");
    ReportBand header("cabecalho", 10);
    header.add(ReportItem::label("titulo", QRectF(0, 0, 190, 8), report.title, Qt::AlignCenter));
    report.pageHeader = header;
    ReportBand summary("sumario", 6);
    summary.add(ReportItem::label("caption", QRectF(0, 0, 60, 6), "Totais Gerais : "));
    summary.add(
        ReportItem::label("total", QRectF(150, 0, 40, 6), QString(), Qt::AlignRight | Qt::AlignVCenter));
    // The summary's total is set to 0.0 just before the band prints, so the frame shows a zero
    // rather than an empty field.
    summary.beforePrint = [](BandContext& c) { c.setNumber("total", 0.0); };
    report.summary = summary;
    // The data source has one column and no rows: the empty selection.
    TableDataSource none(QStringList{"CODIGO"});
    const LaidOutReport laid = ReportLayout::layOut(report, &none);
    ASSERT_EQ(laid.pageCount(), 1);
    QTemporaryDir dir;
    for (ExportFormat f : ReportExport::all()) {
        const QString path = dir.filePath("frame." + ReportExport::suffix(f));
        const Expected<QStringList> written = ReportExport::write(laid, f, path);
        EXPECT_TRUE(written) << ReportExport::key(f).toStdString() << ": " << written.error().toStdString();
        // Each format writes exactly the one file asked for. With one page, PNG and SVG keep the
        // name unnumbered.
        EXPECT_EQ(written.value_or(QStringList()), QStringList{path});
    }
    // mid(3) drops the byte-order mark before decoding.
    const QString csv = QString::fromUtf8(readAll(dir.filePath("frame.csv")).mid(3));
    EXPECT_TRUE(csv.contains(QStringLiteral("Sumário;Totais Gerais : ;0"))) << csv.toStdString();
    EXPECT_TRUE(TextExporter::toText(laid).contains("Totais Gerais"));
}

// Column headings of the legal maps are written top to bottom: turned, or one letter under the other.
TEST(ReportExport, VerticalTextsRunDownThePage)
{
    Report report;
    // Landscape A4 with 10 mm margins, so an item at (0, 0) lands at page position (10 mm, 10 mm),
    // as the rectangles passed to ink assume.
    report.page = PageSetup::make(PageSetup::Paper::A4, PageSetup::Orientation::Landscape, 10);
    ReportBand header("cabecalho", 45);
    header.add(ReportItem::vertical("turned", QRectF(0, 0, 8, 40), "Aquisição")).withSize(10);
    ReportItem stacked = ReportItem::vertical("stacked", QRectF(20, 0, 8, 40), "Data");
    stacked.stacked = true;
    header.add(stacked).withSize(10);
    header.add(ReportItem::label("flat", QRectF(40, 0, 60, 8), "Aquisição")).withSize(10);
    report.pageHeader = header;
    const LaidOutReport laid = ReportLayout::layOut(report, nullptr);
    ASSERT_EQ(laid.pageCount(), 1);
    const double dpi = 150, px = dpi / 25.4;
    const QImage img = PngExporter::renderPage(laid, 0, dpi);
    // The extent of the ink inside one item's rect (page millimetres).
    auto ink = [&](const QRectF& mm) {
        QRect box;
        for (int y = int(mm.top() * px); y < int(mm.bottom() * px); ++y)
            for (int x = int(mm.left() * px); x < int(mm.right() * px); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect turned = ink(QRectF(10, 10, 8, 40));
    const QRect stackedInk = ink(QRectF(30, 10, 8, 40));
    const QRect flat = ink(QRectF(50, 10, 60, 8));
    ASSERT_FALSE(turned.isEmpty());
    ASSERT_FALSE(stackedInk.isEmpty());
    ASSERT_FALSE(flat.isEmpty());
    // Turned ink must be more than three times as tall as wide, and flat ink the reverse. The
    // stacked letters only need to be twice as tall, since each letter keeps its width.
    EXPECT_GT(turned.height(), 3 * turned.width());
    EXPECT_GT(stackedInk.height(), 2 * stackedInk.width());
    EXPECT_GT(flat.width(), 3 * flat.height());
    // Turned text is as long as the same text written flat.
    EXPECT_NEAR(turned.height(), flat.width(), flat.width() / 10);
}

// A file that cannot be written is named in the message, whatever the format; PNG and SVG name the page
// file that failed.
TEST_F(ReportExport_, AFileThatCannotBeWrittenIsNamedInTheMessage)
{
    for (ExportFormat f : ReportExport::all()) {
        // The folder "falta" does not exist, so the file cannot be opened in any format.
        const QString target = path("falta/r." + ReportExport::suffix(f));
        const bool perPage = f == ExportFormat::Png || f == ExportFormat::Svg;
        // For PNG and SVG the message must name the first page's file, numbered through
        // PageFileNames, not the path that was asked for.
        const QString failed = perPage ? PageFileNames::forPage(target, 0, laid.pageCount()) : target;
        const QString expected = QStringLiteral("Não foi possível escrever o ficheiro %1").arg(failed);
        const Expected<QStringList> written = ReportExport::write(laid, f, target);
        ASSERT_FALSE(written) << ReportExport::key(f).toStdString();
        // The workbook adds the library's reason in brackets.
        if (f == ExportFormat::Xlsx)
            EXPECT_TRUE(written.error().startsWith(expected + " (")) << written.error().toStdString();
        else
            EXPECT_EQ(written.error(), expected);
    }
    // A failed write must not create the missing folder.
    EXPECT_FALSE(QDir(path("falta")).exists());
}

// Writing over an earlier export replaces it whole and leaves no other file beside it.
TEST_F(ReportExport_, WritingOverAnEarlierFileReplacesIt)
{
    for (ExportFormat f :
         {ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml, ExportFormat::Csv, ExportFormat::Rtf}) {
        QTemporaryDir folder;
        const QString fresh = folder.filePath("novo." + ReportExport::suffix(f));
        const QString over = folder.filePath("antigo." + ReportExport::suffix(f));
        {
            QFile old(over);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // 1 MiB of 'x' is much longer than the new export. A writer that did not truncate
            // would leave the tail behind and fail the comparison.
            old.write(QByteArray(1 << 20, 'x'));
        }
        ASSERT_TRUE(ReportExport::write(laid, f, fresh));
        ASSERT_TRUE(ReportExport::write(laid, f, over));
        EXPECT_EQ(readAll(over), readAll(fresh)) << ReportExport::key(f).toStdString();
        // Only the two exports remain, so no work file is left beside them.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }
}

// A full disk: a write that stops short fails, and the earlier file stays as it was with nothing beside it.
// The disk is made full for this process by a file-size limit.
TEST_F(ReportExport_, AWriteThatStopsShortLeavesTheEarlierFile)
{
    for (ExportFormat f : {ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml, ExportFormat::Csv,
                           ExportFormat::Rtf, ExportFormat::Pdf}) {
        SCOPED_TRACE(ReportExport::key(f).toStdString());
        QTemporaryDir folder;
        const QString target = folder.filePath("mapa." + ReportExport::suffix(f));
        const QByteArray earlier("the report of yesterday");
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(earlier);
        }
        Expected<QStringList> written = QStringList();
        {
            // The limit object lives only in this block, so the checks below read the file without
            // it.
            FileSizeLimit full(512);
            written = ReportExport::write(laid, f, target);
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), QStringLiteral("Não foi possível escrever o ficheiro %1").arg(target));
        EXPECT_EQ(readAll(target), earlier);
        // Hidden files are counted as well, so a leftover hidden work file beside the target would
        // fail here.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A target that is a device is written in place and never replaced or removed.
TEST_F(ReportExport_, ADeviceIsNeverReplaced)
{
    // /dev/full is the Linux device that accepts an open and fails every write with "no space
    // left".
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "no /dev/full here";
    for (ExportFormat f : {ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml, ExportFormat::Csv,
                           ExportFormat::Rtf, ExportFormat::Pdf, ExportFormat::Xlsx}) {
        SCOPED_TRACE(ReportExport::key(f).toStdString());
        EXPECT_FALSE(ReportExport::write(laid, f, QStringLiteral("/dev/full")));
        struct stat st;
        ASSERT_EQ(stat("/dev/full", &st), 0);
        // After each attempt the path must still be a character device, so it was neither replaced
        // by a regular file nor removed.
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(ReportExport, AReportWithoutPagesIsRefused)
{
    LaidOutReport empty;
    QTemporaryDir dir;
    for (ExportFormat f : ReportExport::all()) {
        const Expected<QStringList> written =
            ReportExport::write(empty, f, dir.filePath("x." + ReportExport::suffix(f)));
        EXPECT_FALSE(written);
        // The same message is returned for every format, and no file is created.
        EXPECT_EQ(written.error(), "O relatório não tem páginas para gravar.");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ReportExport, FormatKeysRoundTrip)
{
    for (ExportFormat f : ReportExport::all())
        EXPECT_EQ(ReportExport::fromKey(ReportExport::key(f)), f);
    // fromKey ignores letter case, and an unknown key gives an empty optional.
    EXPECT_EQ(ReportExport::fromKey("PDF"), ExportFormat::Pdf);
    EXPECT_FALSE(ReportExport::fromKey("wmf").has_value());
}

TEST(PageFileNames, NumbersPagesOnlyWhenThereAreSeveral)
{
    // A single page keeps the name as given.
    EXPECT_EQ(PageFileNames::forPage("/tmp/mapa.png", 0, 1), "/tmp/mapa.png");
    EXPECT_EQ(PageFileNames::forPage("/tmp/mapa.png", 0, 3), "/tmp/mapa-1.png");
    // The page number is padded to the digit count of the page total: 12 pages give two digits, so
    // index 6 becomes "-07".
    EXPECT_EQ(PageFileNames::forPage("/tmp/mapa.png", 6, 12), "/tmp/mapa-07.png");
    EXPECT_EQ(PageFileNames::forPage("mapa.svg", 99, 100), "mapa-100.svg");
    // A dot in a folder name is not taken for an extension. With no extension the number goes at
    // the end.
    EXPECT_EQ(PageFileNames::forPage("dir.d/mapa", 1, 2), "dir.d/mapa-2");
}

} // namespace

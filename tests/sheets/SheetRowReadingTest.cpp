// Reading row by row: every kind of file gives its sheets and rows to the visitor in order, a visitor's
// failure stops the reading, and a large workbook is read without holding its rows.
#include "platform/sheets/SheetReader.h"

#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// The sheets a row-by-row reading gives, each row copied as it comes.
struct Collected
{
    QList<Sheet> sheets;
    Expected<void> result;
};

// Runs readSheetRows over the whole file and keeps a copy of every sheet and row it was given,
// with the result. A stopAtRow of 0 never equals the count, which starts at 1, so the reading runs
// to its end. A stopAtRow of 2 fails the second row's callback, and that error is what the reader
// returns.
Collected readRowByRow(const QString& path, int stopAtRow = 0)
{
    Collected out;
    int rows = 0;
    // Each sheet's name opens a new Sheet, so the rows that follow are stored under it.
    const SheetVisitor visitor{[&](const QString& name) -> Expected<void> {
                                   out.sheets.append(Sheet{name, {}});
                                   return {};
                               },
                               [&](const SheetRow& row) -> Expected<void> {
                                   // A row given before any sheet name is reported as an error,
                                   // not stored, so a reader that gives them in the wrong order
                                   // fails the test instead of crashing on last().
                                   if (out.sheets.isEmpty())
                                       return unexpected(QStringLiteral("uma linha antes da folha"));
                                   // Appending keeps a copy of the row, so the reader can change
                                   // the row afterwards without changing what was collected.
                                   out.sheets.last().rows.append(row);
                                   if (++rows == stopAtRow)
                                       return unexpected(QStringLiteral("parado na linha %1").arg(row.line));
                                   return {};
                               }};
    out.result = readSheetRows(path, visitor);
    return out;
}

// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS"); -1 when it cannot be read.
double statusMegabytes(const char* key)
{
    // Only Linux has this file; elsewhere open fails and the caller gets -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The key must be followed directly by ':', so a key that is only a prefix of a longer one
        // does not match. The value is in kB: "VmHWM:  20480 kB" gives 20480 / 1024 = 20.0.
        if (line.startsWith(key) && line.size() > qsizetype(strlen(key)) &&
            line.at(qsizetype(strlen(key))) == ':')
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

class SheetRowReadingTest : public ::testing::Test
{
protected:
    // Every file lives in the fixture's temporary directory and is removed with it.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Three files of the same shape: a long row, a blank one, a short one, a row of one cell, and a
    // second sheet (the CSV has one sheet only).
    QString csv() const
    {
        const QString p = path(QStringLiteral("bens.csv"));
        EXPECT_TRUE(writeBytes(p, "a;b;c;d\n\n1;2\n;;;\nx\n"));
        return p;
    }
    QString xlsx() const
    {
        const QString p = path(QStringLiteral("bens.xlsx"));
        lxw_workbook* book = workbook_new(p.toUtf8().constData());
        lxw_worksheet* first = workbook_add_worksheet(book, "Bens");
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(first, 0, lxw_col_t(c), QByteArray(1, char('a' + c)).constData(), nullptr);
        worksheet_write_number(first, 2, 0, 1, nullptr);
        worksheet_write_number(first, 2, 1, 2, nullptr);
        worksheet_write_string(first, 4, 0, "x", nullptr);
        lxw_worksheet* second = workbook_add_worksheet(book, "Notas");
        worksheet_write_string(second, 1, 2, "nota", nullptr);
        // These helpers return a value, and gtest allows ASSERT_* only in functions returning
        // void, so EXPECT_* is used here.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return p;
    }
    QString ods() const
    {
        const QString p = path(QStringLiteral("bens.ods"));
        const QByteArray cell = "<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                                "</table:table-cell>";
        // Each text is put in place of %1 in a copy of the string-cell template.
        const auto cells = [&](std::initializer_list<const char*> texts) {
            QByteArray out;
            for (const char* t : texts)
                out += QByteArray(cell).replace("%1", t);
            return out;
        };
        const QByteArray content =
            "<?xml version=\"1.0\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
            "<table:table table:name=\"Bens\"><table:table-row>" +
            cells({"a", "b", "c", "d"}) +
            "</table:table-row><table:table-row><table:table-cell/></table:table-row>" + "<table:table-row>" +
            cells({"1", "2"}) +
            "</table:table-row><table:table-row><table:table-cell table:number-columns-repeated=\"4\"/>"
            "</table:table-row><table:table-row>" +
            cells({"x"}) +
            "</table:table-row></table:table><table:table table:name=\"Notas\"><table:table-row>"
            "<table:table-cell table:number-columns-repeated=\"2\"/>" +
            cells({"nota"}) + "</table:table-row><table:table-row table:number-rows-repeated=\"2\">" +
            cells({"r"}) +
            "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
        // The package holds only the mimetype and content.xml parts.
        EXPECT_TRUE(writeZip(
            p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}}));
        return p;
    }

    QTemporaryDir m_dir;
};

// A row is the reader's and reused for the next one: a short row after a long one must not keep the long
// one's cells, and each sheet's rows must come after that sheet's name.
TEST_F(SheetRowReadingTest, EachKindOfFileGivesItsSheetsAndRowsInOrder)
{
    // The non-blank rows of the first sheet, which all three files share.
    const QList<QStringList> bens{{"a", "b", "c", "d"}, {"1", "2"}, {"x"}};
    // Each case gives, for each sheet, the expected texts and 1-based line numbers.
    const struct
    {
        QString file;
        QStringList names;
        QList<QList<QStringList>> texts;
        QList<QList<int>> lines;
    } cases[] = {
        {csv(), {"bens"}, {bens}, {{1, 3, 5}}},
        {xlsx(), {"Bens", "Notas"}, {bens, {{"", "", "nota"}}}, {{1, 3, 5}, {2}}},
        {ods(), {"Bens", "Notas"}, {bens, {{"", "", "nota"}, {"r"}, {"r"}}}, {{1, 3, 5}, {1, 2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const Collected read = readRowByRow(c.file);
        // The streamed message is evaluated only when the assertion fails, so error() is read only
        // when there is no value.
        ASSERT_TRUE(read.result.has_value()) << read.result.error().toStdString();
        QStringList names;
        for (const Sheet& s : read.sheets)
            names << s.name;
        EXPECT_EQ(names, c.names);
        // ASSERT rather than EXPECT, so the loop below never indexes past c.texts.
        ASSERT_EQ(read.sheets.size(), c.texts.size());
        for (int i = 0; i < read.sheets.size(); ++i) {
            EXPECT_EQ(cellTexts(read.sheets.at(i)), c.texts.at(i)) << "sheet " << i;
            EXPECT_EQ(lines(read.sheets.at(i)), c.lines.at(i)) << "sheet " << i;
        }
    }
}

TEST_F(SheetRowReadingTest, AVisitorsFailureStopsTheReadingAndIsWhatItReturns)
{
    for (const QString& file : {csv(), xlsx(), ods()}) {
        SCOPED_TRACE(file.toStdString());
        const Collected read = readRowByRow(file, 2);
        ASSERT_FALSE(read.result.has_value());
        EXPECT_EQ(read.result.error(), QStringLiteral("parado na linha 3"));
        // Nothing after the row that stopped it: no third row, no second sheet.
        ASSERT_EQ(read.sheets.size(), 1);
        EXPECT_EQ(lines(read.sheets.first()), (QList<int>{1, 3}));
    }
}

TEST_F(SheetRowReadingTest, AFileWithoutRowsIsEmptyAfterItsLastSheet)
{
    const QString blank = path(QStringLiteral("brancos.csv"));
    // A CRLF empty line followed by a row of separators only: no row holds a value.
    ASSERT_TRUE(writeBytes(blank, "\r\n;;\n"));
    const QString noCells = path(QStringLiteral("vazio.xlsx"));
    // Two sheets with no cells at all.
    lxw_workbook* book = workbook_new(noCells.toUtf8().constData());
    workbook_add_worksheet(book, "Um");
    workbook_add_worksheet(book, "Dois");
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    // The second member is how many sheet names must still be given before the reading fails.
    for (const auto& [file, sheets] : {std::pair{blank, 1}, std::pair{noCells, 2}}) {
        const Collected read = readRowByRow(file);
        ASSERT_FALSE(read.result.has_value()) << file.toStdString();
        EXPECT_EQ(read.result.error(),
                  QStringLiteral("O ficheiro %1 está vazio.").arg(QFileInfo(file).fileName()));
        EXPECT_EQ(read.sheets.size(), sheets) << "every sheet was still given";
    }
}

// 150,000 rows of 8 numbers: read whole they hold well over 100 MB; read row by row only the row being read
// is held, whatever the file's size.
TEST_F(SheetRowReadingTest, ALargeWorkbookIsReadWithoutHoldingItsRows)
{
    // 150,000 rows times 8 columns is 1.2 million numbers.
    constexpr int rows = 150000;
    const QString file = path(QStringLiteral("grande.xlsx"));
    lxw_workbook_options options{LXW_TRUE, nullptr, LXW_FALSE}; // rows written as they come
    lxw_workbook* book = workbook_new_opt(file.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Bens");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c)
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), r * 8.5 + c, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    // Writing "5" to clear_refs resets the peak resident size (VmHWM) to the current one. After
    // that, the peak measured below covers only the reading.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    clear.close();
    // The baseline is the resident size right after the reset.
    const double before = statusMegabytes("VmRSS");
    ASSERT_GT(before, 0);
    qint64 seen = 0;
    double lastCell = 0;
    // No sheet callback is given, only the row one.
    const Expected<void> read = readSheetRows(file, {{}, [&](const SheetRow& row) -> Expected<void> {
                                                         ++seen;
                                                         // The last row is row 149,999, and its column 7 is
                                                         // 149,999 × 8.5 + 7 = 1,274,998.5. That value is
                                                         // exact in a double, so the equality below holds.
                                                         lastCell = row.cells.last().number;
                                                         return {};
                                                     }});
    // How far the peak rose above the baseline during the reading.
    const double grown = statusMegabytes("VmHWM") - before;
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(seen, rows);
    EXPECT_EQ(lastCell, (rows - 1) * 8.5 + 7);
    // 40 MB is well under what holding all the rows would take.
    EXPECT_LT(grown, 40.0) << "the reading held " << grown << " MB";
}

} // namespace

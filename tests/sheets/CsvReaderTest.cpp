// The CSV reader: separators, RFC 4180 quoting, line breaks, encodings, blank rows, and its limits.
#include "platform/sheets/CsvReader.h"

#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"

#include <gtest/gtest.h>

namespace {

// One parsing case. The what field names the case in test output. Rows holds the expected cell
// texts. Lines holds the 1-based line on which each kept row starts.
struct CsvCase
{
    const char* what;
    QByteArray bytes;
    QList<QStringList> rows;
    QList<int> lines;
};

// Gives gtest the case's description to print, in place of a dump of its bytes.
void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << c.what;
}

class CsvReadTest : public ::testing::TestWithParam<CsvCase>
{
};

// Besides text and lines, the test checks that every cell is of kind Text. A CSV cell such as
// "1234,56" is never turned into a number.
TEST_P(CsvReadTest, CellsAndLinesAreTheFilesText)
{
    const CsvCase& c = GetParam();
    // The second argument is the file name that messages use. The third is the name the sheet
    // takes.
    const auto sheet = CsvReader::read(c.bytes, QStringLiteral("bens.csv"), QStringLiteral("bens"));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().toStdString();
    EXPECT_EQ(sheet->name, QStringLiteral("bens"));
    EXPECT_EQ(cellTexts(*sheet), c.rows);
    EXPECT_EQ(lines(*sheet), c.lines);
    for (const SheetRow& row : sheet->rows) {
        for (const SheetCell& cell : row.cells)
            EXPECT_EQ(cell.kind, SheetCell::Kind::Text) << "line " << row.line;
    }
}

using L = QStringList;

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReadTest,
    ::testing::Values(
        CsvCase{"semicolons, decimal commas kept as text",
                "C\xC3\xB3"
                "digo;Valor\n1;1234,56\n2;0,5\n",
                {L{"Código", "Valor"}, L{"1", "1234,56"}, L{"2", "0,5"}},
                {1, 2, 3}},
        CsvCase{"commas", "a,b,c\n1,2,3\n", {L{"a", "b", "c"}, L{"1", "2", "3"}}, {1, 2}},
        CsvCase{"tabs", "a\tb\n1;2\t3,4\n", {L{"a", "b"}, L{"1;2", "3,4"}}, {1, 2}},
        // Counted inside the quotes, the semicolons would win.
        CsvCase{
            "separator counted outside quotes", "\"x;y;z\",w\n1,2\n", {L{"x;y;z", "w"}, L{"1", "2"}}, {1, 2}},
        CsvCase{"a tie goes to the semicolon", "a;b,c\n", {L{"a", "b,c"}}, {1}},
        CsvCase{"doubled quotes and quoted separators",
                "\"Mesa \"\"A\"\"\";\"1;2\";\"\"\n",
                {L{"Mesa \"A\"", "1;2", ""}},
                {1}},
        CsvCase{"a quote inside an unquoted field is text", "5\" disco;b\n", {L{"5\" disco", "b"}}, {1}},
        // The row's line is where it starts; the next row's line counts the break inside the quotes.
        CsvCase{"line breaks inside quotes",
                "a;\"um\ndois\r\ntr\xC3\xAAs\";c\nd;e;f\n",
                {L{"a", "um\ndois\ntrês", "c"}, L{"d", "e", "f"}},
                {1, 4}},
        CsvCase{"CR LF", "a;b\r\n1;2\r\n", {L{"a", "b"}, L{"1", "2"}}, {1, 2}},
        CsvCase{"blank lines and rows of blanks are left out",
                "\n\r\na;b\n\n;;\n \t; \n1;2\n",
                {L{"a", "b"}, L{"1", "2"}},
                {3, 7}},
        CsvCase{
            "no line break at the end, empty cells kept", "a;;\n1;2", {L{"a", "", ""}, L{"1", "2"}}, {1, 2}},
        CsvCase{"UTF-8 byte order mark",
                "\xEF\xBB\xBFNome;Valor\nA\xC3\xA7\xC3\xA3o \xE2\x82\xAC;1\n",
                {L{"Nome", "Valor"}, L{"Ação €", "1"}},
                {1, 2}},
        CsvCase{"Windows-1252",
                "Designa\xE7\xE3o;Pre\xE7o\nA\xE7\xE3o \x80;\x93x\x94\n",
                {L{"Designação", "Preço"}, L{"Ação €", "“x”"}},
                {1, 2}},
        CsvCase{"UTF-16 with its mark",
                QByteArray("\xFF\xFE", 2) + QByteArray("a\0\t\0\xE7\0\n\0", 8),
                {L{"a", "ç"}},
                {1}}));

// One refusal case. Limits are the bounds passed to the reader, and message must match the error
// exactly.
struct CsvFailure
{
    const char* what;
    QByteArray bytes;
    SheetLimits limits;
    QString message;
};

void PrintTo(const CsvFailure& c, std::ostream* os)
{
    *os << c.what;
}

class CsvFailureTest : public ::testing::TestWithParam<CsvFailure>
{
};

TEST_P(CsvFailureTest, RefusedWithTheMessage)
{
    const CsvFailure& c = GetParam();
    const auto sheet = CsvReader::read(c.bytes, QStringLiteral("bens.csv"), QStringLiteral("bens"), c.limits);
    ASSERT_FALSE(sheet.has_value());
    EXPECT_EQ(sheet.error(), c.message);
}

// Builds the case's limits. Cells defaults to 1000 so that only the bound under test is reached.
// Any other SheetLimits fields keep their default values.
SheetLimits limited(qint64 cellChars, qint64 rows, int columns, qint64 cells = 1000)
{
    SheetLimits l;
    l.maxCellChars = cellChars;
    l.maxRows = rows;
    l.maxColumns = columns;
    l.maxCells = cells;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFailureTest,
    ::testing::Values(
        CsvFailure{"a quote never closed",
                   "a;b\nc;\"d\n\ne\n",
                   {},
                   "O ficheiro bens.csv tem umas aspas abertas na linha 2 que nunca se fecham."},
        CsvFailure{"a long unquoted cell", "a;b\nc;123456\n", limited(5, 10, 10),
                   "A célula bens!B2 tem mais de 5 caracteres."},
        CsvFailure{"a long quoted cell", "a;\"1\n2\n3\"\n", limited(4, 10, 10),
                   "A célula bens!B1 tem mais de 4 caracteres."},
        CsvFailure{"too many columns", "a;b\n1;2;3\n", limited(10, 10, 2),
                   "A linha 2 da folha bens tem mais de 2 colunas."},
        // Blank lines count: the row's number is its line.
        CsvFailure{"too many rows", "a\n\n\nb\n", limited(10, 3, 10), "A folha bens tem mais de 3 linhas."},
        CsvFailure{"too many cells", "a;b;c\n1;2;3\n4;5;6\n", limited(10, 10, 10, 8),
                   "O ficheiro bens.csv tem mais de 8 células preenchidas."}));

TEST(CsvTextTest, TextAndBinaryAreToldApart)
{
    // CR, LF, tab and the 0x1A byte still count as text.
    EXPECT_TRUE(CsvReader::looksLikeText("a;b\r\n\tc\x1A"));
    EXPECT_TRUE(CsvReader::looksLikeText("Designa\xE7\xE3o;Pre\xE7o\n"));
    // A NUL byte is accepted when the UTF-16 mark comes before it.
    EXPECT_TRUE(CsvReader::looksLikeText(QByteArray("\xFF\xFE"
                                                    "a\0",
                                                    4)));
    // Without that mark, a single NUL marks the bytes as binary.
    EXPECT_FALSE(CsvReader::looksLikeText(QByteArray("a;b\0c", 5)));
    // A run of control bytes marks the data as binary even when letters follow.
    EXPECT_FALSE(CsvReader::looksLikeText(QByteArray("\x01\x02\x03\x04"
                                                     "abcdefgh",
                                                     12)));
}

} // namespace

// The grid export to .xlsx, read back from the file: headings, title row, values with their kinds and
// formats, column widths, page setup, and failures that leave an earlier file as it was.
#include "platform/report/GridExport.h"

#include "platform/data/DataSet.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"
#include "tests/support/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The spreadsheet's day number of a date (day zero 1899-12-30), with the time as a fraction of the day.
double serial(const QDate& d, const QTime& t = QTime(0, 0))
{
    return double(QDate(1899, 12, 30).daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const GridExport::Headings headings{QStringLiteral("Empresa Demonstração, Lda"),
                                    QStringLiteral("BDE Alias: DEMO"),
                                    QStringLiteral("Tabela: Fichas do Ruvovovided")};

class GridExportTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Dates are kept as each engine keeps them: ISO text on SQLite, timestamps on PostgreSQL.
        execOrFail(m_temp.db(), QStringLiteral("CREATE TABLE IMBGRELHA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                               "DESIGN VARCHAR(60), VALOR DOUBLE PRECISION, DATAQ TIMESTAMP, "
                                               "QTD VARCHAR(10), NOTA VARCHAR(200))"));
        execOrFail(m_temp.db(),
                   QStringLiteral("INSERT INTO IMBGRELHA VALUES (1, 'Cadeira \"B\" & <c>', NULL, "
                                  "NULL, NULL, NULL)"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBGRELHA VALUES (2, 'Mesa', 100.5, "
                                               "'2008-06-30 00:00:00', '7.25', 'nota')"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBGRELHA VALUES (3, 'Armário', 1234.567, "
                                               "'1999-01-02 13:45:00', 'n/d', '')"));
        data.setDatabase(m_temp.db());
        data.setSql(QStringLiteral("SELECT * FROM IMBGRELHA ORDER BY CODIGO"));
        ASSERT_TRUE(succeeded(data.open()));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    TempDatabase m_temp{GetParam(), QStringLiteral("grid")};
    QTemporaryDir m_dir;
    DataSet data;
};

TEST_P(GridExportTest, SheetHoldsHeadingsTitlesAndOneRowPerRecordInTheGridsColumnOrder)
{
    using K = GridExport::Kind;
    // Not the select's order; widths chosen to show doubling, halves to even and the cap at 100.
    const QList<GridExport::Column> columns{
        {QStringLiteral("DESIGN"), QStringLiteral("Designação"), 10, K::Text},
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 2.5, K::Integer},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 6.25, K::Decimal},
        {QStringLiteral("DATAQ"), QStringLiteral("Data Aquisição"), 7.5, K::Date},
        {QStringLiteral("QTD"), QStringLiteral("Quantidade"), 4, K::Decimal},
        {QStringLiteral("NOTA"), QStringLiteral("Nota"), 55, K::Text},
    };
    const QString file = path(QStringLiteral("grelha.xlsx"));
    ASSERT_TRUE(succeeded(GridExport::toXlsx(data, columns, headings, file)));
    const std::optional<XlsxSheet> sheet = readXlsxSheet(file);
    ASSERT_TRUE(sheet.has_value());

    // Rows 1-3: the headings in column A, the whole width of the table left-aligned.
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const auto a = sheet->cell(QStringLiteral("A%1").arg(row));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text, headings[row - 1]);
        for (const QString& col : {QStringLiteral("A"), QStringLiteral("F")}) {
            const auto c = sheet->cell(col + QString::number(row));
            ASSERT_TRUE(c) << col.toStdString();
            EXPECT_EQ(c->style.horizontal, "left");
            EXPECT_EQ(c->style.vertical, "center");
        }
    }
    // Row 4: the titles, bold, centred, solid 25 % grey.
    const QStringList letters{"A", "B", "C", "D", "E", "F"};
    for (int c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(c);
        const auto t = sheet->cell(letters[c] + "4");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->text, columns[c].title);
        EXPECT_TRUE(t->style.bold);
        EXPECT_EQ(t->style.fill, "C0C0C0");
        EXPECT_EQ(t->style.horizontal, "center");
        EXPECT_EQ(t->style.vertical, "center");
    }

    // The records, rows 5 to 7: numbers as numbers, dates as day numbers with a date format, NULL as nothing.
    struct Expect
    {
        const char* ref;
        std::optional<double> number; // a number; else the text
        const char* text;
        const char* format;
    };
    const Expect cells[] = {
        {"A5", {}, "Cadeira \"B\" & <c>", "General"},
        {"B5", 1.0, "", "General"},
        {"A6", {}, "Mesa", "General"},
        {"B6", 2.0, "", "General"},
        {"C6", 100.5, "", "0.00"},
        {"D6", serial(QDate(2008, 6, 30)), "", "dd/mm/yyyy"},
        {"E6", 7.25, "", "0.00"}, // text that reads as a number, in a decimal column
        {"F6", {}, "nota", "General"},
        {"A7", {}, "Armário", "General"},
        {"C7", 1234.567, "", "0.00"}, // the value whole; the format shows two decimals
        {"D7", serial(QDate(1999, 1, 2), QTime(13, 45)), "", "dd/mm/yyyy hh:mm:ss"},
        {"E7", {}, "n/d", "0.00"}, // not a number: kept as the text it is
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.ref);
        const auto c = sheet->cell(QString::fromLatin1(e.ref));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->isNumber, e.number.has_value());
        if (e.number)
            EXPECT_NEAR(c->number, *e.number, 1e-9);
        else
            EXPECT_EQ(c->text, QString::fromUtf8(e.text));
        EXPECT_EQ(c->style.numberFormat, e.format);
        EXPECT_EQ(c->style.vertical, "center");
    }
    // Integer and decimal values right-aligned, in their cells and as whole columns; the others not.
    for (const char* ref : {"B6", "C6", "E6"})
        EXPECT_EQ(sheet->cell(QString::fromLatin1(ref))->style.horizontal, "right") << ref;
    for (const char* ref : {"A6", "D6", "F6"})
        EXPECT_NE(sheet->cell(QString::fromLatin1(ref))->style.horizontal, "right") << ref;
    const bool rightAligned[] = {false, true, true, false, true, false};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(sheet->columnStyles.value(c + 1).horizontal == "right", rightAligned[c]) << c;
    // NULL cells are left out.
    for (const char* ref : {"C5", "D5", "E5", "F5"})
        EXPECT_FALSE(sheet->cell(QString::fromLatin1(ref))) << ref;

    // The closing row: empty and shaded across the table, and nothing under it.
    for (int c = 0; c < columns.size(); ++c) {
        const auto closing = sheet->cell(letters[c] + "8");
        ASSERT_TRUE(closing) << c;
        EXPECT_TRUE(closing->blank);
        EXPECT_EQ(closing->style.fill, "C0C0C0");
    }
    EXPECT_EQ(sheet->lastRow, 8);

    // Widths: twice the width in "W", halves to even, at most 100. The file adds the cell padding (under one
    // character) to what was set.
    const double widths[] = {20, 5, 12, 15, 8, 100};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const double stored = sheet->widths.value(c + 1, -1);
        EXPECT_GE(stored, widths[c]);
        EXPECT_LT(stored, widths[c] + 1);
    }
    EXPECT_TRUE(sheet->fitToPage);
    EXPECT_EQ(sheet->fitToWidth, 1);
    EXPECT_EQ(sheet->fitToHeight, 0);
}

TEST_P(GridExportTest, AGridWithoutColumnsStillWritesTheHeadings)
{
    const QString file = path(QStringLiteral("vazia.xlsx"));
    ASSERT_TRUE(succeeded(GridExport::toXlsx(data, {}, headings, file)));
    const std::optional<XlsxSheet> sheet = readXlsxSheet(file);
    ASSERT_TRUE(sheet.has_value());
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(sheet->cell(QStringLiteral("A%1").arg(row)).value_or(XlsxCell()).text, headings[row - 1]);
    EXPECT_EQ(sheet->cells.size(), 3);
    EXPECT_EQ(sheet->lastRow, 3);
}

TEST_P(GridExportTest, KindOfAFieldFromItsValues)
{
    // The first value that is not NULL decides; row 1 is NULL in VALOR, DATAQ and QTD.
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("CODIGO")), GridExport::Kind::Integer);
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("valor")), GridExport::Kind::Decimal);
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("DESIGN")), GridExport::Kind::Text);
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("QTD")), GridExport::Kind::Text);
    // SQLite gives dates as text; only a date value says "date".
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("DATAQ")),
              GetParam() == Backend::Postgres ? GridExport::Kind::Date : GridExport::Kind::Text);
    EXPECT_EQ(GridExport::kindFromValues(data, QStringLiteral("NOSUCH")), GridExport::Kind::Text);
}

TEST_P(GridExportTest, AFieldTheDataSetLacksIsRefusedAndNothingIsWritten)
{
    const QString file = path(QStringLiteral("grelha.xlsx"));
    const Expected<void> written = GridExport::toXlsx(
        data, {{QStringLiteral("NOSUCH"), QStringLiteral("X"), 5, GridExport::Kind::Text}}, headings, file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("A grelha mostra um campo que os dados não têm: NOSUCH"));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A write that fails names the file and leaves an earlier file as it was, with nothing beside it; the same
// export then writes over it.
TEST_P(GridExportTest, AFailedWriteLeavesTheEarlierFile)
{
    const QList<GridExport::Column> columns{
        {QStringLiteral("DESIGN"), QStringLiteral("Designação"), 10, GridExport::Kind::Text}};
    const QString missingFolder = path(QStringLiteral("nao-existe/grelha.xlsx"));
    Expected<void> written = GridExport::toXlsx(data, columns, headings, missingFolder);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(
        QStringLiteral("Não foi possível escrever o ficheiro %1").arg(missingFolder)))
        << written.error().toStdString();

    const QString file = path(QStringLiteral("grelha.xlsx"));
    const QByteArray earlier("the export of yesterday");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    {
        FileSizeLimit full(512);
        written = GridExport::toXlsx(data, columns, headings, file);
    }
    ASSERT_FALSE(written);
    EXPECT_TRUE(
        written.error().startsWith(QStringLiteral("Não foi possível escrever o ficheiro %1").arg(file)))
        << written.error().toStdString();
    EXPECT_EQ(readAll(file), earlier);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    ASSERT_TRUE(succeeded(GridExport::toXlsx(data, columns, headings, file)));
    const std::optional<XlsxSheet> sheet = readXlsxSheet(file);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->cell(QStringLiteral("A6")).value_or(XlsxCell()).text, QStringLiteral("Mesa"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridExportTest, ::testing::ValuesIn(testBackends()), BackendName());

TEST(GridExport, KindOfASchemaColumn)
{
    using K = GridExport::Kind;
    const std::pair<ColumnType, K> cases[] = {
        {ColumnType::Integer, K::Integer}, {ColumnType::SmallInt, K::Integer},
        {ColumnType::Float, K::Decimal},   {ColumnType::Currency, K::Decimal},
        {ColumnType::DateTime, K::Date},   {ColumnType::Text, K::Text},
        {ColumnType::NText, K::Text},      {ColumnType::NChar, K::Text},
        {ColumnType::Bit, K::Text},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(GridExport::kindOf(type), kind) << int(type);
}

} // namespace

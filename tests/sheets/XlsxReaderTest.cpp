// The .xlsx reader: workbooks written with libxlsxwriter and by the grid export read back value for value,
// small hand-made workbooks for what libxlsxwriter does not write, and hostile workbooks refused.
#include "platform/sheets/SheetReader.h"

#include "platform/data/DataSet.h"
#include "platform/report/GridExport.h"
#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

using L = QStringList;

class XlsxReaderTest : public ::testing::Test
{
protected:
    // Every file lives in the fixture's temporary directory.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A workbook with one sheet, "Dados", of the given worksheet XML; 1904 dates; a custom date format as
    // style 1 and a built-in decimal format as style 2; one shared string with two runs and a phonetic run.
    QString handMade(const QString& name, const QByteArray& worksheet,
                     const QByteArray& target = "/xl/worksheets/folha.xml") const
    {
        // The relationship rId7 points the sheet at target, but the worksheet part is always
        // stored at xl/worksheets/folha.xml, so another target names a part that is not there.
        // Style index 0 is general, 1 is the custom date format 164 and 2 is built-in format 4.
        // The shared string is expected back as "Olá mundo", with its runs joined and the phonetic
        // "x" left out.
        const QString p = path(name);
        EXPECT_TRUE(writeZip(
            p,
            {{"xl/workbook.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<workbookPr date1904=\"1\"/><sheets><sheet name=\"Dados\" sheetId=\"1\" r:id=\"rId7\"/>"
              "</sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/styles\" Target=\"styles.xml\"/>"
              "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/worksheet\" Target=\"" +
                  target + "\"/></Relationships>"},
             {"xl/styles.xml",
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[$-816]dd/mm/yyyy;@\"/></numFmts>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
              "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs>"
              "</styleSheet>"},
             {"xl/sharedStrings.xml",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\">"
              "<si><r><t>Ol\xC3\xA1 </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">mundo</t></r>"
              "<rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si></sst>"},
             {"xl/worksheets/folha.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                  worksheet + "</worksheet>"}}));
        return p;
    }

    QTemporaryDir m_dir;
};

TEST_F(XlsxReaderTest, ValuesWrittenByLibxlsxwriterComeBackAsWritten)
{
    // Each format pairs a number with a format, and the expected values show which formats read as
    // dates.
    const QString file = path(QStringLiteral("bens.xlsx"));
    lxw_workbook* book = workbook_new(file.toUtf8().constData());
    lxw_format* dayMonthYear = workbook_add_format(book);
    format_set_num_format(dayMonthYear, "dd/mm/yyyy");
    lxw_format* builtInDate = workbook_add_format(book);
    // Built-in format 14 is a date format, even though no format code is written for it.
    format_set_num_format_index(builtInDate, 14);
    lxw_format* decimals = workbook_add_format(book);
    format_set_num_format(decimals, "#,##0.00");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
    lxw_format* time = workbook_add_format(book);
    format_set_num_format(time, "hh:mm");
    lxw_format* days = workbook_add_format(book);
    // The letter d inside the quoted "dias" is literal text. The cell is expected back as N:7, not
    // as a date.
    format_set_num_format(days, "0 \"dias\"");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    lxw_worksheet* bens = workbook_add_worksheet(book, "Bens");
    worksheet_write_string(bens, 0, 0, "Designação", bold);
    worksheet_write_string(bens, 0, 1, "Valor", nullptr);
    worksheet_write_string(bens, 0, 2, "Data", nullptr);
    worksheet_write_string(bens, 0, 3, "Ativo", nullptr);
    worksheet_write_string(bens, 1, 0, "Cadeira ergonómica «Ação»", nullptr);
    // A decimal format leaves the value a number: N:1234.56.
    worksheet_write_number(bens, 1, 1, 1234.56, decimals);
    lxw_datetime leapDay{2024, 2, 29, 0, 0, 0};
    worksheet_write_datetime(bens, 1, 2, &leapDay, dayMonthYear);
    worksheet_write_boolean(bens, 1, 3, 1, nullptr);
    // Row 3 left empty.
    worksheet_write_string(bens, 3, 0, "Mesa", nullptr);
    lxw_datetime firstDay{1900, 1, 1, 0, 0, 0};
    // 1900-01-01 is serial 1 and comes back as D:1900-01-01.
    worksheet_write_datetime(bens, 3, 2, &firstDay, builtInDate);
    // Columns 1 and 3 of this row are empty, so they come back as "E" between the values.
    worksheet_write_number(bens, 3, 4, 0.1, nullptr);
    lxw_format* none = nullptr;
    lxw_rich_string_tuple boldPart{bold, const_cast<char*>("Negrito")};
    lxw_rich_string_tuple plainPart{none, const_cast<char*>(" e não")};
    lxw_rich_string_tuple* rich[] = {&boldPart, &plainPart, nullptr};
    // The bold and plain runs are expected joined as one text, "Negrito e não".
    worksheet_write_rich_string(bens, 4, 0, rich, nullptr);
    lxw_datetime afternoon{1999, 1, 2, 13, 45, 0};
    // Expected as D:1999-01-02: the row compares only the day.
    worksheet_write_datetime(bens, 4, 1, &afternoon, dateTime);
    // A format with hours and minutes but no day gives N:0.5, not a date.
    worksheet_write_number(bens, 4, 2, 0.5, time);
    // Either side of the 29th of February 1900 that the 1900 date system counts.
    lxw_datetime beforeQuirk{1900, 2, 28, 0, 0, 0};
    lxw_datetime afterQuirk{1900, 3, 1, 0, 0, 0};
    // In the 1900 system these are serials 59 and 61, with 60 in between for the day that system
    // counts. They come back as the dates written.
    worksheet_write_datetime(bens, 4, 3, &beforeQuirk, dayMonthYear);
    worksheet_write_datetime(bens, 4, 4, &afterQuirk, dayMonthYear);
    worksheet_write_blank(bens, 4, 5, bold);
    worksheet_write_number(bens, 4, 6, 7, days);
    worksheet_write_blank(bens, 5, 0, bold);
    worksheet_write_blank(bens, 5, 1, bold);
    lxw_worksheet* notas = workbook_add_worksheet(book, "Notas");
    worksheet_write_string(notas, 2, 1, "só uma nota", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const auto sheets = readSheets(file);
    ASSERT_TRUE(succeeded(sheets));
    ASSERT_EQ(sheets->size(), 2);
    EXPECT_EQ(sheets->at(0).name, QStringLiteral("Bens"));
    EXPECT_EQ(lines(sheets->at(0)), (QList<int>{1, 2, 4, 5}));
    EXPECT_EQ(described(sheets->at(0)),
              (QList<QStringList>{
                  L{"T:Designação", "T:Valor", "T:Data", "T:Ativo"},
                  L{"T:Cadeira ergonómica «Ação»", "N:1234.56", "D:2024-02-29", "B:1"},
                  L{"T:Mesa", "E", "D:1900-01-01", "E", "N:0.1"},
                  L{"T:Negrito e não", "D:1999-01-02", "N:0.5", "D:1900-02-28", "D:1900-03-01", "E", "N:7"},
              }));
    EXPECT_EQ(sheets->at(1).name, QStringLiteral("Notas"));
    EXPECT_EQ(lines(sheets->at(1)), QList<int>{3});
    EXPECT_EQ(described(sheets->at(1)), (QList<QStringList>{L{"E", "T:só uma nota"}}));
}

TEST_F(XlsxReaderTest, InlineStringsAreRead)
{
    // In constant memory libxlsxwriter writes strings inline rather than shared.
    const QString file = path(QStringLiteral("inline.xlsx"));
    lxw_workbook_options options{LXW_TRUE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(file.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Folha1");
    worksheet_write_string(sheet, 0, 0, "Ação €", nullptr);
    // Inline strings are read as text, and a negative number comes back as N:-3.25.
    worksheet_write_number(sheet, 0, 1, -3.25, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const auto sheets = readSheets(file);
    ASSERT_TRUE(succeeded(sheets));
    ASSERT_EQ(sheets->size(), 1);
    EXPECT_EQ(described(sheets->at(0)), (QList<QStringList>{L{"T:Ação €", "N:-3.25"}}));
}

TEST_F(XlsxReaderTest, AFormulaRefusesTheFileNamingTheSheetAndCell)
{
    const QString file = path(QStringLiteral("formulas.xlsx"));
    lxw_workbook* book = workbook_new(file.toUtf8().constData());
    lxw_worksheet* first = workbook_add_worksheet(book, "Resumo");
    // The first sheet is valid, yet the formula on the second sheet still refuses the whole file.
    worksheet_write_number(first, 0, 0, 1, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Folha1");
    for (int r = 0; r < 4; ++r)
        worksheet_write_number(sheet, r, 0, r + 1, nullptr);
    // Row 4 and column 2 is C5, the cell the message names along with the formula's text.
    worksheet_write_formula(sheet, 4, 2, "=SUM(A1:A4)", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const auto sheets = readSheets(file);
    ASSERT_FALSE(sheets.has_value());
    EXPECT_EQ(sheets.error(),
              QStringLiteral("A célula Folha1!C5 contém uma fórmula: =SUM(A1:A4). Substitua as "
                             "fórmulas pelos seus valores e importe de novo."));
}

TEST_F(XlsxReaderTest, HandMadeWorkbookWith1904DatesIsoDatesErrorsAndCellsWithoutReferences)
{
    const QString file =
        handMade(QStringLiteral("feito.xlsx"),
                 "<sheetData><row><c t=\"s\"><v>0</v></c><c s=\"1\"><v>0</v></c><c s=\"1\"><v>366.75</v></c>"
                 "<c t=\"d\"><v>2024-05-01T00:00:00</v></c><c t=\"e\"><v>#N/A</v></c><c "
                 "s=\"2\"><v>2.5</v></c><c t=\"s\" s=\"1\"/></row>"
                 "<row r=\"3\"><c r=\"C3\" t=\"b\"><v>0</v></c></row>"
                 "<row><c r=\"B4\" t=\"inlineStr\"><is><t>em linha</t></is></c></row></sheetData>");
    const auto sheets = readSheets(file);
    ASSERT_TRUE(succeeded(sheets));
    ASSERT_EQ(sheets->size(), 1);
    EXPECT_EQ(sheets->at(0).name, QStringLiteral("Dados"));
    EXPECT_EQ(lines(sheets->at(0)), (QList<int>{1, 3, 4}));
    EXPECT_EQ(described(sheets->at(0)), (QList<QStringList>{L{"T:Olá mundo", "D:1904-01-01", "D:1905-01-01",
                                                              "D:2024-05-01", "T:#N/A", "N:2.5"},
                                                            L{"E", "E", "B:0"}, L{"E", "T:em linha"}}));
}

struct HostileCase
{
    // The label SCOPED_TRACE gives the case.
    const char* what;
    QByteArray worksheet;
    QString message;
    qint64 maxUnpackedBytes = 0; // 0: the default
};

TEST_F(XlsxReaderTest, HostileAndBrokenWorkbooksAreRefusedWithAMessage)
{
    // Each entity repeats the one before ten times, so lol3 would expand to 1,000 copies of "lol".
    // The expected message refuses the declaration itself.
    const QByteArray laughs =
        "<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
    // Whitespace is valid XML: only the count of unpacked bytes stops the reading.
    const QByteArray padding(100 * 1024 * 1024, ' ');
    const QList<HostileCase> cases{
        {"a 1 MB cell",
         "<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray(1024 * 1024, 'x') +
             "</t></is></c></row></sheetData>",
         "A célula Dados!B2 tem mais de 32767 caracteres."},
        {"a formula without its text, shared with other cells",
         "<sheetData><row r=\"5\"><c r=\"D5\"><f t=\"shared\" si=\"0\"/><v>3</v></c></row></sheetData>",
         "A célula Dados!D5 contém uma fórmula: partilhada com outras células. Substitua as fórmulas pelos "
         "seus "
         "valores e importe de novo."},
        {"a malformed worksheet", "<sheetData>\n<row><c><v>1</v></row></sheetData>",
         "O ficheiro hostil.xlsx está danificado: a parte xl/worksheets/folha.xml não é XML válido (linha "
         "3)."},
        {"a shared string that is not there", "<sheetData><row><c t=\"s\"><v>9</v></c></row></sheetData>",
         "O ficheiro hostil.xlsx está danificado: a parte xl/worksheets/folha.xml não é XML válido (linha "
         "2)."},
        {"no rows", "<sheetData/>", "O ficheiro hostil.xlsx está vazio."},
        {"only blank styled cells", "<sheetData><row r=\"1\"><c r=\"A1\" s=\"2\"/></row></sheetData>",
         "O ficheiro hostil.xlsx está vazio."},
        {"a row past the limit", "<sheetData><row r=\"1100001\"><c><v>1</v></c></row></sheetData>",
         "A folha Dados tem mais de 1100000 linhas."},
        {"a column past the limit", "<sheetData><row r=\"7\"><c r=\"XFE7\"><v>1</v></c></row></sheetData>",
         "A linha 7 da folha Dados tem mais de 16384 colunas."},
        {"a zip bomb", "<sheetData>" + padding + "</sheetData>",
         "O ficheiro hostil.xlsx foi recusado: descomprimido, passa de 16 MB.", 16 * 1024 * 1024},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Default limits, except for the case that lowers the unpacked size to 16 MB against 100
        // MB of padding.
        SheetLimits limits;
        if (c.maxUnpackedBytes > 0)
            limits.maxUnpackedBytes = c.maxUnpackedBytes;
        // Every case writes the same file name, hostil.xlsx, which the expected messages name.
        const auto sheets = readSheets(handMade(QStringLiteral("hostil.xlsx"), c.worksheet), limits);
        ASSERT_FALSE(sheets.has_value());
        EXPECT_EQ(sheets.error(), c.message);
    }

    // A document type declaration, before the worksheet's element.
    const QString doctype = path(QStringLiteral("risos.xlsx"));
    // The package holds only xl/workbook.xml, and the DOCTYPE in it is what the message names.
    ASSERT_TRUE(writeZip(
        doctype, {{"xl/workbook.xml", "<?xml version=\"1.0\"?>" + laughs + "<workbook>&lol3;</workbook>"}}));
    const auto laughed = readSheets(doctype);
    ASSERT_FALSE(laughed.has_value());
    EXPECT_EQ(laughed.error(),
              QStringLiteral("O ficheiro risos.xlsx foi recusado: a parte xl/workbook.xml contém "
                             "uma declaração DOCTYPE, que uma folha de cálculo não usa."));

    // A relative target resolves against xl/, so the missing part is named
    // xl/worksheets/nenhuma.xml.
    const auto missing =
        readSheets(handMade(QStringLiteral("falta.xlsx"), "<sheetData/>", "worksheets/nenhuma.xml"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(),
              QStringLiteral(
                  "O ficheiro falta.xlsx está incompleto: falta-lhe a parte xl/worksheets/nenhuma.xml."));
}

TEST_F(XlsxReaderTest, TheGridExportReadsBackValueForValue)
{
    TempDatabase temp(Backend::Sqlite, QStringLiteral("grid"));
    execOrFail(temp.db(), QStringLiteral("CREATE TABLE IMBGRELHA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                         "DESIGN VARCHAR(60), VALOR DOUBLE PRECISION, DATAQ TIMESTAMP)"));
    execOrFail(temp.db(),
               QStringLiteral("INSERT INTO IMBGRELHA VALUES (1, 'Cadeira \"B\" & <c>', NULL, NULL)"));
    execOrFail(
        temp.db(),
        QStringLiteral("INSERT INTO IMBGRELHA VALUES (2, 'Armário', 1234.567, '1999-01-02 13:45:00')"));
    DataSet data;
    data.setDatabase(temp.db());
    data.setSql(QStringLiteral("SELECT * FROM IMBGRELHA ORDER BY CODIGO"));
    ASSERT_TRUE(succeeded(data.open()));
    using K = GridExport::Kind;
    const QList<GridExport::Column> columns{
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 4, K::Integer},
        {QStringLiteral("DESIGN"), QStringLiteral("Designação"), 20, K::Text},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 8, K::Decimal},
        {QStringLiteral("DATAQ"), QStringLiteral("Data Aquisição"), 8, K::Date},
    };
    const QString file = path(QStringLiteral("grelha.xlsx"));
    ASSERT_TRUE(
        succeeded(GridExport::toXlsx(data, columns,
                                     {QStringLiteral("Empresa Demonstração, Lda"),
                                      QStringLiteral("BDE Alias: DEMO"), QStringLiteral("Tabela: Fichas")},
                                     file)));

    const auto sheets = readSheets(file);
    ASSERT_TRUE(succeeded(sheets));
    ASSERT_EQ(sheets->size(), 1);
    // The closing shaded row holds no values and is left out.
    EXPECT_EQ(lines(sheets->at(0)), (QList<int>{1, 2, 3, 4, 5, 6}));
    // Record 1's NULL value and date give no cells after its text. The decimal keeps all three
    // places, and the timestamp reads back as the date.
    EXPECT_EQ(described(sheets->at(0)),
              (QList<QStringList>{
                  L{"T:Empresa Demonstração, Lda"}, L{"T:BDE Alias: DEMO"}, L{"T:Tabela: Fichas"},
                  L{"T:Código", "T:Designação", "T:Valor", "T:Data Aquisição"},
                  L{"N:1", "T:Cadeira \"B\" & <c>"}, L{"N:2", "T:Armário", "N:1234.567", "D:1999-01-02"}}));
}

} // namespace

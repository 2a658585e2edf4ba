// The .ods reader: typed cells, texts made of paragraphs, spans and spaces, repeated cells and rows (the
// empty ones never unfolded), formulas and hostile documents refused.
#include "platform/sheets/SheetReader.h"

#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/Succeeded.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using L = QStringList;

const QByteArray documentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
    "<office:body><office:spreadsheet>";
const QByteArray documentEnd = "</office:spreadsheet></office:body></office:document-content>";

// The row of empty cells a spreadsheet program writes to the end of a sheet, repeated to its last row.
const QByteArray trailingEmptyRows =
    "<table:table-row table:number-rows-repeated=\"1048000\">"
    "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>";

// Writes .ods archives into a temporary directory, which is removed with the fixture.
class OdsReaderTest : public ::testing::Test
{
protected:
    // The fixture uses EXPECT because gtest's ASSERT only works in void functions. A failed write
    // is still reported, and the path is returned anyway.
    QString ods(const QString& name, const QByteArray& tables) const
    {
        const QString p = m_dir.filePath(name);
        EXPECT_TRUE(writeZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                 {"content.xml", documentStart + tables + documentEnd}}));
        return p;
    }

    QTemporaryDir m_dir;
};

TEST_F(OdsReaderTest, CellsComeBackTypedWithTheirTextAndRepeats)
{
    const QByteArray bens =
        "<table:table table:name=\"Bens\"><table:table-column table:number-columns-repeated=\"5\"/>"
        "<table:table-row>"
        "<table:table-cell "
        "office:value-type=\"string\"><text:p>Designa\xC3\xA7\xC3\xA3o</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>Valor</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
        "<table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>Cadeira<text:s text:c=\"3\"/><text:span "
        "text:style-name=\"T1\">azul</text:span><text:s/>A<text:tab/>B</text:p><text:p>segunda "
        "linha</text:p><office:annotation><text:p>nota "
        "escondida</text:p></office:annotation></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1234.5\"><text:p>1 234,50</text:p>"
        "</table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T10:30:00\">"
        "<text:p>29/02/2024</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"boolean\" "
        "office:boolean-value=\"true\"><text:p>VERDADEIRO</text:p>"
        "</table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"><text:p>25%</text:p>"
        "</table:table-cell>"
        "<table:table-cell office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"-10.5\">"
        "<text:p>-10,50 \xE2\x82\xAC</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"float\" "
        "office:value=\"7\">"
        "<text:p>7</text:p></table:table-cell><table:covered-table-cell office:value-type=\"string\">"
        "<text:p>coberta</text:p></table:covered-table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>" +
        trailingEmptyRows + "</table:table>";
    // The second cell takes its text from office:string-value, as it has no paragraph. The empty
    // first cell stays as "E" because a filled cell follows it.
    const QByteArray notas =
        "<table:table table:name=\"Notas\"><table:table-row><table:table-cell/>"
        "<table:table-cell office:value-type=\"string\" office:string-value=\"s\xC3\xB3 uma\"/>"
        "</table:table-row></table:table>";

    // Were the empty rows and cells unfolded, these limits would refuse the file long before its end.
    SheetLimits limits;
    // A limit of 100 cells would be passed at once by 16000-cell rows, so this shows the empty
    // repeats are never unfolded.
    limits.maxCells = 100;
    const auto sheets = readSheets(ods(QStringLiteral("bens.ods"), bens + notas), limits);
    ASSERT_TRUE(succeeded(sheets));
    ASSERT_EQ(sheets->size(), 2);
    EXPECT_EQ(sheets->at(0).name, QStringLiteral("Bens"));
    EXPECT_EQ(lines(sheets->at(0)), (QList<int>{1, 4, 5, 6}));
    // Two empty cells come first, then 7 repeated over three columns, then the covered cell. Both
    // repeated rows are identical.
    const L sevens{"E", "E", "N:7", "N:7", "N:7", "T:coberta"};
    EXPECT_EQ(described(sheets->at(0)),
              (QList<QStringList>{L{"T:Designação", "T:Valor"},
                                  L{"T:Cadeira   azul A\tB\nsegunda linha", "N:1234.5", "D:2024-02-29", "B:1",
                                    "N:0.25", "N:-10.5"},
                                  sevens, sevens}));
    // Numbers keep the text the sheet shows, for messages.
    EXPECT_EQ(sheets->at(0).rows.at(1).cells.at(1).text, QStringLiteral("1 234,50"));
    EXPECT_EQ(sheets->at(1).name, QStringLiteral("Notas"));
    EXPECT_EQ(described(sheets->at(1)), (QList<QStringList>{L{"E", "T:só uma"}}));
}

TEST_F(OdsReaderTest, FormulasHostileAndBrokenDocumentsAreRefused)
{
    // One million rows of 16000 filled cells each, far beyond the cell bound of 20000000 that the
    // message names.
    const QByteArray filledRow = "<table:table-row table:number-rows-repeated=\"1000000\">"
                                 "<table:table-cell table:number-columns-repeated=\"16000\" "
                                 "office:value-type=\"float\" office:value=\"1\"/></table:table-row>";
    struct Case
    {
        const char* what;
        QByteArray tables;
        QString message;
    };
    const QList<Case> cases{
        {"a formula",
         "<table:table table:name=\"Folha1\"><table:table-row><table:table-cell/></table:table-row>"
         "<table:table-row table:number-rows-repeated=\"2\"/><table:table-row><table:table-cell/>"
         "<table:table-cell table:formula=\"of:=SUM([.A1:.A2])\" office:value-type=\"float\" "
         "office:value=\"3\"/>"
         "</table:table-row></table:table>",
         "A célula Folha1!B4 contém uma fórmula: =SUM([.A1:.A2]). Substitua as fórmulas pelos seus valores e "
         "importe de novo."},
        {"a filled row repeated a million times",
         "<table:table table:name=\"Grande\">" + filledRow + "</table:table>",
         "O ficheiro hostil.ods tem mais de 20000000 células preenchidas."},
        {"a filled cell repeated past the last column",
         "<table:table table:name=\"Larga\"><table:table-row><table:table-cell "
         "table:number-columns-repeated=\"20000\" "
         "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row></table:table>",
         "A linha 1 da folha Larga tem mais de 16384 colunas."},
        {"a filled row past the last row",
         "<table:table table:name=\"Longa\"><table:table-row table:number-rows-repeated=\"1100000\"/>"
         "<table:table-row><table:table-cell office:value-type=\"float\" "
         "office:value=\"1\"/></table:table-row>"
         "</table:table>",
         "A folha Longa tem mais de 1100000 linhas."},
        {"a cell of a million spaces",
         "<table:table table:name=\"Espacos\"><table:table-row><table:table-cell "
         "office:value-type=\"string\">"
         "<text:p>a<text:s text:c=\"1000000\"/>b</text:p></table:table-cell></table:table-row></table:table>",
         "A célula Espacos!A1 tem mais de 32767 caracteres."},
        {"only empty rows", "<table:table table:name=\"Vazia\">" + trailingEmptyRows + "</table:table>",
         "O ficheiro hostil.ods está vazio."},
        {"an unclosed cell",
         "<table:table table:name=\"M\"><table:table-row><table:table-cell></table:table-row>",
         "O ficheiro hostil.ods está danificado: a parte content.xml não é XML válido (linha 2)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes to the same hostil.ods, which is why each message names that file.
        const auto sheets = readSheets(ods(QStringLiteral("hostil.ods"), c.tables));
        ASSERT_FALSE(sheets.has_value());
        EXPECT_EQ(sheets.error(), c.message);
    }

    // Nested entity declarations. The reader refuses the part because of its DOCTYPE, as the
    // expected message states.
    const QString laughs = m_dir.filePath(QStringLiteral("risos.ods"));
    ASSERT_TRUE(writeZip(laughs, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                  {"content.xml", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">"
                                                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><d>&b;</d>"}}));
    const auto laughed = readSheets(laughs);
    ASSERT_FALSE(laughed.has_value());
    EXPECT_EQ(laughed.error(),
              QStringLiteral("O ficheiro risos.ods foi recusado: a parte content.xml contém uma "
                             "declaração DOCTYPE, que uma folha de cálculo não usa."));

    // The directory's checksum for content.xml no longer matches its data.
    const QString corrupt =
        ods(QStringLiteral("estragado.ods"),
            "<table:table table:name=\"A\"><table:table-row><table:table-cell "
            "office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>");
    QFile corruptFile(corrupt);
    ASSERT_TRUE(corruptFile.open(QIODevice::ReadWrite));
    QByteArray bytes = corruptFile.readAll();
    // Finds the last central-directory record, which belongs to content.xml since it was written
    // second. It cannot be at offset 0, because local headers come first.
    const qsizetype record = bytes.lastIndexOf("PK\x01\x02");
    ASSERT_GT(record, 0);
    // Offset 16 in a central-directory record holds the CRC-32. XOR with 0x55 changes its first
    // byte, and the entry's data is left untouched.
    bytes[record + 16] = char(bytes[record + 16] ^ 0x55);
    ASSERT_TRUE(corruptFile.seek(0));
    // The bytes are written back over the same length, so only the checksum differs.
    ASSERT_EQ(corruptFile.write(bytes), bytes.size());
    corruptFile.close();
    const auto damaged = readSheets(corrupt);
    ASSERT_FALSE(damaged.has_value());
    EXPECT_EQ(damaged.error(),
              QStringLiteral("O ficheiro estragado.ods está danificado ou incompleto e não pode ser lido."));

    const QString noContent = m_dir.filePath(QStringLiteral("sem.ods"));
    // The archive holds only the mimetype entry, so content.xml is missing.
    ASSERT_TRUE(writeZip(noContent, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}));
    const auto missing = readSheets(noContent);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(),
              QStringLiteral("O ficheiro sem.ods está incompleto: falta-lhe a parte content.xml."));
}

} // namespace

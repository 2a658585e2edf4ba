// The grid side of the spreadsheet export: the columns a grid shows, the file written and opened, and every
// failure shown to the user.
#include "platform/forms/ui/GridToSpreadsheet.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/TableDef.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"
#include "tests/support/XlsxReader.h"

#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GridToSpreadsheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        execOrFail(m_temp.db(),
                   QStringLiteral("CREATE TABLE IMBGRELHA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                  "DESIGN VARCHAR(60), VALOR DOUBLE PRECISION, DATAQ TIMESTAMP)"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBGRELHA VALUES (1, 'Mesa', 100.5, "
                                               "'2008-06-30 00:00:00')"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBGRELHA VALUES (2, 'Cadeira', 20, NULL)"));
        data.setDatabase(m_temp.db());
        data.setSql(QStringLiteral("SELECT * FROM IMBGRELHA ORDER BY CODIGO"));
        ASSERT_TRUE(succeeded(data.open()));
        model.setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                          {QStringLiteral("DESIGN"), QStringLiteral("Designação")},
                          {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                          {QStringLiteral("DATAQ"), QStringLiteral("Data Aquisição")}});
        grid.setModel(&model);
        w = grid.fontMetrics().horizontalAdvance(QLatin1Char('W'));
        ASSERT_GT(w, 0);
        // As the user left it: "Designação" dragged to the front, "Valor" hidden, widths in whole W.
        grid.horizontalHeader()->resizeSection(0, 5 * w);
        grid.horizontalHeader()->resizeSection(1, 60 * w);
        grid.horizontalHeader()->resizeSection(3, 8 * w);
        grid.horizontalHeader()->moveSection(1, 0);
        grid.setColumnHidden(2, true);
    }

    // The table's definition as a schema would state it: DATAQ is a date although SQLite gives text.
    static TableDef table()
    {
        TableDef t;
        t.name = QStringLiteral("IMBGRELHA");
        t.columns = {{QStringLiteral("CODIGO"), ColumnType::Integer},
                     {QStringLiteral("DATAQ"), ColumnType::DateTime}};
        return t;
    }

    // Records the files it is asked to open, and answers as told.
    GridToSpreadsheet::Opener opener(bool answer = true)
    {
        return [this, answer](const QUrl& url) {
            opened << url;
            return answer;
        };
    }

    TempDatabase m_temp{Backend::Sqlite, QStringLiteral("gridui")};
    DataSet data;
    DataSetModel model{&data};
    QTableView grid;
    int w = 0;
    QTemporaryDir folder;
    RecordingDialogs dialogs;
    QList<QUrl> opened;
    const GridExport::Headings headings{QStringLiteral("Empresa Demonstração, Lda"),
                                        QStringLiteral("BDE Alias: DEMO"),
                                        QStringLiteral("Tabela: Fichas do Ruvovovided")};
};

TEST_F(GridToSpreadsheetTest, ColumnsAreTheVisibleOnesInTheOrderShown)
{
    const TableDef def = table();
    const Expected<QList<GridExport::Column>> columns = GridToSpreadsheet::columnsOf(grid, &def);
    ASSERT_TRUE(succeeded(columns));
    ASSERT_EQ(columns->size(), 3);
    struct Expect
    {
        const char* field;
        const char* title;
        double widthInW;
        GridExport::Kind kind;
    };
    const Expect expected[] = {
        {"DESIGN", "Designação", 60, GridExport::Kind::Text}, // from its values: text
        {"CODIGO", "Código", 5, GridExport::Kind::Integer},
        {"DATAQ", "Data Aquisição", 8, GridExport::Kind::Date}, // from the table, not from its text values
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GridExport::Column& c = columns->at(i);
        EXPECT_EQ(c.field, QString::fromLatin1(expected[i].field));
        EXPECT_EQ(c.title, QString::fromUtf8(expected[i].title));
        EXPECT_DOUBLE_EQ(c.widthInW, expected[i].widthInW);
        EXPECT_EQ(c.kind, expected[i].kind);
    }
    // Without a table every kind comes from the values: SQLite's dates are text.
    const Expected<QList<GridExport::Column>> guessed = GridToSpreadsheet::columnsOf(grid);
    ASSERT_TRUE(succeeded(guessed));
    EXPECT_EQ(guessed->at(1).kind, GridExport::Kind::Integer);
    EXPECT_EQ(guessed->at(2).kind, GridExport::Kind::Text);
}

TEST_F(GridToSpreadsheetTest, ExportWritesTheGridAndOpensTheFile)
{
    const TableDef def = table();
    const QString file =
        GridToSpreadsheet::exportGrid(grid, headings, dialogs, &def, folder.path(), opener());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(file));

    const std::optional<XlsxSheet> sheet = readXlsxSheet(file);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->cell("A1").value_or(XlsxCell()).text, headings[0]);
    EXPECT_EQ(sheet->cell("A3").value_or(XlsxCell()).text, headings[2]);
    const char* row4[] = {"Designação", "Código", "Data Aquisição"};
    const char* row5[] = {"Mesa", "", ""};
    for (int c = 0; c < 3; ++c) {
        const QString col(QChar(u'A' + c));
        EXPECT_EQ(sheet->cell(col + "4").value_or(XlsxCell()).text, QString::fromUtf8(row4[c])) << c;
        EXPECT_EQ(sheet->cell(col + "5").value_or(XlsxCell()).text, QString::fromUtf8(row5[c])) << c;
    }
    EXPECT_DOUBLE_EQ(sheet->cell("B5").value_or(XlsxCell()).number, 1);
    EXPECT_TRUE(sheet->cell("C5").value_or(XlsxCell()).isNumber); // the date, as a date
    EXPECT_FALSE(sheet->cell("D5"));                              // the hidden column is not exported
    EXPECT_GE(sheet->widths.value(1), 100);
    EXPECT_LT(sheet->widths.value(1), 101);
    EXPECT_EQ(sheet->lastRow, 7);
}

// Each failure reaches the user through the Dialogs service; nothing is opened that was not written, and no
// empty file is left behind.
TEST_F(GridToSpreadsheetTest, FailuresAreShown)
{
    // A folder that is not there.
    const QString missing = folder.filePath(QStringLiteral("nao-existe"));
    EXPECT_TRUE(GridToSpreadsheet::exportGrid(grid, headings, dialogs, nullptr, missing, opener()).isEmpty());
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Não foi possível criar um ficheiro em %1").arg(missing)});

    // A full disk.
    dialogs.errors.clear();
    {
        FileSizeLimit full(512);
        EXPECT_TRUE(GridToSpreadsheet::exportGrid(grid, headings, dialogs, nullptr, folder.path(), opener())
                        .isEmpty());
    }
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(QStringLiteral("Não foi possível escrever o ficheiro ")))
        << dialogs.errors.first().toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A grid that does not show a data set.
    dialogs.errors.clear();
    QStandardItemModel items(2, 2);
    QTableView other;
    other.setModel(&items);
    EXPECT_TRUE(
        GridToSpreadsheet::exportGrid(other, headings, dialogs, nullptr, folder.path(), opener()).isEmpty());
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("A grelha não mostra dados que se possam exportar.")});
    EXPECT_TRUE(opened.isEmpty());

    // Written, but no application would open it: the file stays and the user is told where it is.
    dialogs.errors.clear();
    const QString file =
        GridToSpreadsheet::exportGrid(grid, headings, dialogs, nullptr, folder.path(), opener(false));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(readXlsxSheet(file).has_value());
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Não foi possível abrir o ficheiro %1").arg(file)});
}

} // namespace

// Tests of the import of an asset register: the same figures as typed on the card, the same database from
// the same rows however the file writes them, every refusal with its message, and all or nothing.
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/AssetRecord.h"
#include "SrcRirivoderov/assets/CostShareEntry.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/sheets/SheetMessages.h"
#include "platform/sheets/SheetReader.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <xlsxwriter.h>

namespace {

const QString Year = QStringLiteral("2021");
const QDate WorkingDate(2021, 12, 31);

// A sheet of text cells, as a CSV file gives it: the first row is line 1.
Sheet textSheet(const QList<QStringList>& rows, int firstLine = 1)
{
    Sheet s;
    s.name = QStringLiteral("bens");
    int line = firstLine;
    for (const QStringList& r : rows) {
        SheetRow row;
        row.line = line++;
        for (const QString& t : r) {
            SheetCell c;
            c.kind = t.isEmpty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text;
            c.text = t;
            row.cells << c;
        }
        s.rows << row;
    }
    return s;
}

SheetCell numberCell(double n)
{
    SheetCell c;
    c.kind = SheetCell::Kind::Number;
    c.number = n;
    c.text = QString::number(n, 'g', 15);
    return c;
}

SheetCell dateCell(const QDate& d)
{
    SheetCell c;
    c.kind = SheetCell::Kind::Date;
    c.date = d;
    c.text = d.toString(Qt::ISODate);
    return c;
}

// The company every import goes into: the chart, cost centres, codes, branches, movement types and norms of
// the working year 2021, and the card's look-ups over them.
class Company
{
public:
    explicit Company(Backend backend, const QString& tag) : m_temp(backend, tag)
    {
        EXPECT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        exec("INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES "
             "('2021', '423', 'Equipamento básico', 'I'), ('2021', '4231', 'Máquinas', 'L'), "
             "('2021', '6423', 'Amort. equipamento', 'L'), ('2021', '2211', 'Zeta Lda', 'L'), "
             "('2021', '4821', 'Amort. acumuladas', 'L'), ('2020', '424', 'Antiga', 'I')");
        exec("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES ('CC01', 'Produção', '2021', 'L'), "
             "('CC02', 'Manutenção', '2021', 'L'), ('CC00', 'Fábrica', '2021', 'I'), "
             "('CC09', 'Antigo', '2020', 'L')");
        exec("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES "
             "(2375, 'Computadores', 25, 33.33), (100, 'Terrenos', 0, 0)");
        exec("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede')");
        exec("INSERT INTO CNTPARDES (NRO, NOME, DIARIO, ANO) VALUES (7, 'Compras', 'COM', '2021'), "
             "(9, 'Abates', 'ABT', '2020')");
        exec("INSERT INTO IMBDECLEI (IDENTIFICACAO) VALUES ('264/92')");
        exec("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES (5, 1.1, '264/92', '1992')");
        const auto prepare = [this](DataSet& set, const char* sql) {
            set.setDatabase(db());
            set.setSql(QString::fromLatin1(sql));
        };
        prepare(m_codOfic, "SELECT * FROM IMBCODOFIC ORDER BY CODIGO");
        prepare(m_sucursal, "SELECT * FROM IMBSUCURSAL ORDER BY CODIGO");
        prepare(m_ccusto, "SELECT * FROM CCUSTO WHERE ANO = :WAno AND TIPO = 'L' ORDER BY CODIGO");
        m_ccusto.setParam(QStringLiteral("WAno"), Year);
        for (DataSet* set : {&m_codOfic, &m_sucursal, &m_ccusto})
            EXPECT_TRUE(succeeded(set->open()));
        m_lookups = std::make_unique<AssetCardLookups>(db(), Year, m_codOfic, m_sucursal, m_ccusto);
        EXPECT_TRUE(succeeded(m_lookups->openAccounts()));
    }

    QSqlDatabase db() const { return m_temp.db(); }
    void exec(const char* sql) const { execOrFail(db(), QString::fromUtf8(sql)); }

    AssetImport::Setup setup() const { return {db(), Year, WorkingDate, 0, m_lookups.get()}; }

    // Every row of the asset tables, in key order, values as text: what two imports are compared by.
    QStringList dump() const
    {
        QStringList out;
        for (const char* sql : {"SELECT * FROM IMBIMOBMAS ORDER BY CODIGO",
                                "SELECT * FROM IMBIMOBAQUIS ORDER BY CODIGO, DATA, CODDES, DIARIO, DOCNRO",
                                "SELECT * FROM IMBIMOBREINT ORDER BY CODIGO, ANO, DETAIL",
                                "SELECT * FROM IMBIMOBCCUSTO ORDER BY CODIGO, CCUSTO"}) {
            QSqlQuery q(db());
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    bool number = false;
                    const double d = v.toString().toDouble(&number);
                    values << q.record().fieldName(i).toUpper() + QLatin1Char('=') +
                                  (v.isNull() ? QStringLiteral("NULL")
                                   : number   ? QString::number(d, 'f', 6)
                                              : v.toString());
                }
                out << values.join(QLatin1Char(' '));
            }
        }
        return out;
    }

    int count(const char* table) const
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
        return q.next() ? q.value(0).toInt() : -1;
    }

private:
    TempDatabase m_temp;
    DataSet m_codOfic, m_sucursal, m_ccusto;
    std::unique_ptr<AssetCardLookups> m_lookups;
};

// Two assets in the card's export layout (three headings, then the titles), with the columns a register
// usually has; the second takes its rates from its official code.
const QStringList AssetTitles{"Código do Bem", "DESIGN",   "SIGLA",      "FORNEC",      "TIPOIMOB",
                              "ESTADO",        "CODOFIC",  "TAXASATE89", "TAXAACTUAL",  "QUOMIN",
                              "INIUTIL",       "SUCURSAL", "CCUSTO",     "AGRUPACONTA", "POCAQUI",
                              "POCAMORDEB",    "ALIENADO", "TOTREINT",   "REAVALIAVEL", "INIAMORACUM"};
const QList<QStringList> AssetRows{{"1",    "Torno CNC", "Torno", "2211",       "C", "N",     "",
                                    "5",    "12,5",      "0",     "01/02/2019", "1", "CC01",  "423",
                                    "4231", "6423",      "N",     "N",          "S", "250,00"},
                                   {"2",          "Servidor", "Srv",  "",    "c", "u", "2375", "",  "",  "",
                                    "2020-06-15", "1",        "CC01", "423", "",  "",  "N",    "N", "S", ""}};
const QStringList MovementTitles{"CODIGO", "DATA",       "CODDES",    "DIARIO",
                                 "DOCNRO", "VALLIQUIDO", "VALIVADED", "VALIVANDED"};
const QList<QStringList> MovementRows{{"1", "01/02/2019", "7", "COM", "10", "10.000,00", "2.300,00", ""},
                                      {"1", "15/03/2021", "0", "", "11", "1500,5", "", ""},
                                      {"2", "15/06/2020", "7", "COM", "12", "3000", "690", "0"}};
const QStringList HistoryTitles{"CODIGO",      "ANO",         "DETAIL",     "NORMLEG",     "EXERC_TAXA",
                                "EXERC_VALOR", "VALORACTUAL", "ACUM_VALOR", "ACUM_VALLIQ", "DUODECIMOS"};
const QList<QStringList> HistoryRows{{"1", "2019", "1", "0", "12,5", "1250", "10000", "1250", "8750", "0"},
                                     {"1", "2020", "2", "0", "12,5", "1250", "10000", "2500", "7500", "0"}};
const QStringList ShareTitles{"Código do Bem", "CCUSTO", "DESIGN", "PERC"};

ImportSource source(const char* file, const QStringList& titles, const QList<QStringList>& rows,
                    bool headings = false)
{
    QList<QStringList> all;
    if (headings)
        all << QStringList{"Empresa Demo"} << QStringList{"BDE Alias: "}
            << QStringList{"Tabela: Fichas do Ruvovovided"};
    all << titles << rows;
    return {QString::fromLatin1(file), textSheet(all)};
}

QStringList refusalTexts(const AssetImport& import)
{
    QStringList out;
    for (const ImportRefusal& r : import.refusals())
        out << QStringLiteral("%1:%2 [%3] '%4' %5").arg(r.file).arg(r.line).arg(r.column, r.value, r.message);
    return out;
}

class AssetImportTest : public ::testing::TestWithParam<Backend>
{
};

// The imported register holds what typing it into the card holds: records with the card's new-record values
// where the file says nothing, the official code's rates, ANOAQUI, the movements and history rows, and every
// column the card's recalculation writes.
TEST_P(AssetImportTest, GivesTheFiguresOfTheCardsOwnRecalculation)
{
    Company imported(GetParam(), QStringLiteral("imp"));
    AssetImport import(imported.setup());
    ASSERT_TRUE(succeeded(import.check(source("bens.csv", AssetTitles, AssetRows, true),
                                       source("mov.csv", MovementTitles, MovementRows),
                                       source("hist.csv", HistoryTitles, HistoryRows))));
    EXPECT_EQ(refusalTexts(import), QStringList());
    ASSERT_TRUE(succeeded(import.write()));

    // The same assets entered as the card enters them, then recalculated by the card's recalculation.
    Company typed(GetParam(), QStringLiteral("typed"));
    const SqlDialect& dialect = SqlDialect::of(typed.db());
    const auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(typed.db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    const QString record = QStringLiteral(
        "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, SIGLA, FORNEC, NROUNI, TIPOIMOB, ESTADO, CODOFIC, "
        "TAXASATE89, "
        "TAXAACTUAL, VIDAUTIL, QUOMIN, INIUTIL, SUCURSAL, CCUSTO, ALIENADO, VALORALIENA, TOTREINT, POCAQUI, "
        "POCAMORDEB, AGRUPACONTA, DATAABERTURA, REAVALIAVEL, ANOAQUI, INIAMORACUM) VALUES (?, ?, ?, ?, 1, ?, "
        "?, "
        "?, ?, ?, ?, ?, ?, 1, 'CC01', 'N', 0, 'N', ?, ?, '423', ?, 'S', ?, ?)");
    const QVariant none;
    run(record,
        {1, "Torno CNC", "Torno", "2211", "C", "N", none, 5.0, 12.5, none, 0.0,
         dialect.dayValue(QDate(2019, 2, 1)), "4231", "6423", dialect.dayValue(WorkingDate), "2019", 250.0});
    run(record,
        {2, "Servidor", "Srv", none, "C", "U", 2375, 25.0, 33.33, 3, none,
         dialect.dayValue(QDate(2020, 6, 15)), none, none, dialect.dayValue(WorkingDate), "2020", none});
    const QString movement =
        QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, "
                       "CODDESCRI, VALLIQUIDO, VALIVADED, VALIVANDED) VALUES (?, ?, ?, ?, ?, "
                       "?, ?, ?, ?)");
    run(movement, {1, dialect.dayValue(QDate(2019, 2, 1)), 7, "COM", 10, "Compras", 10000.0, 2300.0, 0.0});
    run(movement, {1, dialect.dayValue(QDate(2021, 3, 15)), 0, "", 11, "", 1500.5, 0.0, 0.0});
    run(movement, {2, dialect.dayValue(QDate(2020, 6, 15)), 7, "COM", 12, "Compras", 3000.0, 690.0, 0.0});
    const QString row =
        QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, "
                       "EXERC_VALOR, VALORACTUAL, ACUM_VALOR, ACUM_VALLIQ, DUODECIMOS) VALUES (?, "
                       "?, ?, 0, 12.5, 1250, 10000, ?, ?, 0)");
    run(row, {1, "2019", 1, 1250.0, 8750.0});
    run(row, {1, "2020", 2, 2500.0, 7500.0});
    for (int codigo : {1, 2})
        ASSERT_TRUE(succeeded(AssetRecalculation(typed.db(), Year, 0).run(codigo, true)));

    const QStringList expected = typed.dump();
    EXPECT_EQ(imported.dump(), expected);
    // The recalculation ran: the engine's columns are filled (a second copy of stale values would not be).
    EXPECT_TRUE(expected.first().contains(QStringLiteral("VALAQUI=11500.500000")))
        << expected.first().toStdString();
}

// The same rows give the same database whatever the file's way of writing them: titles or column names,
// column order, decimal comma or point, day/month/year or ISO dates, typed number and date cells; and each
// of those forms written as a real .csv, .xlsx and .ods file and read back through the readers.
TEST_P(AssetImportTest, SameRowsInAnyFormGiveTheSameDatabase)
{
    const auto imported = [&](const ImportSource& assets, const ImportSource& movements) {
        Company company(GetParam(), QStringLiteral("form"));
        AssetImport import(company.setup());
        const Expected<void> checked = import.check(assets, movements);
        EXPECT_TRUE(succeeded(checked));
        EXPECT_EQ(refusalTexts(import), QStringList());
        EXPECT_TRUE(succeeded(import.write()));
        return company.dump();
    };
    const QStringList reference = imported(source("bens.csv", AssetTitles, AssetRows, true),
                                           source("mov.csv", MovementTitles, MovementRows));
    ASSERT_GE(reference.size(), 2 + 3);

    // Column names instead of titles, columns reversed, points for decimals, ISO dates.
    QStringList names = AssetTitles;
    names[0] = QStringLiteral("codigo");
    QList<QStringList> pointRows = AssetRows;
    pointRows[0][8] = QStringLiteral("12.5");
    pointRows[0][10] = QStringLiteral("2019-02-01");
    pointRows[0][19] = QStringLiteral("250.00");
    pointRows[1][10] = QStringLiteral("15/06/2020");
    const auto reversed = [](QStringList l) {
        std::reverse(l.begin(), l.end());
        return l;
    };
    QList<QStringList> reversedRows;
    for (const QStringList& r : pointRows)
        reversedRows << reversed(r);
    QList<QStringList> isoMovements = MovementRows;
    isoMovements[0][1] = QStringLiteral("2019-02-01T00:00:00");
    isoMovements[0][5] = QStringLiteral("10000.00");
    isoMovements[0][6] = QStringLiteral("2300");
    EXPECT_EQ(imported(source("b.csv", reversed(names), reversedRows),
                       source("m.csv", MovementTitles, isoMovements)),
              reference);

    // Typed cells, as a workbook holds them.
    ImportSource typedAssets = source("bens.xlsx", AssetTitles, AssetRows);
    ImportSource typedMovements = source("mov.xlsx", MovementTitles, MovementRows);
    SheetRow& first = typedAssets.sheet.rows[1];
    first.cells[0] = numberCell(1);
    first.cells[3] = numberCell(2211); // an account typed as a number
    first.cells[8] = numberCell(12.5);
    first.cells[10] = dateCell(QDate(2019, 2, 1));
    first.cells[11] = numberCell(1);
    first.cells[19] = numberCell(250);
    SheetRow& firstMovement = typedMovements.sheet.rows[1];
    firstMovement.cells[1] = dateCell(QDate(2019, 2, 1));
    firstMovement.cells[5] = numberCell(10000);
    firstMovement.cells[6] = numberCell(2300);
    EXPECT_EQ(imported(typedAssets, typedMovements), reference);

    // Each form as a file of each format, read through the file's reader.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto throughFile = [&](const ImportSource& s, const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeSheetFile(path, s.sheet)) << name.toStdString();
        Expected<QList<Sheet>> sheets = readSheets(path);
        EXPECT_TRUE(succeeded(sheets));
        return ImportSource{name, sheets && !sheets->isEmpty() ? sheets->first() : Sheet{}};
    };
    const struct
    {
        const char* form;
        ImportSource assets, movements;
    } forms[] = {
        {"titulos", source("bens.csv", AssetTitles, AssetRows, true),
         source("mov.csv", MovementTitles, MovementRows)},
        {"nomes", source("b.csv", reversed(names), reversedRows),
         source("m.csv", MovementTitles, isoMovements)},
        {"tipos", typedAssets, typedMovements},
    };
    for (const auto& f : forms) {
        for (const char* format : {"csv", "xlsx", "ods"}) {
            const QString form = QStringLiteral("%1.%2").arg(QLatin1String(f.form), QLatin1String(format));
            SCOPED_TRACE(form.toStdString());
            const ImportSource assets = throughFile(f.assets, QStringLiteral("bens-") + form);
            const ImportSource movements = throughFile(f.movements, QStringLiteral("mov-") + form);
            if (f.assets.file == typedAssets.file && QLatin1String(format) != QLatin1String("csv")) {
                // The workbooks keep the typed cells typed: the readers' numbers and dates are what is
                // imported.
                ASSERT_GE(assets.sheet.rows.size(), 2);
                EXPECT_EQ(assets.sheet.rows[1].cells.value(8).kind, SheetCell::Kind::Number);
                EXPECT_EQ(assets.sheet.rows[1].cells.value(10).kind, SheetCell::Kind::Date);
                EXPECT_EQ(movements.sheet.rows[1].cells.value(1).kind, SheetCell::Kind::Date);
            }
            EXPECT_EQ(imported(assets, movements), reference);
        }
    }
}

// Every kind of refusal once: the file, line, column, value and the card's message; nothing is written.
TEST_P(AssetImportTest, RefusesEachFaultWithTheCardsMessageAndWritesNothing)
{
    Company company(GetParam(), QStringLiteral("ref"));
    company.exec("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN) VALUES (50, 'Existente')");
    const QStringList good = AssetRows.first();
    struct Case
    {
        int column;
        const char* value;
        const char* expected; // the refusal's column, value and message
    };
    const QList<Case> cases{
        {0, "50", "[Código do Bem] '50' Registo já foi Aberto ... <ENTER>"},
        {0, "abc", "[Código do Bem] 'abc' 'abc' não é um número inteiro válido"},
        {1, "", "[DESIGN] '' Designação Inválida ..."},
        {2, "", "[SIGLA] '' Siglaação Inválida ..."},
        {3, "2299", "[FORNEC] '2299' Fornecedor Inexistente"},
        {4, "X", "[TIPOIMOB] 'X' [C]-Corpóreo [I]-Incorpóreo"},
        {5, "Z", "[ESTADO] 'Z' [N]-Novo [U]-Usado"},
        {6, "999", "[CODOFIC] '999' Código Oficial Inexistente"},
        {8, "120", "[TAXAACTUAL] '120' Taxa Inválida ..."},
        {8, "doze", "[TAXAACTUAL] 'doze' 'doze' não é um número válido"},
        {10, "31/02/2019", "[INIUTIL] '31/02/2019' '31/02/2019' não é uma data válida"},
        {11, "0", "[SUCURSAL] '0' Sucursal Inválida"},
        {11, "7", "[SUCURSAL] '7' Sucursal Inexistente"},
        {12, "CC09", "[CCUSTO] 'CC09' C.Custo Inexistente"},
        {13, "424", "[AGRUPACONTA] '424' Conta Inválida"},
        {14, "9999", "[POCAQUI] '9999' Conta Inválida"},
        {15, "4231", "[POCAMORDEB] '4231' Conta Inválida"},
        {16, "T", "[ALIENADO] 'T' [S]-Sim [N]-Não"},
        {17, "", "[TOTREINT] '' [S]-Sim [N]-Não"},
        {1, "Uma designação muito longa que passa dos cinquenta caracteres da coluna",
         "[DESIGN] 'Uma designação muito longa que passa dos cinquenta caracteres da coluna' Texto com mais "
         "de 50 "
         "caracteres"},
    };
    // A good row first (line 2, the titles being line 1); each case's row after it.
    QList<QStringList> rows{good};
    QStringList expected;
    int codigo = 100;
    for (const Case& c : cases) {
        QStringList r = good;
        r[0] = QString::number(codigo++);
        r[c.column] = QString::fromUtf8(c.value);
        rows << r;
        expected << QStringLiteral("bens.csv:%1 ").arg(rows.size() + 1) + QString::fromUtf8(c.expected);
    }
    // Disposed of without a value; a code twice in the file (102 is the third case's, on line 5).
    QStringList titles = AssetTitles;
    titles << QStringLiteral("VALORALIENA") << QStringLiteral("Coluna Estranha");
    QStringList disposed = good;
    disposed[0] = QStringLiteral("200");
    disposed[16] = QStringLiteral("S");
    rows << (disposed << QStringLiteral("0") << QStringLiteral("x"));
    expected
        << QStringLiteral("bens.csv:%1 [VALORALIENA] '0' Valor de Alienação Inválido").arg(rows.size() + 1);
    QStringList twice = good;
    twice[0] = QStringLiteral("102");
    rows << twice;
    expected << QStringLiteral("bens.csv:%1 [Código do Bem] '102' Registo repetido no ficheiro (linha 5)")
                    .arg(rows.size() + 1);
    // Movements: a code outside the records' file, a date after the working date, no document, an unknown
    // type, no amount, and the same key twice.
    const QList<QStringList> movements{{"1", "01/02/2021", "7", "COM", "1", "10", "", ""},
                                       {"77", "01/02/2021", "7", "COM", "1", "10", "", ""},
                                       {"1", "01/01/2022", "7", "COM", "2", "10", "", ""},
                                       {"1", "01/02/2021", "7", "COM", "", "10", "", ""},
                                       {"1", "01/02/2021", "9", "COM", "3", "10", "", ""},
                                       {"1", "01/02/2021", "7", "COM", "4", "0", "", ""},
                                       {"1", "01/02/2021", "7", "COM", "1", "20", "", ""}};
    expected << "mov.csv:3 [CODIGO] '77' Bem inexistente no ficheiro de bens"
             << "mov.csv:4 [DATA] '01/01/2022' Data superior à data do Menu ..."
             << "mov.csv:5 [DOCNRO] '' Nº de Documento Inválida"
             << "mov.csv:6 [CODDES] '9' Tipo de Movimento Inexistente"
             << "mov.csv:7 [VALLIQUIDO] '0' Valor Inválido ..."
             << "mov.csv:8 [DOCNRO] '1' Registo repetido no ficheiro (linha 2)";
    // History: a year not before the working year, months out of range, an unknown norm, a row twice.
    const QList<QStringList> history{{"1", "2020", "1", "0", "10", "", "", "", "", "0"},
                                     {"1", "2021", "2", "0", "10", "", "", "", "", "0"},
                                     {"1", "2019", "3", "0", "10", "", "", "", "", "13"},
                                     {"1", "2019", "4", "8", "10", "", "", "", "", "0"},
                                     {"1", "2020", "1", "0", "10", "", "", "", "", "0"}};
    expected << "hist.csv:3 [ANO] '2021' Ano Inválido ... <ENTER)"
             << "hist.csv:4 [DUODECIMOS] '13' Digite de [01] a [11]"
             << "hist.csv:5 [NORMLEG] '8' Normativo Legal Inexistente"
             << "hist.csv:6 [DETAIL] '1' Erro Grave, o Registo já existe";

    AssetImport import(company.setup());
    ASSERT_TRUE(
        succeeded(import.check(source("bens.csv", titles, rows), source("mov.csv", MovementTitles, movements),
                               source("hist.csv", HistoryTitles, history))));
    EXPECT_EQ(refusalTexts(import), expected);
    EXPECT_EQ(import.unknownColumns(), QStringList{"bens.csv: Coluna Estranha"});
    const Expected<void> written = import.write();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), AssetImport::refusedNothingFirst());
    EXPECT_EQ(company.count("IMBIMOBMAS"), 1);
    EXPECT_EQ(company.count("IMBIMOBAQUIS"), 0);
}

// Files that cannot be read as a register are refused as a whole, before any row, with what is wrong.
TEST_P(AssetImportTest, RefusesFilesThatAreNoRegister)
{
    Company company(GetParam(), QStringLiteral("whole"));
    QStringList withoutSigla = AssetTitles;
    withoutSigla.removeAll(QStringLiteral("SIGLA"));
    withoutSigla.removeAll(QStringLiteral("CCUSTO"));
    QStringList twice = AssetTitles;
    twice << QStringLiteral("designação") << QStringLiteral("design");
    const struct
    {
        ImportSource file;
        QString message;
    } cases[] = {
        {source("vazio.csv", {}, {}), AssetImport::noTitleRowMessage(QStringLiteral("vazio.csv"))},
        {source("outro.csv", {"Nome", "Morada"}, {{"a", "b"}}),
         AssetImport::noTitleRowMessage(QStringLiteral("outro.csv"))},
        {source("titulos.csv", AssetTitles, {}, true),
         AssetImport::noRowsMessage(QStringLiteral("titulos.csv"))},
        {source("falta.csv", withoutSigla, {{"1"}}),
         AssetImport::missingColumnsMessage(QStringLiteral("falta.csv"), {"SIGLA", "CCUSTO"})},
        {source("dupla.csv", twice, {{"1"}}),
         AssetImport::duplicateColumnMessage(QStringLiteral("dupla.csv"), QStringLiteral("design"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.file.toStdString());
        AssetImport import(company.setup());
        const Expected<void> checked = import.check(c.file);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), c.message);
        EXPECT_TRUE(import.refusals().isEmpty());
        EXPECT_FALSE(import.write());
    }
    // A movements file without its amount column.
    AssetImport import(company.setup());
    const Expected<void> checked = import.check(source("bens.csv", AssetTitles, AssetRows),
                                                source("mov.csv", {"CODIGO", "DATA", "DOCNRO"}, {{"1"}}));
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), AssetImport::missingColumnsMessage(QStringLiteral("mov.csv"), {"VALLIQUIDO"}));
    EXPECT_EQ(company.count("IMBIMOBMAS"), 0);
}

// A failure at the last asset, after every earlier row was written, leaves the company as it was: the rows,
// the movements and the recalculation are one transaction.
TEST_P(AssetImportTest, AFailureAtTheLastAssetLeavesNothingWritten)
{
    Company company(GetParam(), QStringLiteral("atomic"));
    AssetImport import(company.setup());
    ASSERT_TRUE(succeeded(import.check(source("bens.csv", AssetTitles, AssetRows, true),
                                       source("mov.csv", MovementTitles, MovementRows))));
    ASSERT_TRUE(import.refusals().isEmpty());
    // Someone opens asset 2 on the card between the check and the write: its insert fails.
    company.exec("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN) VALUES (2, 'Aberto entretanto')");
    const QStringList before = company.dump();
    const Expected<void> written = import.write();
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(QStringLiteral("bens.csv, linha 6: ")))
        << written.error().toStdString();
    EXPECT_EQ(company.dump(), before);
    EXPECT_EQ(company.count("IMBIMOBAQUIS"), 0);
}

// A workbook of text cells whose second sheet holds rows the import must not take (CSV files come from
// writeCsvFile).
QString writeXlsxFile(const QString& path, const QList<QStringList>& rows,
                      const QList<QStringList>& other = {})
{
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    for (const auto& [name, sheetRows] : {std::pair{"Bens", rows}, std::pair{"Outra", other}}) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, name);
        for (int r = 0; r < sheetRows.size(); ++r)
            for (int c = 0; c < sheetRows.at(r).size(); ++c)
                if (!sheetRows.at(r).at(c).isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           sheetRows.at(r).at(c).toUtf8().constData(), nullptr);
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

QList<QStringList> withTitles(const QStringList& titles, const QList<QStringList>& rows, bool headings)
{
    QList<QStringList> all;
    if (headings)
        all << QStringList{"Empresa Demo"} << QStringList{"BDE Alias: "}
            << QStringList{"Tabela: Fichas do Ruvovovided"};
    return all << titles << rows;
}

// A register given as files is read and checked row by row: past the export's headings, from the first
// sheet only, with the same refusals as the same rows in memory, and written as they are.
TEST_P(AssetImportTest, FilesReadRowByRowAreCheckedAndWrittenAsTheirRowsInMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The valid register: the same database as from the rows in memory.
    const QStringList reference = [&] {
        Company company(GetParam(), QStringLiteral("memory"));
        AssetImport import(company.setup());
        EXPECT_TRUE(succeeded(import.check(source("bens.csv", AssetTitles, AssetRows, true),
                                           source("mov.xlsx", MovementTitles, MovementRows))));
        EXPECT_TRUE(succeeded(import.write()));
        return company.dump();
    }();
    ASSERT_GE(reference.size(), 2 + 3);
    {
        Company company(GetParam(), QStringLiteral("files"));
        AssetImport import(company.setup());
        const QList<QStringList> junk{{"CODIGO", "DATA", "DOCNRO", "VALLIQUIDO"}, {"99", "x", "y", "z"}};
        ASSERT_TRUE(succeeded(import.check(
            ImportSource::fromFile(writeCsvFile(dir.filePath(QStringLiteral("bens.csv")),
                                                withTitles(AssetTitles, AssetRows, true))),
            ImportSource::fromFile(writeXlsxFile(dir.filePath(QStringLiteral("mov.xlsx")),
                                                 withTitles(MovementTitles, MovementRows, false), junk)))));
        EXPECT_EQ(refusalTexts(import), QStringList());
        EXPECT_EQ(import.movementCount(), int(MovementRows.size()));
        ASSERT_TRUE(succeeded(import.write()));
        EXPECT_EQ(company.dump(), reference);
    }

    // Refused rows: a code twice, a date that does not exist, a movement of no asset; a column nobody knows.
    QStringList titles = AssetTitles;
    titles << QStringLiteral("Cor");
    QList<QStringList> rows = AssetRows;
    rows << AssetRows.first() << AssetRows.last();
    rows[2][0] = QStringLiteral("3");
    rows[2][10] = QStringLiteral("31/02/2020");
    for (QStringList& r : rows)
        r << QStringLiteral("azul");
    QList<QStringList> movementRows = MovementRows;
    movementRows << QStringList{"8", "01/03/2021", "7", "COM", "13", "10", "", ""};
    const QString assetsFile =
        writeXlsxFile(dir.filePath(QStringLiteral("recusas.xlsx")), withTitles(titles, rows, true),
                      withTitles(titles, {rows.first()}, false));
    const QString movementsFile = writeCsvFile(dir.filePath(QStringLiteral("recusas.csv")),
                                               withTitles(MovementTitles, movementRows, false));
    const auto checked = [&](const ImportSource& assets, const ImportSource& movements) {
        Company company(GetParam(), QStringLiteral("refusals"));
        AssetImport import(company.setup());
        EXPECT_TRUE(succeeded(import.check(assets, movements)));
        EXPECT_FALSE(import.write());
        EXPECT_EQ(company.count("IMBIMOBMAS"), 0);
        return QStringList{refusalTexts(import).join(QLatin1Char('\n')), import.unknownColumns().join(u','),
                           QString::number(import.assetCount()), QString::number(import.movementCount())};
    };
    const QStringList fromFiles =
        checked(ImportSource::fromFile(assetsFile), ImportSource::fromFile(movementsFile));
    const auto inMemory = [](const QString& path) {
        Expected<QList<Sheet>> sheets = readSheets(path);
        EXPECT_TRUE(succeeded(sheets));
        return sheets ? ImportSource{QFileInfo(path).fileName(), sheets->first()} : ImportSource{};
    };
    EXPECT_EQ(fromFiles, checked(inMemory(assetsFile), inMemory(movementsFile)));
    EXPECT_EQ(fromFiles.at(1), QStringLiteral("recusas.xlsx: Cor"));
    EXPECT_EQ(fromFiles.at(2), QStringLiteral("4"));
    EXPECT_EQ(fromFiles.at(3), QStringLiteral("4"));
    const QString refusals = fromFiles.at(0);
    EXPECT_TRUE(refusals.contains(QStringLiteral("recusas.xlsx:7 [INIUTIL] '31/02/2020'")))
        << refusals.toStdString();
    EXPECT_TRUE(refusals.contains(QStringLiteral("recusas.xlsx:8 [Código do Bem] '2' ") +
                                  AssetImport::duplicateInFileMessage(6)))
        << refusals.toStdString();
    EXPECT_TRUE(
        refusals.contains(QStringLiteral("recusas.csv:5 [CODIGO] '8' ") + AssetImport::unknownAssetMessage()))
        << refusals.toStdString();
}

// A file that cannot be read, wherever the fault is in it, is refused as a whole with the reader's message
// (before the import's own complaints about its titles): no refusals, nothing written.
// A file is read as it is checked and its length is not known ahead: the rows read so far are the progress.
TEST_P(AssetImportTest, ALongFileTellsHowManyRowsWereReadWhileItIsChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QStringList> rows;
    for (int i = 1; i <= 12000; ++i) {
        QStringList r = AssetRows.first();
        r[0] = QString::number(i);
        rows << r;
    }
    Company company(GetParam(), QStringLiteral("long"));
    AssetImport import(company.setup());
    QStringList statuses;
    import.setProgressHandler([&](const AssetImport::Progress& p) { statuses << p.status;
});
ASSERT_TRUE(succeeded(import.check(ImportSource::fromFile(
    writeCsvFile(dir.filePath(QStringLiteral("bens.csv")), withTitles(AssetTitles, rows, true))))));
EXPECT_EQ(import.assetCount(), 12000);
EXPECT_EQ(statuses.filter(QStringLiteral("linhas")),
          (QStringList{QStringLiteral("A verificar ... 5000 linhas"),
                       QStringLiteral("A verificar ... 10000 linhas")}));
} // namespace

TEST_P(AssetImportTest, AFileThatCannotBeReadIsRefusedWithTheReadersMessage)
{
    Company company(GetParam(), QStringLiteral("unreadable"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QList<QStringList> good = withTitles(AssetTitles, AssetRows, true);
    QList<QStringList> longCell = good;
    longCell.last()[1] = QString(1024 * 1024, u'x');
    QList<QStringList> noTitles(30, QStringList{"Nome", "Morada"});
    noTitles.last()[1] = QString(40000, u'y');
    const QString formula = file("formula.xlsx");
    {
        lxw_workbook* book = workbook_new(formula.toUtf8().constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Bens");
        for (int c = 0; c < AssetTitles.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), AssetTitles.at(c).toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, 1, 0, 1, nullptr);
        worksheet_write_formula(sheet, 1, 1, "=1+1", nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const QString laughs = file("risos.xlsx");
    ASSERT_TRUE(
        writeZip(laughs, {{"xl/workbook.xml", "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l \"lol\">"
                                              "<!ENTITY l2 \"&l;&l;&l;&l;\">]><workbook>&l2;</workbook>"}}));
    const QString text = file("texto.xlsx");
    ASSERT_TRUE(writeBytes(text, "a;b\n1;2\n"));
    const QString empty = file("vazio.csv");
    ASSERT_TRUE(writeBytes(empty, ""));
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {text, SheetMessages::notXlsx(QStringLiteral("texto.xlsx"))},
        {empty, SheetMessages::empty(QStringLiteral("vazio.csv"))},
        {laughs, SheetMessages::doctype(QStringLiteral("risos.xlsx"), QStringLiteral("xl/workbook.xml"))},
        {formula,
         SheetMessages::formula(QStringLiteral("Bens"), QStringLiteral("B2"), QStringLiteral("=1+1"))},
        {writeCsvFile(file("longa.csv"), longCell),
         SheetMessages::cellTooLong(QStringLiteral("longa"), QStringLiteral("B6"),
                                    SheetLimits{}.maxCellChars)},
        {writeCsvFile(file("sem-titulos.csv"), noTitles),
         SheetMessages::cellTooLong(QStringLiteral("sem-titulos"), QStringLiteral("B30"),
                                    SheetLimits{}.maxCellChars)},
        {writeCsvFile(file("titulos.csv"), withTitles(AssetTitles, {}, true)),
         AssetImport::noRowsMessage(QStringLiteral("titulos.csv"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AssetImport import(company.setup());
        const Expected<void> checked = import.check(ImportSource::fromFile(c.path));
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), c.message);
        EXPECT_TRUE(import.refusals().isEmpty());
        EXPECT_FALSE(import.write());
        // A good records' file with a bad movements' file: the same message, and no refusals kept.
        const Expected<void> withMovements = import.check(
            ImportSource::fromFile(writeCsvFile(file("bens.csv"), good)), ImportSource::fromFile(c.path));
        ASSERT_FALSE(withMovements);
        EXPECT_EQ(withMovements.error(),
                  c.message == AssetImport::noRowsMessage(QStringLiteral("titulos.csv"))
                      ? AssetImport::missingColumnsMessage(QStringLiteral("titulos.csv"),
                                                           {"DATA", "DOCNRO", "VALLIQUIDO"})
                      : c.message);
        EXPECT_TRUE(import.refusals().isEmpty());
    }
    EXPECT_EQ(company.count("IMBIMOBMAS"), 0);
}

// The register exported as the card exports it (with its movements, history and shares), imported into an
// empty company and exported again gives the same files, cell by cell.
TEST_P(AssetImportTest, ExportImportExportGivesTheSameFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const GridExport::Headings headings{QStringLiteral("Empresa Demo"), QStringLiteral("BDE Alias: "),
                                        QStringLiteral("Tabela: Fichas do Ruvovovided")};
    const auto exportAll = [&](const Company& c, const QString& tag) {
        const QString records = dir.filePath(tag + QStringLiteral("-bens.xlsx"));
        const QString movements = dir.filePath(tag + QStringLiteral("-mov.xlsx"));
        const QString history = dir.filePath(tag + QStringLiteral("-hist.xlsx"));
        const QString shares = dir.filePath(tag + QStringLiteral("-cc.xlsx"));
        EXPECT_TRUE(succeeded(AssetExportColumns::writeXlsx(c.db(), headings, records)));
        EXPECT_TRUE(succeeded(AssetExportColumns::writeDetailXlsx(c.db(), QStringLiteral("IMBIMOBAQUIS"),
                                                                  headings, movements)));
        EXPECT_TRUE(succeeded(
            AssetExportColumns::writeDetailXlsx(c.db(), QStringLiteral("IMBIMOBREINT"), headings, history)));
        EXPECT_TRUE(succeeded(
            AssetExportColumns::writeDetailXlsx(c.db(), QStringLiteral("IMBIMOBCCUSTO"), headings, shares)));
        return QStringList{records, movements, history, shares};
    };
    const auto read = [](const QString& path) {
        Expected<QList<Sheet>> sheets = readSheets(path);
        EXPECT_TRUE(succeeded(sheets));
        return sheets && !sheets->isEmpty() ? ImportSource{QFileInfo(path).fileName(), sheets->first()}
                                            : ImportSource{};
    };
    // The cells of a sheet as text: kind and value.
    const auto cells = [](const ImportSource& s) {
        QStringList out;
        for (const SheetRow& r : s.sheet.rows) {
            QStringList row;
            for (const SheetCell& c : r.cells)
                row << QStringLiteral("%1:%2")
                           .arg(int(c.kind))
                           .arg(c.kind == SheetCell::Kind::Number ? QString::number(c.number, 'g', 15)
                                : c.kind == SheetCell::Kind::Date ? c.date.toString(Qt::ISODate)
                                                                  : c.text);
            out << QStringLiteral("%1| %2").arg(r.line).arg(row.join(QLatin1Char(' ')));
        }
        return out;
    };

    Company first(GetParam(), QStringLiteral("first"));
    {
        AssetImport import(first.setup());
        ASSERT_TRUE(succeeded(import.check(
            source("bens.csv", AssetTitles, AssetRows, true), source("mov.csv", MovementTitles, MovementRows),
            source("hist.csv", HistoryTitles, HistoryRows),
            source("cc.csv", ShareTitles,
                   {{"1", "CC01", "", "60"}, {"1", "CC02", "", "40"}, {"2", "CC02", "", "12,5"}}))));
        ASSERT_TRUE(succeeded(import.write()));
    }
    const QStringList exported = exportAll(first, QStringLiteral("a"));
    Company second(GetParam(), QStringLiteral("second"));
    AssetImport import(second.setup());
    ASSERT_TRUE(
        succeeded(import.check(read(exported[0]), read(exported[1]), read(exported[2]), read(exported[3]))));
    EXPECT_EQ(refusalTexts(import), QStringList());
    EXPECT_EQ(import.unknownColumns(), QStringList());
    ASSERT_TRUE(succeeded(import.write()));
    const QStringList again = exportAll(second, QStringLiteral("b"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(exported[i].toStdString());
        const QStringList before = cells(read(exported[i]));
        EXPECT_GT(before.size(), 5);
        EXPECT_EQ(cells(read(again[i])), before);
    }
    EXPECT_EQ(second.dump(), first.dump());
}

// Cost-centre shares: written beside their assets with the centre's name (whatever the file's DESIGN says),
// a negative share and a total below 100 taken as the card's page takes them, a total that rounds to 100
// taken too; nothing of the company's other rows is touched.
TEST_P(AssetImportTest, SharesAreWrittenWithTheirCentresNames)
{
    Company company(GetParam(), QStringLiteral("shares"));
    AssetImport import(company.setup());
    // Asset 2's shares add up to 100.004, 100 to the cent; the last row is blank, no share.
    const QList<QStringList> rows{{"1", "CC01", "Outro nome", "60"},
                                  {"1", "CC02", "", "40"},
                                  {"2", "CC02", "", "33,334"},
                                  {"2", "CC01", "", "66,67"},
                                  {"", "", "", ""}};
    ASSERT_TRUE(succeeded(import.check(source("bens.csv", AssetTitles, AssetRows), std::nullopt, std::nullopt,
                                       source("cc.csv", ShareTitles, rows))));
    EXPECT_EQ(refusalTexts(import), QStringList());
    EXPECT_EQ(import.shareCount(), 4);
    ASSERT_TRUE(succeeded(import.write()));
    QSqlQuery q(company.db());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT CODIGO, CCUSTO, DESIGN, PERC FROM IMBIMOBCCUSTO ORDER BY CODIGO, "
                              "CCUSTO")));
    QStringList written;
    while (q.next())
        written << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(q.value(3).toDouble());
    EXPECT_EQ(written, (QStringList{"1|CC01|Produção|60", "1|CC02|Manutenção|40", "2|CC01|Produção|66.67",
                                    "2|CC02|Manutenção|33.334"}));
    EXPECT_EQ(company.count("IMBIMOBMAS"), 2);

    // 30 and 20 (50 in all) and a share of -10 are taken, as the page takes them.
    Company other(GetParam(), QStringLiteral("shares2"));
    AssetImport second(other.setup());
    ASSERT_TRUE(succeeded(
        second.check(source("bens.csv", AssetTitles, AssetRows), std::nullopt, std::nullopt,
                     source("cc.csv", ShareTitles,
                            {{"1", "CC01", "", "30"}, {"1", "CC02", "", "20"}, {"2", "CC01", "", "-10"}}))));
    EXPECT_EQ(refusalTexts(second), QStringList());
    ASSERT_TRUE(succeeded(second.write()));
    EXPECT_EQ(other.count("IMBIMOBCCUSTO"), 3);
}

// Every refusal of a share once, with the card's cost-centre page's message, and the total above 100 at
// the asset's last share; nothing is written.
TEST_P(AssetImportTest, RefusesEachFaultOfASharesFileWithThePagesMessage)
{
    Company company(GetParam(), QStringLiteral("shareref"));
    const QList<QStringList> shares{
        {"1", "CC01", "", "50"},        // line 2: good
        {"7", "CC01", "", "10"},        // an asset the records' file does not hold
        {"", "CC01", "", "10"},         // no asset
        {"2", "ZZ", "", "10"},          // no such centre
        {"2", "CC09", "", "10"},        // a centre of another year
        {"2", "CC00", "", "10"},        // a centre that is no detail centre
        {"2", "", "", "10"},            // no centre
        {"2", "CC01", "", "0"},         // a share of 0
        {"2", "CC02", "", ""},          // no share
        {"2", "CC02", "", "dez"},       // not a number
        {"1", "CC02", "", "30"},        // line 12
        {"1", "CC01", "", "20"},        // line 13: CC01 again for asset 1
        {"1", "CC0123456789", "", "5"}, // a code longer than the column
    };
    const QStringList expected{
        "cc.csv:3 [Código do Bem] '7' Bem inexistente no ficheiro de bens",
        "cc.csv:4 [Código do Bem] '' Código Inválido",
        "cc.csv:5 [CCUSTO] 'ZZ' Centro de Custo Inexistente ...",
        "cc.csv:6 [CCUSTO] 'CC09' Centro de Custo Inexistente ...",
        "cc.csv:7 [CCUSTO] 'CC00' Centro de Custo Inexistente ...",
        "cc.csv:8 [CCUSTO] '' Centro de Custo Inexistente ...",
        "cc.csv:9 [PERC] '0' Percentagem Inválida ...",
        "cc.csv:10 [PERC] '' Percentagem Inválida ...",
        "cc.csv:11 [PERC] 'dez' 'dez' não é um número válido",
        "cc.csv:13 [CCUSTO] 'CC01' Erro Grave, o Registo já existe",
        "cc.csv:14 [CCUSTO] 'CC0123456789' Texto com mais de 10 caracteres",
        // Asset 1: 50 + 30 + 20 + 5, refused at its last share.
        QStringLiteral("cc.csv:14 [PERC] '%1' Distribuição Percentual por C.Custo está Errada")
            .arg(CostShareEntry::totalText(105)),
    };
    AssetImport import(company.setup());
    ASSERT_TRUE(succeeded(import.check(source("bens.csv", AssetTitles, AssetRows), std::nullopt, std::nullopt,
                                       source("cc.csv", ShareTitles, shares))));
    EXPECT_EQ(refusalTexts(import), expected);
    EXPECT_FALSE(import.write());
    EXPECT_EQ(company.count("IMBIMOBMAS"), 0);
    EXPECT_EQ(company.count("IMBIMOBCCUSTO"), 0);

    // A shares' file without its percentages is no shares' file.
    AssetImport whole(company.setup());
    const Expected<void> checked =
        whole.check(source("bens.csv", AssetTitles, AssetRows), std::nullopt, std::nullopt,
                    source("cc.csv", {"CODIGO", "CCUSTO"}, {{"1", "CC01"}}));
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), AssetImport::missingColumnsMessage(QStringLiteral("cc.csv"), {"PERC"}));
}

// The shares are written in the import's one transaction: a share that cannot be written, after every
// record, movement and history row was, leaves the company as it was.
TEST_P(AssetImportTest, AShareThatCannotBeWrittenLeavesNothingWritten)
{
    Company company(GetParam(), QStringLiteral("shareatomic"));
    AssetImport import(company.setup());
    ASSERT_TRUE(succeeded(import.check(
        source("bens.csv", AssetTitles, AssetRows), source("mov.csv", MovementTitles, MovementRows),
        source("hist.csv", HistoryTitles, HistoryRows),
        source("cc.csv", ShareTitles, {{"1", "CC01", "", "60"}, {"2", "CC02", "", "100"}}))));
    ASSERT_TRUE(import.refusals().isEmpty());
    // A share of asset 2 left behind in the company: the last share's insert fails.
    company.exec("INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) VALUES (2, 'CC02', 'x', 1)");
    const QStringList before = company.dump();
    const Expected<void> written = import.write();
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(QStringLiteral("cc.csv, linha 3: ")))
        << written.error().toStdString();
    EXPECT_EQ(company.dump(), before);
    EXPECT_EQ(company.count("IMBIMOBMAS"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetImportTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

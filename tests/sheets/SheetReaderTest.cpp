// Choosing the reader by a file's content: text of any name is CSV, zips by what they hold, and files that
// are not what their names say, binaries, empty and damaged files refused with a message naming the file.
#include "platform/sheets/SheetReader.h"

#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes test files into a temporary directory and returns their paths. It uses EXPECT, since
// ASSERT cannot be used in functions that return a value.
class SheetReaderTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString written(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(name);
        EXPECT_TRUE(writeBytes(p, bytes));
        return p;
    }
    QString zipped(const QString& name, const QList<ZipEntry>& entries) const
    {
        const QString p = path(name);
        EXPECT_TRUE(writeZip(p, entries));
        return p;
    }

    QTemporaryDir m_dir;
};

// The same text is read as CSV whatever the extension. Only the last extension is removed from the
// sheet's name, so "bens.2024.csv" gives "bens.2024".
TEST_F(SheetReaderTest, TextOfAnyNameIsReadAsCsvNamedAfterTheFile)
{
    for (const QString& name : {QStringLiteral("bens.2024.csv"), QStringLiteral("bens.2024.txt"),
                                QStringLiteral("bens.2024.dat")}) {
        const auto sheets = readSheets(written(name, "Conta;Valor\n4321;10,5\n"));
        ASSERT_TRUE(sheets.has_value()) << name.toStdString() << ": " << sheets.error().toStdString();
        ASSERT_EQ(sheets->size(), 1);
        EXPECT_EQ(sheets->at(0).name, QStringLiteral("bens.2024"));
        EXPECT_EQ(cellTexts(sheets->at(0)), (QList<QStringList>{{"Conta", "Valor"}, {"4321", "10,5"}}));
    }
}

TEST_F(SheetReaderTest, FilesThatCannotBeReadAreRefusedNamingTheFile)
{
    const QByteArray text = "a;b\n1;2\n";
    // Binary bytes containing NULs, so the file is neither text nor a zip.
    const QByteArray binary("\x7F"
                            "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                            20);
    // These bytes draw the message for the old Excel format rather than the generic one.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);
    // A zip whose entries are neither the parts of an .xlsx nor those of an .ods.
    const QList<ZipEntry> notSheets{{"leia-me.txt", "ol\xC3\xA1"}, {"dados/a.csv", text}};

    // A valid zip cut short: its directory at the end is gone.
    const QString whole = zipped("inteiro.zip", notSheets);
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    // The first 40 bytes keep the zip's start but lose the directory at its end.
    const QByteArray cut = wholeFile.readAll().left(40);

    struct Case
    {
        QString file;
        QString message;
    };
    // The message depends on the name: the same text refused as .xlsx, .ods or .zip is read as CSV
    // under other names. The same cut bytes are reported as an invalid .xlsx or as damaged .bin. A
    // file of blank rows counts as empty.
    const QList<Case> cases{
        {written("vazio.csv", ""), "O ficheiro vazio.csv está vazio."},
        {written("brancos.csv", "\r\n\n;;\n ; \n"), "O ficheiro brancos.csv está vazio."},
        {written("texto.xlsx", text),
         "O ficheiro texto.xlsx não é uma folha de cálculo Excel (.xlsx) válida."},
        {written("texto.ods", text),
         "O ficheiro texto.ods não é uma folha de cálculo OpenDocument (.ods) válida."},
        {written("texto.zip", text),
         "O ficheiro texto.zip é um arquivo zip mas não é uma folha de cálculo (.xlsx ou .ods)."},
        {zipped("outro.xlsx", notSheets),
         "O ficheiro outro.xlsx não é uma folha de cálculo Excel (.xlsx) válida."},
        {zipped("outro.ods", notSheets),
         "O ficheiro outro.ods não é uma folha de cálculo OpenDocument (.ods) válida."},
        {zipped("outro.zip", notSheets),
         "O ficheiro outro.zip é um arquivo zip mas não é uma folha de cálculo (.xlsx ou .ods)."},
        {written("cortado.xlsx", cut),
         "O ficheiro cortado.xlsx não é uma folha de cálculo Excel (.xlsx) válida."},
        {written("cortado.bin", cut),
         "O ficheiro cortado.bin está danificado ou incompleto e não pode ser lido."},
        {written("programa.csv", binary), "O ficheiro programa.csv não é uma folha de cálculo (.xlsx ou "
                                          ".ods) nem um ficheiro de texto (.csv)."},
        {written("antigo.xls", ole), "O ficheiro antigo.xls está no formato antigo do Excel (.xls), que não "
                                     "é lido: guarde-o como .xlsx e "
                                     "tente de novo."},
        {path("nao-existe.csv"), "Não foi possível abrir o ficheiro nao-existe.csv."},
    };
    // The loop uses EXPECT so that one wrong case does not hide the others.
    for (const Case& c : cases) {
        const auto sheets = readSheets(c.file);
        EXPECT_FALSE(sheets.has_value()) << c.file.toStdString();
        EXPECT_EQ(sheets.error(), c.message);
    }
}

TEST_F(SheetReaderTest, AFileOverTheSizeLimitIsNotRead)
{
    SheetLimits limits;
    limits.maxFileBytes = 2 * 1024 * 1024;
    // The file is one byte over 2 MB, and the message gives the limit in MB.
    const auto sheets = readSheets(written("grande.csv", QByteArray(limits.maxFileBytes + 1, 'a')), limits);
    ASSERT_FALSE(sheets.has_value());
    EXPECT_EQ(sheets.error(), QStringLiteral("O ficheiro grande.csv é demasiado grande: tem mais de 2 MB."));
}

} // namespace

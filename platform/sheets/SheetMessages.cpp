// The Portuguese messages the spreadsheet readers give when a file is refused.
#include "platform/sheets/SheetMessages.h"

namespace SheetMessages {

namespace {

// Truncates to whole mebibytes, so a limit of 512 * 1024 * 1024 bytes prints as "512" and 1.5 MiB
// prints as "1".
QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

QString cannotOpen(const QString& file)
{
    return QStringLiteral("Não foi possível abrir o ficheiro %1.").arg(file);
}

QString tooLarge(const QString& file, qint64 maxBytes)
{
    return QStringLiteral("O ficheiro %1 é demasiado grande: tem mais de %2 MB.")
        .arg(file, megabytes(maxBytes));
}

QString empty(const QString& file)
{
    return QStringLiteral("O ficheiro %1 está vazio.").arg(file);
}

QString notXlsx(const QString& file)
{
    return QStringLiteral("O ficheiro %1 não é uma folha de cálculo Excel (.xlsx) válida.").arg(file);
}

QString notOds(const QString& file)
{
    return QStringLiteral("O ficheiro %1 não é uma folha de cálculo OpenDocument (.ods) válida.").arg(file);
}

QString notSpreadsheetZip(const QString& file)
{
    return QStringLiteral("O ficheiro %1 é um arquivo zip mas não é uma folha de cálculo (.xlsx ou .ods).")
        .arg(file);
}

QString oldExcel(const QString& file)
{
    return QStringLiteral(
               "O ficheiro %1 está no formato antigo do Excel (.xls), que não é lido: guarde-o como "
               ".xlsx e tente de novo.")
        .arg(file);
}

QString notText(const QString& file)
{
    return QStringLiteral("O ficheiro %1 não é uma folha de cálculo (.xlsx ou .ods) nem um ficheiro de texto "
                          "(.csv).")
        .arg(file);
}

QString damaged(const QString& file)
{
    return QStringLiteral("O ficheiro %1 está danificado ou incompleto e não pode ser lido.").arg(file);
}

QString missingPart(const QString& file, const QString& part)
{
    return QStringLiteral("O ficheiro %1 está incompleto: falta-lhe a parte %2.").arg(file, part);
}

// The file and part fill %1 and %2 in one arg call. The line number is filled by a second call,
// which formats it as a number.
QString badXml(const QString& file, const QString& part, qint64 line)
{
    return QStringLiteral("O ficheiro %1 está danificado: a parte %2 não é XML válido (linha %3).")
        .arg(file, part)
        .arg(line);
}

QString doctype(const QString& file, const QString& part)
{
    return QStringLiteral(
               "O ficheiro %1 foi recusado: a parte %2 contém uma declaração DOCTYPE, que uma folha "
               "de cálculo não usa.")
        .arg(file, part);
}

QString unpackedTooLarge(const QString& file, qint64 maxBytes)
{
    return QStringLiteral("O ficheiro %1 foi recusado: descomprimido, passa de %2 MB.")
        .arg(file, megabytes(maxBytes));
}

QString openQuote(const QString& file, int line)
{
    return QStringLiteral("O ficheiro %1 tem umas aspas abertas na linha %2 que nunca se fecham.")
        .arg(file)
        .arg(line);
}

// The cell argument is a reference as cellName builds it, such as "C5". The formula text is shown
// exactly as given, so the caller adds any leading "=" or passes a phrase instead.
QString formula(const QString& sheet, const QString& cell, const QString& formula)
{
    return QStringLiteral("A célula %1!%2 contém uma fórmula: %3. Substitua as fórmulas pelos seus valores e "
                          "importe de novo.")
        .arg(sheet, cell, formula);
}

QString cellTooLong(const QString& sheet, const QString& cell, qint64 maxChars)
{
    return QStringLiteral("A célula %1!%2 tem mais de %3 caracteres.").arg(sheet, cell).arg(maxChars);
}

QString tooManyRows(const QString& sheet, qint64 maxRows)
{
    return QStringLiteral("A folha %1 tem mais de %2 linhas.").arg(sheet).arg(maxRows);
}

// The text mentions %2 before %1, but arg fills placeholders by number. The sheet goes into %1,
// the line into %2 and the limit into %3, giving "A linha 7 da folha Dados tem mais de 16384
// colunas."
QString tooManyColumns(const QString& sheet, int line, int maxColumns)
{
    return QStringLiteral("A linha %2 da folha %1 tem mais de %3 colunas.")
        .arg(sheet)
        .arg(line)
        .arg(maxColumns);
}

QString tooManyCells(const QString& file, qint64 maxCells)
{
    return QStringLiteral("O ficheiro %1 tem mais de %2 células preenchidas.").arg(file).arg(maxCells);
}

QString cellName(int column, int line)
{
    QString letters;
    // Counts in base 26 with no zero digit. Each step takes the last letter from (c - 1) % 26 and
    // continues with (c - 1) / 26. Column 27 gives c = 28 → 'B', then c = 1 → 'A', so "AB". Column
    // 25 gives c = 26 → 'Z', then c = 0 ends the loop.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(line);
}

} // namespace SheetMessages

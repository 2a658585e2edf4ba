// The import of an asset register from spreadsheets: asset records (the card's export columns), their
// acquisitions and value movements and their history rows of earlier years, checked as the card checks them
// and written in one transaction with each asset recalculated by the card's recalculation.
#pragma once

#include "platform/base/Expected.h"
#include "platform/sheets/Sheet.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AssetCardLookups;

// One refused value (or row): where it is and why, in the card's words.
struct ImportRefusal
{
    QString file;   // the file's name as the user gave it
    int line = 0;   // the row's number in the file
    QString column; // the column's title as the file has it; empty for the row as a whole
    QString value;  // the cell's text (cut to 100 characters)
    QString message;
};

// Where a file's rows come from: the file itself, read row by row as the check goes (its first sheet), or a
// sheet already in memory; with the file's name for messages and the report.
struct ImportSource
{
    QString file;
    Sheet sheet;  // the rows when path is empty
    QString path; // the file read row by row; empty: the rows are in sheet

    // The first sheet of the file at path, named by the file's name.
    static ImportSource fromFile(const QString& path);
};

// Contract: no widgets. check() reads every row and refuses, row by row, what the card would refuse; it
// writes nothing. write() writes only after a check that refused nothing: the records, movements, history
// rows and cost-centre shares in one transaction (TransactionGuard), then each imported asset recalculated by
// AssetRecalculation inside that same transaction, then the commit; any failure rolls everything back, and
// so does a process killed before the commit.
//
// The records' file: a title row (found among the first rows: the export has three headings above it)
// whose cells are the export's titles ("Código do Bem", "DESIGN", ...) or the column names; an unknown title
// is listed and its column ignored; a required column missing refuses the file before any row is read.
// Columns the card computes (VALAQUI, VALAMORACUM, VALORACTUAL, VALAREINT, DATAULT*, ANOAQUI) are read and
// then rewritten by the recalculation; the rest are written as read. A column the file lacks takes the value
// a new record takes on the card (NROUNI 1, ESTADO "N", ALIENADO "N", TOTREINT "N", REAVALIAVEL "S",
// DATAABERTURA the working date); rates left empty beside an official code take the code's rates.
// The movements', history and cost-centre shares' files: the tables' column names (CODIGO also as "Código do
// Bem"), each row matched with a record of the records' file by CODIGO. A share is checked as the card's
// cost-centre page checks it (a detail centre of the working year, once per asset, a percentage other than
// 0), its DESIGN taken from the centre; an asset whose shares add up to more than 100 is refused with the
// page's warning.
class AssetImport
{
public:
    struct Setup
    {
        QSqlDatabase company;
        QString workingYear;
        QDate workingDate;
        double difPerc = 0;                  // IMBPARGER.DIFPERC, for the recalculation
        AssetCardLookups* lookups = nullptr; // the card's look-ups of the working year, opened
    };

    struct Progress
    {
        int percent = 0;
        QString status;
    };

    static QString noTitleRowMessage(const QString& file)
    {
        return QStringLiteral("%1: não tem linha de títulos (falta a coluna \"Código do Bem\" ou CODIGO)")
            .arg(file);
    }
    static QString missingColumnsMessage(const QString& file, const QStringList& titles)
    {
        return QStringLiteral("%1: faltam colunas obrigatórias: %2")
            .arg(file, titles.join(QStringLiteral(", ")));
    }
    static QString noRowsMessage(const QString& file)
    {
        return QStringLiteral("%1: não tem linhas de dados").arg(file);
    }
    static QString duplicateColumnMessage(const QString& file, const QString& title)
    {
        return QStringLiteral("%1: a coluna \"%2\" aparece mais de uma vez").arg(file, title);
    }
    static QString duplicateInFileMessage(int line)
    {
        return QStringLiteral("Registo repetido no ficheiro (linha %1)").arg(line);
    }
    static QString unknownAssetMessage() { return QStringLiteral("Bem inexistente no ficheiro de bens"); }
    static QString textTooLongMessage(int length)
    {
        return QStringLiteral("Texto com mais de %1 caracteres").arg(length);
    }
    static QString refusedNothingFirst() { return QStringLiteral("Há linhas recusadas: nada foi gravado."); }

    explicit AssetImport(Setup setup);
    ~AssetImport();
    AssetImport(const AssetImport&) = delete;
    AssetImport& operator=(const AssetImport&) = delete;

    void setProgressHandler(std::function<void(const Progress&)> handler);

    // Reads and checks, each row as it is read. The error: a file that cannot be read (the reader's message)
    // or cannot be read as a whole (no title row, a required column missing, no data rows, a column twice);
    // then refusals() is empty. Otherwise the refused rows are in refusals().
    Expected<void> check(const ImportSource& assets, const std::optional<ImportSource>& movements = {},
                         const std::optional<ImportSource>& history = {},
                         const std::optional<ImportSource>& shares = {});
    const QList<ImportRefusal>& refusals() const;
    // The titles of the columns that were ignored, each as "file: title".
    const QStringList& unknownColumns() const;
    int assetCount() const;
    int movementCount() const;
    int historyCount() const;
    int shareCount() const;

    // Writes what check() read, all or nothing; refused when check() was not run, failed or refused rows.
    Expected<void> write();

    // The report of refused rows as a table: the titles and one list of texts per refusal.
    static QStringList reportTitles();
    static QStringList reportRow(const ImportRefusal& r);
    // The report saved as a workbook (.xlsx): the company, the import's title and the count as headings.
    static Expected<void> saveReport(const QList<ImportRefusal>& refusals, const QString& companyName,
                                     const QString& path);

private:
    struct State;
    std::unique_ptr<State> d;
};

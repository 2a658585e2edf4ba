// The asset tables' gateway: records (IMBIMOBMAS) with their movements (IMBIMOBAQUIS), cost-centre shares
// (IMBIMOBCCUSTO), history rows (IMBIMOBREINT) and calculation marks (IMBCALCMARCA). Every statement over
// them is written here, from the tables' column descriptors. Long passes read in set-based queries and write
// back only what changed, in transactions of whole assets.
#pragma once

#include "SrcRirivoderov/data/AssetState.h"
#include "platform/base/Expected.h"
#include "platform/data/TableColumns.h"
#include "platform/data/TableGateway.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct SqlCondition;

class AssetGateway : public TableGateway
{
public:
    // What a load reads besides the asset records.
    struct Scope
    {
        bool movements = true;
        bool history = true;
        QString onlyYear; // non-empty: only the history rows of that year
        // A window of codes within the selection (both inclusive); none when codeTo < codeFrom.
        int codeFrom = 0;
        int codeTo = -1;
        bool hasWindow() const { return codeTo >= codeFrom; }
        // The window's codes that the selection chose (ascending), when the caller knows them: when they
        // fill most of the window, its records are read by code alone and the others skipped, without
        // testing the selection's conditions again.
        std::span<const int> selectedCodes;
        // The assets' marks are read too (needs marksAvailable()); detailsWanted, when set, decides from the
        // record and its mark whether an asset's movements and rows are read (AssetState::detailsRead).
        bool marks = false;
        std::function<bool(const AssetState&)> detailsWanted;
        // With marks and a window, the stamp they are read for: a mark of another stamp is read as present
        // with an empty stamp and without its texts.
        QString markStamp;
        // DESIGN and TIPOIMOB are read too (AssetState::design, tipoImob).
        bool shownColumns = false;
    };

    // Statements written since the gateway was made (for tests and benchmarks).
    struct Counts
    {
        int recordsUpdated = 0;
        int rowsInserted = 0;
        int rowsUpdated = 0;
        int rowsDeleted = 0;
    };

    // Every column of each table, in the table's order.
    static const TableColumns& records();
    static const TableColumns& movements();
    static const TableColumns& costShares();
    static const TableColumns& history();
    static const TableColumns& marks();
    // What a load reads: CODIGO and the engine's record columns (AssetState's, in forEachRecordColumn's
    // order), and the movements' CODIGO, DATA and amounts.
    static const TableColumns& loadedRecords();
    static const TableColumns& loadedMovements();

    explicit AssetGateway(QSqlDatabase db);

    // The assets chosen by the selection, in code order, with what the scope asks for, into out (whose
    // elements are reused). Three queries: records, movements and history rows of the selected assets.
    Expected<void> load(const SqlCondition& selection, const Scope& scope, std::vector<AssetState>* out);
    // The assets of the given codes (code order), in the same queries.
    Expected<void> loadCodes(const std::vector<int>& codes, const Scope& scope, std::vector<AssetState>* out);
    // One asset; nothing when it does not exist.
    Expected<std::optional<AssetState>> loadOne(int codigo);

    // The codes the selection chooses, in code order.
    Expected<std::vector<int>> selectCodes(const SqlCondition& selection);
    // The records the selection chooses (every record without one), the columns of the descriptor (over
    // IMBIMOBMAS) in the order given (e.g. "CODIGO"), each row handed to onRow.
    Expected<void> readRecords(const TableColumns& columns, const SqlCondition* selection,
                               const QString& orderBy, const std::function<void(const RowValues&)>& onRow);

    // The history rows (IMBIMOBREINT) of the assets of codes (ascending) that rows keeps (conditions on the
    // alias "d."), the columns of the descriptor with CODIGO first, in key order (CODIGO, ANO, DETAIL); each
    // row handed to onRow. A few codes, or codes scattered over a wide range, are read by lists of codes
    // along the key; many codes filling their range in one query over the rows condition alone (best one
    // that an index narrows, such as a year's), other assets' rows skipped here.
    Expected<void> readHistoryOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                      const SqlCondition& rows,
                                      const std::function<void(const RowValues&)>& onRow);
    // The movements (IMBIMOBAQUIS) of the assets of codes (ascending), the columns of the descriptor with
    // CODIGO first, in key order (CODIGO, DATA, CODDES, DIARIO, DOCNRO); read as readHistoryOfCodes reads.
    Expected<void> readMovementsOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                        const std::function<void(const RowValues&)>& onRow);
    // The history rows that rows keeps joined with their records that the selection chooses: each pair, the
    // record's columns and the row's, handed to onRow in the order of orderBy (written over the aliases "m."
    // and "d."). One query: the selection's conditions on the records' alias "m.", the rows' on "d.".
    Expected<void>
    readRecordsWithHistory(const TableColumns& recordColumns, const TableColumns& historyColumns,
                           const SqlCondition& selection, const SqlCondition& rows, const QString& orderBy,
                           const std::function<void(const RowValues& record, const RowValues& row)>& onRow);

    // How many asset records there are.
    Expected<int> recordCount();
    // The date of the earliest movement of any asset; null when there is none.
    Expected<QDateTime> firstMovementDate();
    // The same for one asset (whether its record exists or not).
    Expected<QDateTime> firstMovementDate(int codigo);

    Expected<void> begin();
    Expected<void> commit();
    void rollback();

    // Whether the company database keeps marks (their table, made with its triggers by the schema steps).
    // False on a database without it: runs then compute every asset.
    bool marksAvailable();
    // Writes the marks of the assets (codes), in place of the mark rows of the replaced codes. Inside
    // begin/commit, after the assets' own writes.
    Expected<void> writeMarks(const std::vector<std::pair<int, CalculationMark>>& marks,
                              const std::vector<int>& replaced);

    // Writes the record columns that differ between each pair's first (as read) and second, assets with
    // the same change in one statement. Inside begin/commit.
    Expected<void> writeRecords(const std::vector<std::pair<AssetState, AssetState>>& changes);

    // Whether write() would write anything.
    static bool differs(const AssetState& before, const AssetState& after);

    // Writes what differs between the asset as read (before) and as computed (after): the changed
    // columns of the record, and the deleted, inserted and rewritten history rows. Inside begin/commit.
    Expected<void> write(const AssetState& before, const AssetState& after);

    // With queued writes, write() holds back the history rows it inserts and the record updates, and
    // sends them, many rows per statement, at the next flush(); commit() and writeMarks() flush first and
    // rollback() drops them. Deleted and rewritten history rows are written at once.
    void setQueuedWrites(bool queued) { m_queued = queued; }
    Expected<void> flush();

    // Sets columns of one record (the values' descriptor names them, with CODIGO as the key).
    Expected<void> updateRecord(const RowValues& values);

    // Whether the asset has the history row of that year and entry number.
    Expected<bool> historyRowExists(int codigo, const QString& ano, int detail);

    const Counts& counts() const { return m_counts; }

private:
    // where gives the conditions on IMBIMOBMAS with its columns qualified as asked ("m." or empty).
    Expected<void> loadWhere(const std::function<QString(const QString&)>& where,
                             const std::function<void(QSqlQuery&)>& bind, const Scope& scope,
                             std::vector<AssetState>* out);
    // The prepared statement of key, prepared from sql() the first time; a failure names the statement.
    Expected<QSqlQuery*> statement(const QString& key, const std::function<QString()>& sql);
    // The rows of a detail table (alias "d.", CODIGO first in columns) of the assets of codes that rows
    // keeps, in orderBy's order, which begins with d.CODIGO.
    Expected<void> readDetailsOfCodes(const TableColumns& columns, const std::vector<int>& codes,
                                      const SqlCondition& rows, const QString& orderBy,
                                      const std::function<void(const RowValues&)>& onRow);
    Expected<void> writeRecord(const AssetState& before, const AssetState& after);
    Expected<void> writeRows(const AssetState& before, const AssetState& after);
    // Runs the statement once per row, bound by bind; counts each row.
    Expected<void> forEachRow(const QString& key, const std::function<QString()>& sql, int codigo,
                              const std::vector<const HistoryRow*>& rows,
                              const std::function<void(QSqlQuery&, const HistoryRow&)>& bind, int* counter);

    // The record columns of mask set from values (whose record columns only are kept), one statement.
    Expected<void> updateRecord(unsigned mask, const AssetState& values);

    QSqlDatabase m_db; // the gateway's connection, kept at hand for the hot paths
    Counts m_counts;
    bool m_queued = false;
    std::vector<std::pair<int, HistoryRow>> m_queuedRows;         // asset code, row to insert
    std::vector<std::pair<unsigned, AssetState>> m_queuedRecords; // changed columns, the record's values
    std::optional<bool> m_marksAvailable;
};

// Persistence of the engine: reads assets' records, movements and history in set-based queries and writes
// back only what the engine changed, one transaction per batch of whole assets.
#pragma once

#include "SrcRirivoderov/depreciation/AssetState.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SqlCondition;

class DepreciationStore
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
        // The assets' marks are read too (needs marksAvailable()); detailsWanted, when set, decides from the
        // record and its mark whether an asset's movements and rows are read (AssetState::detailsRead).
        bool marks = false;
        std::function<bool(const AssetState&)> detailsWanted;
    };

    // Statements written since the store was made (for tests and benchmarks).
    struct Counts
    {
        int recordsUpdated = 0;
        int rowsInserted = 0;
        int rowsUpdated = 0;
        int rowsDeleted = 0;
    };

    explicit DepreciationStore(QSqlDatabase db);
    ~DepreciationStore();
    DepreciationStore(const DepreciationStore&) = delete;
    DepreciationStore& operator=(const DepreciationStore&) = delete;

    QSqlDatabase database() const { return m_db; }

    // DIFPERC of the general parameters: the row with REGISTO = 1, else the first row, else 0.
    static double readImbParGer(QSqlDatabase db, QString* error = nullptr);
    // ANOARRANQUE of the general parameters (REGISTO = 1, else the first row); empty when there is none.
    static QString readStartYear(QSqlDatabase db);

    // The assets chosen by the selection, in code order, with what the scope asks for. Three queries:
    // records, movements and history rows of the selected assets.
    bool load(const SqlCondition& selection, const Scope& scope, std::vector<AssetState>* out,
              QString* error);
    // The assets of the given codes (code order), in the same queries.
    bool loadCodes(const std::vector<int>& codes, const Scope& scope, std::vector<AssetState>* out,
                   QString* error);
    // One asset; false with an empty error when it does not exist.
    bool loadOne(int codigo, AssetState* out, QString* error);

    // The codes the selection chooses, in code order.
    bool selectCodes(const SqlCondition& selection, std::vector<int>* out, QString* error);

    bool begin(QString* error);
    bool commit(QString* error);
    void rollback();

    // Whether the company database keeps marks (its schema steps made their table with its triggers).
    // False when it does not: runs then compute every asset.
    bool marksAvailable();
    // Writes the marks of the assets (codes), in place of the mark rows of the replaced codes. Inside
    // begin/commit, after the assets' own writes.
    bool writeMarks(const std::vector<std::pair<int, CalculationMark>>& marks, const std::vector<int>& replaced,
                    QString* error);

    // Writes the record columns that differ between each pair's first (as read) and second, assets with
    // the same change in one statement. Inside begin/commit.
    bool writeRecords(const std::vector<std::pair<AssetState, AssetState>>& changes, QString* error);

    // Whether write() would write anything.
    static bool differs(const AssetState& before, const AssetState& after);

    // Writes what differs between the asset as read (before) and as computed (after): the changed
    // columns of the record, and the deleted, inserted and rewritten history rows. Inside begin/commit.
    bool write(const AssetState& before, const AssetState& after, QString* error);

    const Counts& counts() const { return m_counts; }

private:
    // where gives the conditions on IMBIMOBMAS with its columns qualified as asked ("m." or empty).
    bool loadWhere(const std::function<QString(const QString&)>& where,
                   const std::function<void(QSqlQuery&)>& bind, const Scope& scope,
                   std::vector<AssetState>* out, QString* error);
    QSqlQuery* statement(const QString& key, const QString& sql, QString* error);
    bool writeRecord(const AssetState& before, const AssetState& after, QString* error);
    bool writeRows(const AssetState& before, const AssetState& after, QString* error);
    // Runs the statement once per row, bound by bind; counts each row.
    bool forEachRow(const QString& key, const QString& sql, int codigo, const std::vector<const HistoryRow*>& rows,
                    const std::function<void(QSqlQuery&, const HistoryRow&)>& bind, int* counter, QString* error);

    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    Counts m_counts;
    std::optional<bool> m_marksAvailable;
};

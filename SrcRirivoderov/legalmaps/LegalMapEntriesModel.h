// The asset entries of a legal map (IMBMAPADET) as a read-only table: what a map window's grid shows.
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMapBuilder.h"
#include "platform/base/Expected.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <vector>

// Columns "Codigo", "Conta", "Cód.Ofic.", "TReint", "Ini.Util", "Designação", "Taxa". Rows are appended while
// a build runs (from the builder's entries) and replaced by the user's rows of the table once it is written.
class LegalMapEntriesModel : public QAbstractTableModel
{
public:
    enum Column
    {
        Codigo,
        Conta,
        CodOfic,
        TotReint,
        IniUtil,
        Designacao,
        Taxa,
        ColumnCount
    };

    explicit LegalMapEntriesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<LegalMapEntry>& entries() const { return m_entries; }
    void clear();
    // Appends the entries of all beyond the ones shown: all grows while a build runs.
    void follow(const std::vector<LegalMapEntry>& all);
    // The user's rows of IMBMAPADET, in the table's order.
    Expected<void> load(QSqlDatabase company, const QString& user);

private:
    std::vector<LegalMapEntry> m_entries;
};

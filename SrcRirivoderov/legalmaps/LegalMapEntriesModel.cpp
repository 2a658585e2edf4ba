// The asset entries of a legal map as a read-only table model.
#include "SrcRirivoderov/legalmaps/LegalMapEntriesModel.h"

#include "SrcRirivoderov/data/LegalMapTablesGateway.h"

#include <QLocale>

LegalMapEntriesModel::LegalMapEntriesModel(QObject* parent) : QAbstractTableModel(parent) {}

int LegalMapEntriesModel::rowCount(const QModelIndex& parent) const
{
    // Only the invalid root has rows; any valid parent gets 0, so views treat the model as a flat
    // table and never as a tree.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LegalMapEntriesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LegalMapEntriesModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index that outlives its rows, for example one held by a view across
    // clear(); such an index gets an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const LegalMapEntry& e = m_entries[size_t(index.row())];
    // Alignment is answered before the display-role check, so numeric columns (Codigo, CodOfic,
    // Taxa) sit right and text columns sit left.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case Codigo:
        case CodOfic:
        case Taxa:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Codigo:
        return e.codigo;
    case Conta:
        return e.conta;
    case CodOfic:
        return e.codOfic;
    case TotReint:
        return e.totReint;
    case IniUtil:
        return e.iniUtil;
    case Designacao:
        return e.designacao;
    case Taxa:
        // The rate uses the current locale's decimal sign and up to 15 significant digits, so 12.5
        // shows as "12,5" under a comma-decimal locale.
        return QLocale().toString(e.taxa, 'g', 15);
    }
    return {};
}

QVariant LegalMapEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row header is the grid's indicator column: no numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by Column, so the titles must stay in the enum's order.
    static const char* const titles[ColumnCount] = {"Codigo",   "Conta",      "Cód.Ofic.", "TReint",
                                                    "Ini.Util", "Designação", "Taxa"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(titles[section]);
}

void LegalMapEntriesModel::clear()
{
    // An empty model returns early, so views get no needless reset.
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void LegalMapEntriesModel::follow(const std::vector<LegalMapEntry>& all)
{
    // The entries already shown are taken to be the first entries of all. When all is no longer
    // than them nothing changes, so a new build needs clear() before following it.
    if (all.size() <= m_entries.size())
        return;
    // For example, with 3 rows shown and all holding 5, rows 3 and 4 are announced and all[3] and
    // all[4] are copied.
    beginInsertRows({}, int(m_entries.size()), int(all.size()) - 1);
    m_entries.insert(m_entries.end(), all.begin() + std::ptrdiff_t(m_entries.size()), all.end());
    endInsertRows();
}

Expected<void> LegalMapEntriesModel::load(QSqlDatabase company, const QString& user)
{
    LegalMapTablesGateway tables(company);
    const Expected<std::vector<RowValues>> rows = tables.userRows(LegalMapTable::IMBMAPADET, user);
    if (!rows)
        return unexpected(rows.error());
    // Rows are converted into a local vector and swapped in under one reset, so a failed read
    // returns early and leaves the shown rows untouched.
    std::vector<LegalMapEntry> read;
    read.reserve(rows->size());
    for (const RowValues& row : *rows) {
        LegalMapEntry e;
        e.codigo = row.value(QStringLiteral("CODIGO")).toInt();
        e.conta = row.value(QStringLiteral("CONTA")).toString();
        e.codOfic = row.value(QStringLiteral("CODOFIC")).toInt();
        e.totReint = row.value(QStringLiteral("TOTREINT")).toString();
        e.iniUtil = row.value(QStringLiteral("INIUTIL")).toString();
        e.designacao = row.value(QStringLiteral("DESIGNACAO")).toString();
        e.anoAqui = row.value(QStringLiteral("ANOAQUI")).toString();
        e.anosPrev = row.value(QStringLiteral("ANOSPREV")).toInt();
        e.taxa = row.value(QStringLiteral("TAXA")).toDouble();
        read.push_back(std::move(e));
    }
    beginResetModel();
    m_entries = std::move(read);
    endResetModel();
    return {};
}

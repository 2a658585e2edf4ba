// The rights grid's model.
#include "admin/RightsGridModel.h"

#include "admin/AccessLevels.h"
#include "platform/data/DataSet.h"

RightsGridModel::RightsGridModel(DataSet* rights, QObject* parent)
    : QAbstractTableModel(parent), m_rights(rights)
{
    // A reset of the data set, such as its close and reopen on each user or chapter change,
    // brackets a model reset so views drop their rows.
    connect(rights, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(rights, &DataSet::rowsReset, this, [this] { endResetModel(); });
    // Only indices within the current rows are signalled; the whole line is repainted since any
    // right may have changed.
    connect(rights, &DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(rights, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(rights, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(rights, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(rights, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
}

QString RightsGridModel::rightOf(int column) const
{
    // Columns 1..n map to shownRights index column - 1, e.g. column 1 is the first right; column 0
    // and columns past the list give an empty right.
    return column >= 1 && column <= AccessLevels::shownRights().size()
               ? AccessLevels::shownRights().at(column - 1)
               : QString();
}

int RightsGridModel::rowCount(const QModelIndex& parent) const
{
    // A closed data set counts as no rows, which covers the moments WORKDET is closed between a
    // user change and its reopen.
    return parent.isValid() || !m_rights || !m_rights->isOpen() ? 0 : m_rights->rowCount();
}

int RightsGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(AccessLevels::shownRights().size());
}

QVariant RightsGridModel::data(const QModelIndex& index, int role) const
{
    // Checking against rowCount also refuses any index while the data set is closed.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.column() == 0)
        return role == Qt::DisplayRole ? m_rights->value(index.row(), QStringLiteral("PROGRAMA"))
                                       : QVariant();
    if (role == Qt::CheckStateRole) {
        // Only the exact "S" ticks a box; "N", null or any other text shows unchecked.
        const bool ticked =
            m_rights->value(index.row(), rightOf(index.column())).toString() == QLatin1String("S");
        return ticked ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

QVariant RightsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? QStringLiteral("Programa") : AccessLevels::caption(rightOf(section));
}

Qt::ItemFlags RightsGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Right columns are checkable but not editable, so the only change a view can make is through
    // CheckStateRole.
    if (index.column() > 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RightsGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() == 0 || index.row() >= rowCount())
        return false;
    // Anything other than Qt::Checked, a partial state included, stores "N".
    const bool ticked = value.toInt() == Qt::Checked;
    // The data set's current row is moved to the clicked line before edit, because setValue and
    // post act on the current row.
    if (!m_rights->moveTo(index.row()) || !m_rights->edit())
        return false;
    if (!m_rights->setValue(rightOf(index.column()), ticked ? QStringLiteral("S") : QStringLiteral("N")) ||
        !m_rights->post()) {
        // Cancel drops the half-made edit so the data set does not stay in edit state after a
        // failed set or post.
        m_rights->cancel();
        return false;
    }
    // Only the clicked cell is signalled; the value waits in the data set's cache until
    // applyUpdates.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// Table model over a DataSet for grids.
#include "platform/data/DataSetModel.h"

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // Without a data set no signal is connected, and the model then reports no rows, while
    // resolveFields() still gives every chosen column the field index -1.
    if (dataSet) {
        connect(dataSet, &DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
        connect(dataSet, &DataSet::rowsReset, this, &DataSetModel::onReset);
        // A row change repaints the whole row, from column 0 to the last. A row outside the
        // current count, or a model with no columns, sends nothing, since either corner index of
        // the range would be invalid.
        connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount() && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        // Insertions and removals are passed on as single-row begin/end pairs, so the data set
        // must send each about-to signal before it changes its rows and the matching signal after.
        connect(dataSet, &DataSet::rowAboutToBeInserted, this,
                [this](int row) { beginInsertRows(QModelIndex(), row, row); });
        connect(dataSet, &DataSet::rowInserted, this, [this] { endInsertRows(); });
        connect(dataSet, &DataSet::rowAboutToBeRemoved, this,
                [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
        connect(dataSet, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
        // m_columns is kept, so columnCount() stays the same, but with m_fieldIndex empty data()
        // returns nothing for any cell.
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_fieldIndex.clear();
            endResetModel();
        });
    }
    // Called even with no data set, so that m_fieldIndex ends with one entry per column.
    resolveFields();
}

void DataSetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list switches back to showing every field. For example, setColumns({}) on a data
    // set with fields A and B gives two read-only columns headed A and B.
    m_allFields = columns.isEmpty();
    resolveFields();
    endResetModel();
}

void DataSetModel::addColumn(const QString& field, const QString& title, bool editable, Formatter format)
{
    // In all-fields mode m_columns holds generated columns, so the first addColumn starts from an
    // empty list. A data set with five fields then shows only the one added column, and each call
    // resets the model.
    QList<Column> columns = m_allFields ? QList<Column>() : m_columns;
    columns.append(Column{field, title, editable, std::move(format)});
    setColumns(columns);
}

int DataSetModel::columnOf(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        // The match ignores case, and the first matching column wins when a field is listed twice.
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Field names are looked up once per reset; cells then read by index.
void DataSetModel::resolveFields()
{
    // Generated columns are rebuilt on every reset, so they follow fields that the data set adds
    // or drops; they are neither editable nor formatted.
    if (m_allFields) {
        m_columns.clear();
        if (m_dataSet) {
            for (const QString& f : m_dataSet->fieldNames())
                m_columns.append(Column{f, QString(), false, {}});
        }
    }
    // The indexes keep the order of m_columns. data() and flags() treat any negative entry as a
    // column with no field behind it.
    m_fieldIndex.clear();
    for (const Column& c : m_columns)
        m_fieldIndex.append(m_dataSet ? m_dataSet->fieldIndex(c.field) : -1);
}

void DataSetModel::onAboutToReset()
{
    // aboutToReset may come more than once before rowsReset; the flag keeps beginResetModel from
    // being called twice.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DataSetModel::onReset()
{
    // A rowsReset with no aboutToReset before it still gets its own begin, so the Qt reset calls
    // always pair. Fields are resolved between begin and end, so views never read the old indexes.
    if (!m_resetting)
        beginResetModel();
    resolveFields();
    m_resetting = false;
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_dataSet->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Rows are checked against the data set's live count, because the model caches none.
    if (!index.isValid() || !m_dataSet || index.row() >= m_dataSet->rowCount() ||
        index.column() >= m_fieldIndex.size())
        return {};
    const int field = m_fieldIndex.at(index.column());
    if (field < 0)
        return {};
    const QVariant& value = m_dataSet->valueAt(index.row(), field);
    switch (role) {
    case Qt::DisplayRole: {
        const Column& column = m_columns.at(index.column());
        if (column.format)
            return column.format(value);
        // A null value becomes an invalid QVariant, so the cell is drawn empty. EditRole below
        // hands the raw value to editors.
        return value.isNull() ? QVariant() : value;
    }
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        if (DataSet::isNumber(value))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size()) {
        const Column& c = m_columns.at(section);
        return c.title.isEmpty() ? c.field : c.title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // All of these must hold for the cell to be editable: the column is marked editable, the data
    // set can be modified, and the field was resolved.
    if (index.isValid() && index.column() < m_columns.size() && m_columns.at(index.column()).editable &&
        m_dataSet && m_dataSet->canModify() && m_fieldIndex.value(index.column(), -1) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags check already rules out an invalid index, a missing data set and an unresolved
    // field, so the lines below use ds and m_columns.at() without further checks.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rowCount())
        return false;
    DataSet* ds = m_dataSet;
    const QString field = m_columns.at(index.column()).field;
    // A row the form is editing keeps its edit open; any other row is edited and posted at once.
    if (ds->isEditing() && ds->currentRow() == index.row())
        return ds->setValue(field, value).has_value();
    // This moves the data set's current row as a side effect. When setValue fails, the edit is
    // cancelled, so the data set is not left editing the row.
    if (!ds->moveTo(index.row()) || !ds->edit())
        return false;
    if (!ds->setValue(field, value)) {
        ds->cancel();
        return false;
    }
    return ds->post().has_value();
}

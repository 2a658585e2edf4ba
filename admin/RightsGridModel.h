// The rights grid's model: one line per program of the rights data set, its rights as check boxes.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class DataSet;

// Contract: column 0 is "Programa" (read only), then one checkable column per right of
// AccessLevels::shownRights(). A box is ticked when the field holds "S"; ticking stores "S" and clearing
// "N" in the data set (edit, set, post: the change waits in its cache). Follows the data set's signals.
class RightsGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RightsGridModel(DataSet* rights, QObject* parent = nullptr);

    // The right of a column (empty for the program's).
    QString rightOf(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QPointer<DataSet> m_rights;
};

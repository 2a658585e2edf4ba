// Table model over a DataSet for grids: chosen fields as columns, values read in place, edits posted.
#pragma once

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

// Contract: a thin view of the data set. Values are read from the data set's rows when a cell is
// drawn (nothing is copied), the model follows the data set's signals, and an edit goes through the
// data set (edit, set, post). Which row is current is the view's business: the model never moves it
// except to edit a cell.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    struct Column
    {
        QString field;         // column name in the data set
        QString title;         // header text ("Código do Bem"); the field name when empty
        bool editable = false; // edited through the data set when it is writable
        Formatter format;      // display text of a value (amounts in currency format); raw when empty
    };

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_dataSet; }

    // Columns by field name. With no columns set the model shows every field, titled by its name.
    void setColumns(const QList<Column>& columns);
    void addColumn(const QString& field, const QString& title, bool editable = false, Formatter format = {});
    QList<Column> columns() const { return m_columns; }
    // Model column of a field, -1 when not shown.
    int columnOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void resolveFields();
    void onAboutToReset();
    void onReset();

    QPointer<DataSet> m_dataSet;
    QList<Column> m_columns;
    bool m_allFields = true; // no columns chosen: every field of the data set
    QList<int> m_fieldIndex; // data set field index per model column
    bool m_resetting = false;
};

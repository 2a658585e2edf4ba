// The search window "Localizar": a grid over a data set with named columns, to pick a row for a field.
#pragma once

#include "platform/data/DataSetModel.h"

#include <QDialog>

class DataGrid;
class DataSet;

// What a field's lookup shows and which column's value it copies into the field.
struct LookupSetup
{
    DataSet* dataSet = nullptr;
    QList<DataSetModel::Column> columns;
    QString keyField;
};

// Contract: opens the data set when it is closed; moving in the grid moves the data set's current row.
// Whether it is closed by OK, Cancel or the window's close button, the caller copies the key of the data
// set's current row (keyText()).
class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("Localizar"); }

    LookupDialog(const LookupSetup& setup, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // The key of the data set's current row, as text; empty when there is none.
    QString keyText() const;

private:
    LookupSetup m_setup;
    DataGrid* m_grid = nullptr;
};

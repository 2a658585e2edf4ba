// A grid over a data set: whole-row selection, the selected row and the data set's current row kept equal.
#pragma once

#include "platform/data/DataSetModel.h"

#include <QPointer>
#include <QTableView>

class DataSet;

// Contract: read-only cells (forms edit through their fields); selecting a row moves the data set to it,
// and a move of the data set selects its row. A click that does not bring the focus (the field being left
// refused it) does nothing. Header row and column are light grey with black titles, unless the form gives
// them colours that follow the focus.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    // Background and title colour of the header row and column.
    struct HeaderColors
    {
        QColor background;
        QColor text;
    };

    explicit DataGrid(DataSet* dataSet, QWidget* parent = nullptr);

    DataSet* dataSet() const { return m_dataSet; }
    DataSetModel* dataModel() const { return m_model; }
    void setColumns(const QList<DataSetModel::Column>& columns);

    // The header's colours while the grid has the focus and while it has not.
    void setHeaderColors(const HeaderColors& focused, const HeaderColors& unfocused);
    // The colours the header shows now.
    HeaderColors headerColors() const { return m_shownHeader; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followDataSet();
    void onCurrentChanged(const QModelIndex& current);
    void showHeader(const HeaderColors& colors);

    HeaderColors m_focusedHeader, m_unfocusedHeader, m_shownHeader;

    QPointer<DataSet> m_dataSet;
    DataSetModel* m_model = nullptr;
    bool m_syncing = false;
};

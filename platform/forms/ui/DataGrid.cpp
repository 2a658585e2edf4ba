// A grid over a data set.
#include "platform/forms/ui/DataGrid.h"

#include "platform/data/DataSet.h"
#include "platform/forms/FormColors.h"

#include <QHeaderView>
#include <QMouseEvent>

// The grid creates and owns its DataSetModel, then wires two directions of sync: the selection
// model's current-row signal reaches onCurrentChanged, and the data set's move and reset signals
// reach followDataSet.
DataGrid::DataGrid(DataSet* dataSet, QWidget* parent) : QTableView(parent), m_dataSet(dataSet)
{
    m_model = new DataSetModel(dataSet, this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers, no cell can be opened for editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab and Enter leave the grid like any control
    setAlternatingRowColors(false);
    // Rows are six pixels taller than a line of the grid's font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
    // Both colour sets start equal, so gaining or losing the focus changes nothing until
    // setHeaderColors gives two different sets.
    m_focusedHeader = m_unfocusedHeader = HeaderColors{FormColors::gridFixed(), QColor(Qt::black)};
    showHeader(m_unfocusedHeader);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    if (dataSet) {
        connect(dataSet, &DataSet::currentChanged, this, &DataGrid::followDataSet);
        connect(dataSet, &DataSet::rowsReset, this, &DataGrid::followDataSet);
    }
    // Selects the data set's current row from the start, before any signal arrives.
    followDataSet();
}

void DataGrid::setColumns(const QList<DataSetModel::Column>& columns)
{
    m_model->setColumns(columns);
    // New columns rebuild the model's layout, so the current row is selected again.
    followDataSet();
}

void DataGrid::setHeaderColors(const HeaderColors& focused, const HeaderColors& unfocused)
{
    m_focusedHeader = focused;
    m_unfocusedHeader = unfocused;
    // The set matching the present focus is shown at once, not at the next focus change.
    showHeader(hasFocus() ? focused : unfocused);
}

void DataGrid::showHeader(const HeaderColors& colors)
{
    m_shownHeader = colors;
    // The colours go in as a style sheet covering header sections and the corner button;
    // QColor::name() gives the #rrggbb form the sheet needs.
    setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2; "
                                 "border: 1px solid #a0a0a0; padding: 2px; } "
                                 "QTableCornerButton::section { background-color: %1; "
                                 "border: 1px solid #a0a0a0; }")
                      .arg(colors.background.name(), colors.text.name()));
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    showHeader(m_focusedHeader);
    QTableView::focusInEvent(event);
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    showHeader(m_unfocusedHeader);
    QTableView::focusOutEvent(event);
}

// The data set moved: select its row.
void DataGrid::followDataSet()
{
    // m_syncing stops the selection change made below from coming back through onCurrentChanged
    // and moving the data set again.
    if (m_syncing || !m_dataSet)
        return;
    m_syncing = true;
    const int row = m_dataSet->currentRow();
    // With no valid row or no column there is no cell to select, so both the selection and the
    // current index are cleared.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, QModelIndex())) {
        // The current column is kept; with no current index its column is -1 and becomes 0.
        const int column = std::max(0, currentIndex().column());
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(m_model->index(row, column));
    }
    m_syncing = false;
}

// The user chose a row: move the data set to it.
void DataGrid::onCurrentChanged(const QModelIndex& current)
{
    // Invalid indexes, the data set's own row, and changes made by followDataSet are ignored.
    if (m_syncing || !m_dataSet || !current.isValid() || current.row() == m_dataSet->currentRow())
        return;
    m_syncing = true;
    m_dataSet->moveTo(current.row());
    m_syncing = false;
    // A move can be refused (a row being inserted stays); the grid shows where the data set is.
    if (m_dataSet->currentRow() != current.row())
        followDataSet();
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The focus is given before the press arrives; when the field being left kept it, the click is void.
    if (!hasFocus() && (focusPolicy() & Qt::ClickFocus)) {
        event->ignore();
        return;
    }
    QTableView::mousePressEvent(event);
}

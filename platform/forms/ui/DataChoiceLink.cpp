// A drop-down list bound to one field of a data set.
#include "platform/forms/ui/DataChoiceLink.h"

#include "platform/data/DataSet.h"

#include <QComboBox>

// Parented to the editor, so it is deleted with the drop-down; QPointer members notice if the
// editor or data set is destroyed first.
DataChoiceLink::DataChoiceLink(QComboBox* editor, DataSet* dataSet, const QString& field,
                               const ChoiceSetup& choices)
    : QObject(editor), m_editor(editor), m_dataSet(dataSet), m_field(field), m_choices(choices)
{
    // Not editable, so only the listed entries can be chosen.
    editor->setEditable(false);
    editor->setMaxVisibleItems(choices.visibleRows);
    connect(dataSet, &DataSet::currentChanged, this, &DataChoiceLink::refresh);
    connect(dataSet, &DataSet::rowsReset, this, &DataChoiceLink::refresh);
    connect(dataSet, &DataSet::stateChanged, this, &DataChoiceLink::refresh);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // Only a change to the current row affects what is shown.
        if (m_dataSet && row == m_dataSet->currentRow())
            refresh();
    });
    if (choices.dataSet) {
        // Only a reset of the choice data set refills the list; other changes to its rows are not
        // followed.
        connect(choices.dataSet, &DataSet::rowsReset, this, [this] {
            fillOffered();
            refresh();
        });
    }
    connect(editor, &QComboBox::currentIndexChanged, this, &DataChoiceLink::chosen);
    fillOffered();
    refresh();
}

void DataChoiceLink::fillOffered()
{
    // Rows are read in order, and duplicates are kept.
    m_offered.clear();
    const DataSet* list = m_choices.dataSet;
    if (!list)
        return;
    for (int r = 0; r < list->rowCount(); ++r)
        m_offered << list->value(r, m_choices.field).toString();
}

void DataChoiceLink::refresh()
{
    if (m_refreshing || !m_editor)
        return;
    const QVariant value = m_dataSet ? m_dataSet->value(m_field) : QVariant();
    const QString text = value.isNull() ? QString() : value.toString();
    QStringList entries = m_offered;
    // Example: offered [A, B] and stored value C give [A, B, C] with index 2, so the row's own
    // value stays visible.
    if (!text.isEmpty() && !entries.contains(text))
        entries << text;
    QStringList shown;
    for (int i = 0; i < m_editor->count(); ++i)
        shown << m_editor->itemText(i);
    m_refreshing = true;
    // The items are rebuilt only when they differ, so an unchanged list is not cleared.
    if (entries != shown) {
        m_editor->clear();
        m_editor->addItems(entries);
    }
    // An empty value chooses nothing (-1); with duplicate entries, the first match is chosen.
    m_editor->setCurrentIndex(text.isEmpty() ? -1 : int(entries.indexOf(text)));
    m_refreshing = false;
}

void DataChoiceLink::chosen(int index)
{
    // Index -1 (a cleared list) and the absence of a current row are ignored.
    if (m_refreshing || !m_dataSet || !m_editor || index < 0 || m_dataSet->currentRow() < 0)
        return;
    const QString text = m_editor->itemText(index);
    m_refreshing = true; // the data set's change signals must not re-fill the list being used
    Expected<void> written;
    if (!m_dataSet->isEditing())
        written = m_dataSet->edit();
    if (written)
        written = m_dataSet->setValue(m_field, text);
    m_refreshing = false;
    // A row that cannot be edited keeps showing what it holds.
    if (!written)
        refresh();
}

// The asset forms' date editors: the current row's date as day/month/year, written once converted.
#include "SrcRirivoderov/assets/ui/DateBinding.h"

#include "platform/data/DataSet.h"
#include "platform/report/ValueFormatter.h"

#include <QLineEdit>

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

// Parented to the editor, so it goes with it. A move, reset or state change of the set, and a
// change to the current row, puts the date back into the editor.
DateBinding::DateBinding(QLineEdit* editor, DataSet* dataSet, const QString& field)
    : QObject(editor), m_editor(editor), m_dataSet(dataSet), m_field(field)
{
    const auto follow = [this] { refresh(); };
    connect(dataSet, &DataSet::currentChanged, this, follow);
    connect(dataSet, &DataSet::rowsReset, this, follow);
    connect(dataSet, &DataSet::stateChanged, this, follow);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (row == m_dataSet->currentRow())
            refresh();
    });
    // textEdited comes only from typing and not from setText, so refresh's own writes do not mark
    // the text as modified.
    connect(editor, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    refresh();
}

void DateBinding::refresh()
{
    // While commit writes, the signals setValue raises do not reset the editor mid-write; commit
    // refreshes once the write has succeeded.
    if (m_writing)
        return;
    const QDate d = ValueFormatter::toDate(m_dataSet->value(m_field));
    const QString text = d.isValid() ? d.toString(DateFormat) : QString();
    if (m_editor->text() != text)
        m_editor->setText(text);
    m_modified = false;
}

Expected<void> DateBinding::commit(const QDate& date)
{
    // If nothing was typed or there is no current row, commit returns success and writes nothing.
    if (!m_modified || m_dataSet->currentRow() < 0)
        return {};
    m_writing = true;
    Expected<void> written = m_dataSet->isEditing() ? Expected<void>() : m_dataSet->edit();
    if (written)
        written = m_dataSet->setValue(m_field, date.isValid() ? QVariant(date) : QVariant());
    m_writing = false;
    if (written)
        refresh();
    return written;
}

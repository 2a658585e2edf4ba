// A line edit bound to one field of a data set.
#include "platform/forms/ui/DataFieldLink.h"

#include "platform/base/FieldText.h"
#include "platform/data/DataSet.h"

#include <QLineEdit>
#include <QLocale>

// Parented to the editor, so it is deleted along with the line edit.
DataFieldLink::DataFieldLink(QLineEdit* editor, DataSet* dataSet, const QString& field, FieldKind kind)
    : QObject(editor), m_editor(editor), m_dataSet(dataSet), m_field(field), m_kind(kind)
{
    connect(dataSet, &DataSet::currentChanged, this, &DataFieldLink::refresh);
    connect(dataSet, &DataSet::rowsReset, this, &DataFieldLink::refresh);
    connect(dataSet, &DataSet::stateChanged, this, &DataFieldLink::refresh);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentRow())
            refresh();
    });
    // textEdited fires only on user edits, not on setText, so refresh never marks the text as
    // typed.
    connect(editor, &QLineEdit::textEdited, this, [this] {
        m_modified = true;
        (void)commit(); // text that does not convert yet is reported when the field is left
    });
    refresh();
}

// Empty numeric text gives a null QVariant, not zero; Flag and UpperText are upper-cased as the
// validator would.
Expected<QVariant> DataFieldLink::valueOf(const QString& text, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return QVariant(text);
    case FieldKind::Flag:
    case FieldKind::UpperText:
        return QVariant(FieldText::flagText(text));
    case FieldKind::Number:
    case FieldKind::Amount: {
        if (text.trimmed().isEmpty())
            return QVariant();
        const Expected<double> v = FieldText::parseNumber(text);
        if (!v)
            return unexpected(v.error());
        return QVariant(*v);
    }
    case FieldKind::WholeNumber: {
        if (text.trimmed().isEmpty())
            return QVariant();
        const Expected<qint64> v = FieldText::parseWholeNumber(text);
        if (!v)
            return unexpected(v.error());
        return QVariant(*v);
    }
    }
    return QVariant(text);
}

QString DataFieldLink::textOf(const QVariant& value, FieldKind kind)
{
    // A null or invalid value shows as an empty field.
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case FieldKind::Amount: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? FieldText::amountText(v) : value.toString();
    }
    case FieldKind::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // Up to 15 significant digits with the locale's decimal sign; group separators are removed
        // so the text parses back as a number.
        return ok ? QLocale().toString(v, 'g', 15).remove(QLocale().groupSeparator()) : value.toString();
    }
    default:
        return value.toString();
    }
}

void DataFieldLink::refresh()
{
    // m_writing is set while commit writes, because setValue's change signals would otherwise call
    // refresh and overwrite the text being typed.
    if (m_writing || !m_editor)
        return;
    const QString text = m_dataSet ? textOf(m_dataSet->value(m_field), m_kind) : QString();
    if (m_editor->text() != text)
        m_editor->setText(text);
    // The text now matches the data set, so nothing is pending.
    m_modified = false;
}

void DataFieldLink::textTyped()
{
    m_modified = true;
    (void)commit();
}

Expected<void> DataFieldLink::commit()
{
    // Nothing is written unless the text was typed since the last refresh.
    if (!m_modified || !m_editor || !m_dataSet)
        return {};
    const Expected<QVariant> value = valueOf(m_editor->text(), m_kind);
    // A conversion error leaves m_modified set, so the next commit (on leaving the field) reports
    // it again.
    if (!value)
        return unexpected(value.error());
    // With no current row, the text converts but is not written, and the result is success.
    if (m_dataSet->currentRow() < 0)
        return {};
    m_writing = true;
    Expected<void> written;
    // A browsing row is put into edit before the value is set; a failure from either step is
    // returned.
    if (!m_dataSet->isEditing())
        written = m_dataSet->edit();
    if (written)
        written = m_dataSet->setValue(m_field, *value);
    m_writing = false;
    return written;
}

// A line edit bound to one field of a data set: shows the current row's value, typing edits the row.
#pragma once

#include "platform/base/Expected.h"
#include "platform/forms/FieldCheck.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class DataSet;
class QLineEdit;

// Contract: the editor shows the field of the data set's current row (amounts with 2 decimals) and follows
// every move, reset and change of it. Typed text goes into the data set's edit buffer at once when it
// converts (starting an edit on a browsing row); text that does not convert waits for commit(), which the
// form runs when the field is left and which fails with the conversion error. An empty number is NULL.
class DataFieldLink : public QObject
{
    Q_OBJECT
public:
    DataFieldLink(QLineEdit* editor, DataSet* dataSet, const QString& field, FieldKind kind);

    DataSet* dataSet() const { return m_dataSet; }
    QString field() const { return m_field; }
    // Whether the editor holds text typed since it last showed the data set's value.
    bool modified() const { return m_modified; }

    // The value a text stands for in a field of this kind; fails with the conversion error.
    static Expected<QVariant> valueOf(const QString& text, FieldKind kind);
    // The text a value is shown as.
    static QString textOf(const QVariant& value, FieldKind kind);

    // Shows the current row's value.
    void refresh();
    // Marks the editor's text as typed (a lookup wrote it) and writes it.
    void textTyped();
    // Writes the editor's text into the edit buffer when it was typed.
    Expected<void> commit();

private:
    QPointer<QLineEdit> m_editor;
    QPointer<DataSet> m_dataSet;
    QString m_field;
    FieldKind m_kind;
    bool m_modified = false;
    bool m_writing = false;
};

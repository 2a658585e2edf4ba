// A line edit on a date column of a data set, shown as day/month/year (the asset forms' dates).
#pragma once

#include "platform/base/Expected.h"

#include <QDate>
#include <QObject>
#include <QString>

class DataSet;
class QLineEdit;

// Contract: the editor follows the current row's date (empty for none) on every move, reset and change of the
// data set. Typed text is written only by commit(), once the form has converted it (the card converts it when
// the field is left); a read-only editor just shows the date.
class DateBinding : public QObject
{
public:
    DateBinding(QLineEdit* editor, DataSet* dataSet, const QString& field);

    void refresh();
    // Writes the converted date (a null date empties the column) when the text was typed.
    Expected<void> commit(const QDate& date);

private:
    QLineEdit* m_editor;
    DataSet* m_dataSet;
    QString m_field;
    bool m_modified = false;
    bool m_writing = false;
};

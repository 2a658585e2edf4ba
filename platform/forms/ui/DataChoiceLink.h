// A drop-down list bound to one field of a data set, offering the values of one field of another data set.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DataSet;
class QComboBox;

// What a drop-down list offers: one field of the rows of a data set, in their order.
struct ChoiceSetup
{
    DataSet* dataSet = nullptr;
    QString field;
    int visibleRows = 12; // entries shown at once when the list drops down
};

// Contract: the list offers the values of the choice field, refilled whenever the choice data set's rows are
// reset, and shows the bound field of the data set's current row (nothing chosen when it is empty). A stored
// value the list lacks is shown as one more entry at the end, so that what the row holds is what is seen.
// Choosing an entry writes it into the edit buffer at once, starting an edit on a browsing row.
class DataChoiceLink : public QObject
{
    Q_OBJECT
public:
    DataChoiceLink(QComboBox* editor, DataSet* dataSet, const QString& field, const ChoiceSetup& choices);

    DataSet* dataSet() const { return m_dataSet; }
    QString field() const { return m_field; }
    // The values the choice data set offers, in its order.
    QStringList offered() const { return m_offered; }

    // Refills the list and shows the current row's value.
    void refresh();

private:
    void fillOffered();
    void chosen(int index);

    QPointer<QComboBox> m_editor;
    QPointer<DataSet> m_dataSet;
    QString m_field;
    ChoiceSetup m_choices;
    QStringList m_offered;
    bool m_refreshing = false;
};

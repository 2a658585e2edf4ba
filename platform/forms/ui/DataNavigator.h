// The navigator bar: first, previous, next and last row of a data set.
#pragma once

#include "platform/forms/StandardCaptions.h"

#include <QPointer>
#include <QWidget>

class DataSet;
class QToolButton;

// Contract: the buttons never take the focus; first and previous are off on the first row, next and last
// on the last, all of them without rows.
class DataNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DataNavigator(DataSet* dataSet, QWidget* parent = nullptr);

    QToolButton* button(NavigatorButton which) const { return m_buttons[int(which)]; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateButtons();

    QPointer<DataSet> m_dataSet;
    QToolButton* m_buttons[4] = {};
};

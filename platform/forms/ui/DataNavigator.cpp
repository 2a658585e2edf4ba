// The navigator bar.
#include "platform/forms/ui/DataNavigator.h"

#include "platform/data/DataSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

// Buttons are stored in NavigatorButton order (first, prior, next, last), since button() and the
// hints both index by that value.
DataNavigator::DataNavigator(DataSet* dataSet, QWidget* parent) : QWidget(parent), m_dataSet(dataSet)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const char* names[4] = {"NavFirst", "NavPrior", "NavNext", "NavLast"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(navigatorHint(NavigatorButton(i)));
        b->setStatusTip(navigatorHint(NavigatorButton(i)));
        // NoFocus lets a click work without taking the focus from the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    connect(m_buttons[0], &QToolButton::clicked, this, [this] { m_dataSet->first(); });
    connect(m_buttons[1], &QToolButton::clicked, this, [this] { m_dataSet->prior(); });
    connect(m_buttons[2], &QToolButton::clicked, this, [this] { m_dataSet->next(); });
    connect(m_buttons[3], &QToolButton::clicked, this, [this] { m_dataSet->last(); });
    // Moves, resets, removals and insertions can each change the current row or the row count, so
    // each one re-evaluates the buttons.
    connect(dataSet, &DataSet::currentChanged, this, &DataNavigator::updateButtons);
    connect(dataSet, &DataSet::rowsReset, this, &DataNavigator::updateButtons);
    connect(dataSet, &DataSet::rowRemoved, this, &DataNavigator::updateButtons);
    connect(dataSet, &DataSet::rowInserted, this, &DataNavigator::updateButtons);
    updateButtons();
}

void DataNavigator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabling or disabling the bar re-runs the row checks, so the buttons match the data set
    // again.
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}

void DataNavigator::updateButtons()
{
    // Without a data set, row -1 and count 0 make every button off.
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    const int count = m_dataSet ? m_dataSet->rowCount() : 0;
    const bool atFirst = row <= 0;
    // With 5 rows, row 4 is last and row 0 is first; with one row, row 0 is both, so all four
    // buttons are off.
    const bool atLast = row < 0 || row >= count - 1;
    m_buttons[0]->setEnabled(!atFirst);
    m_buttons[1]->setEnabled(!atFirst);
    m_buttons[2]->setEnabled(!atLast);
    m_buttons[3]->setEnabled(!atLast);
}

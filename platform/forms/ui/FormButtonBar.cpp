// The toolbar panel of a form.
#include "platform/forms/ui/FormButtonBar.h"

#include <QHBoxLayout>
#include <QToolButton>

FormButtonBar::FormButtonBar(QWidget* parent) : QWidget(parent)
{
    // The trailing stretch is added first, and every insert goes at count()-1, just before it, so
    // items keep their order and pack to the left.
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
}

QToolButton* FormButtonBar::addCustomButton(const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(72);
    m_layout->insertWidget(m_layout->count() - 1, b);
    return b;
}

QToolButton* FormButtonBar::addButton(StandardButton which)
{
    QToolButton* b = addCustomButton(standardCaption(which), standardHint(which));
    // The names are indexed by int(which), so their order follows the StandardButton values.
    static const char* names[] = {"BotInserir", "BotCancelar", "BotEliminar", "BotImprimir", "BotTerminar"};
    b->setObjectName(QLatin1String(names[int(which)]));
    // Recorded so that button() can find it later; custom buttons are not recorded.
    m_buttons.insert(which, b);
    return b;
}

void FormButtonBar::addWidget(QWidget* widget)
{
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

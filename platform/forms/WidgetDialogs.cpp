// Message boxes with the application's title.
#include "platform/forms/WidgetDialogs.h"

#include <QApplication>
#include <QMessageBox>

void WidgetDialogs::beep()
{
    QApplication::beep();
}

void WidgetDialogs::information(const QString& text)
{
    // Each call shows a box owned by m_parent, titled with the application's display name, and
    // returns only when the box is dismissed.
    QMessageBox::information(m_parent, QApplication::applicationDisplayName(), text);
}

void WidgetDialogs::error(const QString& text)
{
    QMessageBox::critical(m_parent, QApplication::applicationDisplayName(), text);
}

bool WidgetDialogs::confirm(const QString& text)
{
    // No is the default button, so pressing Enter alone declines; only a Yes answer returns true.
    return QMessageBox::question(m_parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Dialogs service on message boxes, for the programs' windows.
#pragma once

#include "platform/data/Dialogs.h"

class QWidget;

class WidgetDialogs : public Dialogs
{
public:
    // A null parent gives boxes with no owner window; setParent can attach one later, once the
    // owning window exists.
    explicit WidgetDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void beep() override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    // Not owned here: it only becomes the parent of each box shown.
    QWidget* m_parent;
};

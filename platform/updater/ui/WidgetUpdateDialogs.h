// The updater's dialogs on windows: the question dialog and message boxes.
#pragma once

#include "platform/updater/UpdateDialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

class WidgetUpdateDialogs : public UpdateDialogs
{
public:
    explicit WidgetUpdateDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    bool askToUpgrade(const UpdateOffer& offer) override;
    void information(const QString& text) override;

    // The message box information() shows, not yet shown.
    static std::unique_ptr<QMessageBox> messageBox(const QString& text, QWidget* parent);

private:
    QWidget* m_parent;
};

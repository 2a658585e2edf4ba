// The updater's question and messages as modal windows.
#include "platform/updater/ui/WidgetUpdateDialogs.h"

#include "platform/updater/ui/UpdateQuestionDialog.h"

#include <QMessageBox>

bool WidgetUpdateDialogs::askToUpgrade(const UpdateOffer& offer)
{
    // The dialog lives on the stack, and exec() blocks in its own event loop until it closes; only
    // Sim gives Accepted, so true.
    UpdateQuestionDialog dialog(offer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetUpdateDialogs::information(const QString& text)
{
    // The returned box is a temporary, deleted once exec() returns.
    messageBox(text, m_parent)->exec();
}

// The box has only Ok, and the caller owns it.
std::unique_ptr<QMessageBox> WidgetUpdateDialogs::messageBox(const QString& text, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Actualizações"), text,
                                             QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("UpdateMessage"));
    return box;
}

// The log-in dialog of the main program: the password typed for the workstation's row when it holds no
// ticket.
#pragma once

#include "SrcRirivoderov/shell/LauncherLogin.h"

#include <QDialog>
#include <optional>

class QLineEdit;

// Shows the row's user, company and date read only and asks for the password. "&Confirmar" (or Enter) gives
// the password as typed; "&Anular" or closing gives none.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Entrada no Ruvovovided");

    LoginDialog(const LoginPrompt& prompt, QWidget* parent = nullptr);

    QLineEdit* passwordField() const { return m_password; }

    // Asks modally over owner.
    static std::optional<QString> ask(const LoginPrompt& prompt, QWidget* owner);

private:
    QLineEdit* m_password = nullptr;
};

// The dialog "Alteração de Palavra Passe": the new password typed twice.
#pragma once

#include "platform/forms/ui/BaseForm.h"

class AppContext;
class QLabel;
class QLineEdit;
class QToolButton;

// Contract: both fields upper-case what is typed and show each character as "#". Leaving a field runs its
// check (PasswordChange); "&Confirmar" runs both checks and closes with result Confirmed, "&Anular" closes
// with Cancelled. The dialog writes nothing: run() stores the new password when it was confirmed.
class TALTERFPASS : public BaseForm
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Alteração de Palavra Passe");

    enum class Result
    {
        Confirmed = 0,
        Cancelled = 1,
        Open = 9
    };

    explicit TALTERFPASS(const FormEnvironment& env, QWidget* parent = nullptr);

    // The password button: shows the dialog modally over owner and, when confirmed, stores the new password
    // of the session's user (effective at the next start). A write error goes to the application's error
    // message. True when a password was stored.
    static bool run(QWidget& owner, AppContext& ctx);

    Result dialogResult() const { return m_result; }
    // The new password of the first field (its first 15 characters) once it was checked.
    QString newPassword() const { return m_newPassword; }
    // Whether the last check run failed.
    bool checkFailed() const { return m_checkFailed; }

    QLineEdit* newPasswordField() const { return m_new; }
    QLineEdit* confirmationField() const { return m_confirm; }
    QToolButton* confirmButton() const { return BotConfirmar; }
    QToolButton* cancelButton() const { return BotAnular; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A refused field: beep, message, focus to target without checking the field being left.
    void refuse(const QString& message, QLineEdit* target);
    void confirmClick();
    void cancelClick();

    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QToolButton* BotConfirmar = nullptr;
    QToolButton* BotAnular = nullptr;
    Result m_result = Result::Open;
    QString m_newPassword;
    bool m_checkFailed = false;
};

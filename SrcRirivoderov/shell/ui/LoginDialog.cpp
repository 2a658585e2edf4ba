// The log-in dialog.
#include "SrcRirivoderov/shell/ui/LoginDialog.h"

#include "platform/forms/FormColors.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Only the prompt's user, company and date are displayed. The password field is the one input; the
// caller reads it through passwordField once exec returns.
LoginDialog::LoginDialog(const LoginPrompt& prompt, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(Caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColors::background());
    setPalette(pal);

    auto* form = new QFormLayout;
    // Each displayed row gets a read-only line edit with no focus, so neither Tab nor the first
    // focus can land on it. Its minimum width is 24 advances of 'W' in the field's own font.
    const auto shown = [&](const QString& caption, const QString& text, const char* name) {
        auto* value = new QLineEdit(text, this);
        value->setObjectName(QString::fromLatin1(name));
        value->setReadOnly(true);
        value->setFocusPolicy(Qt::NoFocus);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
        form->addRow(caption, value);
    };
    shown(QStringLiteral("Utilizador : "), prompt.user, "Utilizador");
    // A prompt with no company name shows the number alone, e.g. "12". With a name it shows "12 -
    // X", number first.
    shown(QStringLiteral("Empresa : "),
          prompt.companyName.isEmpty()
              ? QString::number(prompt.company)
              : QStringLiteral("%1 - %2").arg(prompt.company).arg(prompt.companyName),
          "Empresa");
    shown(QStringLiteral("Data : "), prompt.date.toString(QStringLiteral("dd/MM/yyyy")), "Data");
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("PalavraPasse"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Palavra-passe : "), m_password);

    auto* buttons = new QDialogButtonBox(this);
    // Confirm is the default button, so Enter pressed in the password field accepts the dialog.
    buttons->addButton(QStringLiteral("&Confirmar"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Anular"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_password->setFocus();
}

std::optional<QString> LoginDialog::ask(const LoginPrompt& prompt, QWidget* owner)
{
    // The dialog is a stack object run modally by exec. A rejected or closed dialog gives nullopt.
    // An accepted one gives the text as typed, so an empty password comes back as an empty string,
    // not as nullopt.
    LoginDialog dialog(prompt, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.passwordField()->text();
}

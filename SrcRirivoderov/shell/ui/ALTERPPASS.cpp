// The password change dialog.
#include "SrcRirivoderov/shell/ui/ALTERPPASS.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/PasswordChange.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

namespace {

// The fields convert typed letters to upper case.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Upper-cases the whole text on every change and accepts anything, so the field never refuses
    // a character.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* passwordField(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    edit->setValidator(new UpperCaseValidator(edit));
    // The minimum width is the advance of 16 'M' characters in the field's own font, so it follows
    // the font size.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    return edit;
}

} // namespace

// Builds a frameless box with a bold title, the two password rows and the two buttons. It then
// registers the first field with a check that returns a refusal as an error, and the second with a
// leave step that can move the focus itself.
TALTERFPASS::TALTERFPASS(const FormEnvironment& env, QWidget* parent) : BaseForm(env, parent)
{
    setObjectName(QStringLiteral("TALTERFPASS"));
    setWindowTitle(Caption);
    // No border and no system buttons: the dialog closes by its own two buttons.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setHintPanel(HintPanel::None);

    // Without a window frame the dialog draws its own edge and title.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* inside = new QVBoxLayout(frame);
    auto* title = new QLabel(Caption, frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    inside->addWidget(title);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* newCaption = new QLabel(QStringLiteral("Nova Palavra-Passe : "), frame);
    auto* confirmCaption = new QLabel(QStringLiteral("Confirme : "), frame);
    m_new = passwordField(frame, QStringLiteral("EditNova"));
    m_confirm = passwordField(frame, QStringLiteral("EditConfirme"));
    fields->addRow(newCaption, m_new);
    fields->addRow(confirmCaption, m_confirm);
    inside->addLayout(fields);

    auto* buttons = new FormButtonBar(frame);
    BotConfirmar =
        buttons->addCustomButton(QStringLiteral("&Confirmar"), QStringLiteral("Confirmar Alteração"));
    BotConfirmar->setObjectName(QStringLiteral("BotConfirmar"));
    BotAnular = buttons->addCustomButton(QStringLiteral("&Anular"), QStringLiteral("Cancelar Alteração"));
    BotAnular->setObjectName(QStringLiteral("BotAnular"));
    inside->addWidget(buttons);
    body()->addWidget(frame);

    FieldSetup first{newCaption};
    // Returns at once after cancelling, so Anular is never blocked. The kept password is updated
    // before the check, so even a refused text replaces it. m_checkFailed records the outcome for
    // checkFailed().
    first.check = [this](const QString& text) -> Expected<void> {
        if (m_result == Result::Cancelled)
            return {};
        m_newPassword = PasswordChange::newPassword(text);
        const std::optional<PasswordRefusal> refused = PasswordChange::checkNew(text);
        m_checkFailed = refused.has_value();
        if (refused)
            return unexpected(refused->message);
        return {};
    };
    addField(m_new, first);

    // The confirmation's own step: a different password sends the focus back to the first field.
    FieldSetup second{confirmCaption};
    // Compares the confirmation with the password kept by the first field's check, so it relies on
    // that check having run. It returns Stay to remain on the confirmation, or Moved after sending
    // the focus to the first field itself.
    second.onLeave = [this](const QString& text) {
        if (m_result == Result::Cancelled)
            return LeaveStep::Proceed;
        const std::optional<PasswordRefusal> refused = PasswordChange::checkConfirmation(text, m_newPassword);
        m_checkFailed = refused.has_value();
        if (!refused)
            return LeaveStep::Proceed;
        dialogs()->beep();
        dialogs()->information(refused->message);
        if (!refused->backToFirstField)
            return LeaveStep::Stay;
        m_new->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    };
    addField(m_confirm, second);

    connect(BotConfirmar, &QToolButton::clicked, this, &TALTERFPASS::confirmClick);
    connect(BotAnular, &QToolButton::clicked, this, &TALTERFPASS::cancelClick);
}

void TALTERFPASS::refuse(const QString& message, QLineEdit* target)
{
    // Set here because focusWithoutChecks skips the field handlers that would otherwise record the
    // refusal.
    m_checkFailed = true;
    dialogs()->beep();
    dialogs()->information(message);
    focusWithoutChecks(target);
}

void TALTERFPASS::confirmClick()
{
    // The buttons take no focus: the field being edited was not left, so both checks run here.
    m_newPassword = PasswordChange::newPassword(m_new->text());
    if (const std::optional<PasswordRefusal> refused = PasswordChange::checkNew(m_new->text())) {
        refuse(refused->message, m_new);
        return;
    }
    // Runs only after the new password passes. The refusal decides whether the focus goes back to
    // the first field or stays on the confirmation.
    if (const std::optional<PasswordRefusal> refused =
            PasswordChange::checkConfirmation(m_confirm->text(), m_newPassword)) {
        refuse(refused->message, refused->backToFirstField ? m_new : m_confirm);
        return;
    }
    m_checkFailed = false;
    // m_result must be set before the dialog ends: run() reads it through dialogResult(), and
    // closeEvent lets a close through only once it is no longer Open.
    m_result = Result::Confirmed;
    DisableEvents();
    accept();
}

void TALTERFPASS::cancelClick()
{
    // Cancelled also makes both field handlers return at once, so a pending check on the field
    // being left cannot block cancelling.
    m_result = Result::Cancelled;
    DisableEvents();
    reject();
}

void TALTERFPASS::closeEvent(QCloseEvent* event)
{
    // Closing detaches the field handlers; only the two buttons close the dialog.
    if (m_result == Result::Open) {
        event->ignore();
        return;
    }
    DisableEvents();
    BaseForm::closeEvent(event);
}

bool TALTERFPASS::run(QWidget& owner, AppContext& ctx)
{
    TALTERFPASS form(FormEnvironment{ctx.dialogs, ctx.session.productTag}, &owner);
    form.exec();
    // Any other result, including Cancelled and Open, writes nothing and returns false.
    if (form.dialogResult() != Result::Confirmed)
        return false;
    // Stores the password for the session's user code, with the hash cost taken from the
    // configured setting. The Expected carries either an error message or the store's own true or
    // false.
    const Expected<bool> stored =
        PasswordChange::store(ctx.accounting(), ctx.session.userCode, form.newPassword(),
                              PasswordHash::costFromSetting(ctx.config.passwordHashCost));
    if (!stored) {
        form.dialogs()->error(stored.error());
        return false;
    }
    // An Expected holding false returns false without any message.
    return *stored;
}

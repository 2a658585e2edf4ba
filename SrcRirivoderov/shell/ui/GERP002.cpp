// The dialog "Empresa e Data".
#include "SrcRirivoderov/shell/ui/GERP002.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/CompanyAndDate.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The minimum width is characters times the advance of 'M' in the field's font, for example 28 for
// the company name and 10 for the date and the user.
QLineEdit* readOnlyField(QWidget* parent, const QString& name, const QString& text, int characters)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * characters);
    return edit;
}

} // namespace

TGERF002::TGERF002(const AppContext& ctx, QWidget* parent)
    : BaseForm(FormEnvironment{ctx.dialogs, ctx.session.productTag}, parent)
{
    setObjectName(QStringLiteral("TGERF002"));
    setWindowTitle(Caption);
    setHintPanel(HintPanel::None);
    // The values are taken once here, so the fields do not follow later changes to the session.
    const CompanyAndDate shown = CompanyAndDate::of(ctx);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_company = readOnlyField(this, QStringLiteral("EMPNOM"), shown.companyName, 28);
    m_date = readOnlyField(this, QStringLiteral("DATA"), shown.date, 10);
    m_user = readOnlyField(this, QStringLiteral("UTIL"), shown.user, 10);
    fields->addRow(new QLabel(QStringLiteral("Empresa : "), this), m_company);
    fields->addRow(new QLabel(QStringLiteral("Data : "), this), m_date);
    fields->addRow(new QLabel(QStringLiteral("Utilizador : "), this), m_user);
    // The date and the user keep their own width; the company name takes what the dialog has.
    for (QLineEdit* narrow : {m_date, m_user})
        narrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    body()->addLayout(fields);

    auto* buttons = new FormButtonBar(this);
    BotSair = buttons->addCustomButton(QStringLiteral("&Sair"), QStringLiteral("Terminar "));
    BotSair->setObjectName(QStringLiteral("BotSair"));
    // Sair ends the dialog with accept(), and run() never reads the result.
    connect(BotSair, &QToolButton::clicked, this, &QDialog::accept);
    body()->addWidget(buttons);
}

void TGERF002::focusStart()
{
    // OtherFocusReason leaves the text unselected; QLineEdit selects all of its text only for tab
    // and shortcut focus.
    m_company->setFocus(Qt::OtherFocusReason);
}

// Shows the dialog modally from the stack and discards it on return; ctx is only read.
void TGERF002::run(QWidget& owner, AppContext& ctx)
{
    TGERF002 form(ctx, &owner);
    form.exec();
}

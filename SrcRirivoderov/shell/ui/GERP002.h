// The dialog "Empresa e Data": the session row's company and working date and the user, read only.
#pragma once

#include "platform/forms/ui/BaseForm.h"

class AppContext;
class QLineEdit;
class QToolButton;

// Contract: shows what CompanyAndDate::of gives when it is created; changes nothing in the session or the
// databases. "&Sair" closes it.
class TGERF002 : public BaseForm
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Empresa e Data");

    TGERF002(const AppContext& ctx, QWidget* parent = nullptr);

    // The menu entry "&A - Empresa e Data": shows the dialog modally over owner.
    static void run(QWidget& owner, AppContext& ctx);

    QLineEdit* companyField() const { return m_company; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* userField() const { return m_user; }
    QToolButton* closeButton() const { return BotSair; }

protected:
    // The company field, without selecting its text.
    void focusStart() override;

private:
    QLineEdit* m_company = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_user = nullptr;
    QToolButton* BotSair = nullptr;
};

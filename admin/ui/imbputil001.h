// The users window of the administration program: the company's users, their details, password and
// supervisor flag.
#pragma once

#include "admin/AdminContext.h"
#include "admin/UserMaintenance.h"
#include "platform/forms/StandardCaptions.h"
#include "platform/forms/ui/BaseForm.h"

#include <QHash>

class DataGrid;
class FormButtonBar;
class QLabel;
class QLineEdit;
class QToolButton;

// Contract: the grid has the focus on opening. Entering the grid writes what waits in the cache and reopens
// the users; leaving it edits the current row. "Palavra Passe :" shows the stored password as a row of "£"
// and takes a new one only when typed: the row then holds its hash. Closing, by "Terminar" or the window,
// writes the cache and closes the users.
class TIMBFUTIL001 : public BaseForm
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Abertura e Manutenção de Utilizadores");

    // clock gives the opening time of new users (now when empty).
    TIMBFUTIL001(const FormEnvironment& env, AdminContext& ctx, QWidget* parent = nullptr,
                 std::function<QDateTime()> clock = {});

    UserMaintenance& maintenance() { return *m_users; }
    DataGrid* grid() const { return m_grid; }
    QToolButton* button(StandardButton which) const;
    QLineEdit* codeEdit() const { return m_code; }
    // The editor of a column (NOM, TITULO, MORADA, MORADA1, LOCALIDADE, TELEFONE, TELFAX, PASSWOR, SUPUTIL).
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    void done(int result) override;

protected:
    Expected<void> openData() override;
    void focusStart() override;

private:
    void showState();
    void showPassword();
    void moveFocus(UserMaintenance::Focus focus);

    UserMaintenance* m_users = nullptr;
    FormButtonBar* m_buttons = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_code = nullptr;
    QHash<QString, QLineEdit*> m_edits;
    bool m_passwordTyped = false;
    bool m_closed = false;
};

// The general parameters form TIMBF001 "Parâmetros Gerais": the one row of IMBPARGER, edited in place.
#pragma once

#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/forms/ui/BaseForm.h"

#include <QList>
#include <functional>

class AppContext;
class FormButtonBar;
class QLineEdit;
class QToolButton;

// Contract: on every activation the form asks the rights of "Parametros Gerais" (family B). No row, or ACEDER
// "N", closes the form and terminates the application without a message. INSERIR "N" leaves the form open
// with its fields empty and disabled: nothing is read or written. Otherwise the first activation opens the
// data set TDTTABELAS.IMBPARGER, creates the row REGISTO = 1 when it is missing (written at once) and puts it
// into edit state; the focus starts in "Actividade : ". Closing, by "&Terminar" or the window, detaches the
// field handlers, writes the row (also when unchanged) and closes the data set; a write the database refuses
// goes to the data set's update-error handler, then, unless retried, to the error message.
class TIMBF001 : public BaseForm
{
    Q_OBJECT
public:
    // terminate ends the application; by default the application's event loops are left.
    TIMBF001(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});

    // The editor and caption of a field, by column name (ANOARRANQUE, NIF, ACTIVIDADE, CAE, PATHFOTO,
    // DIFPERC).
    QLineEdit* edit(const QString& field) const;
    QLabel* caption(const QString& field) const;
    QToolButton* closeButton() const;
    // Whether the form read the row (false without the insert right or after a refusal).
    bool dataOpen() const { return m_dataOpen; }

    void done(int result) override;

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;

private:
    struct Field
    {
        QString column;
        QLabel* caption;
        QLineEdit* editor;
    };

    AppContext& m_ctx;
    std::function<void()> m_terminate;
    FormRights m_rights;
    bool m_refused = false;
    bool m_dataOpen = false;
    bool m_closed = false;
    FormButtonBar* m_buttons = nullptr;
    QList<Field> m_fields;
};

// The company choice window of the administration program: the companies of the general database, "Ok" and
// "Sair".
#pragma once

#include "admin/AdminContext.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/BaseForm.h"

#include <optional>

class DataGrid;
class FormButtonBar;
class QToolButton;

// Contract: opening connects ZRNGERAL (the installation's general log-in) and reads EMPRESAS. "Ok" checks
// the current row (CompanyChoice::check): a refusal is shown and the window stays; otherwise the window is
// accepted and chosen() holds the company. "Sair" sets the context's choiceCancelled and rejects.
class TIMBMDUTILEMPR : public BaseForm
{
    Q_OBJECT
public:
    TIMBMDUTILEMPR(const FormEnvironment& env, AdminContext& ctx, QWidget* parent = nullptr);

    const std::optional<ChosenCompany>& chosen() const { return m_chosen; }
    DataSet* companies() { return &m_empresas; }
    DataGrid* grid() const { return m_grid; }
    QToolButton* okButton() const { return m_ok; }
    QToolButton* quitButton() const { return m_quit; }

    void done(int result) override;

protected:
    Expected<void> openData() override;
    void focusStart() override;

private:
    void pressOk();
    void pressQuit();

    AdminContext& m_ctx;
    DataSet m_empresas;
    DataGrid* m_grid = nullptr;
    QToolButton* m_ok = nullptr;
    QToolButton* m_quit = nullptr;
    std::optional<ChosenCompany> m_chosen;
};

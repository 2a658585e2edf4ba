// The access-levels window of the administration program: users, chapters and the rights of the selected
// user on the chapter's programs in the chosen company, as check boxes.
#pragma once

#include "admin/AccessLevelsSets.h"
#include "admin/AdminContext.h"
#include "admin/RightsGridModel.h"
#include "platform/forms/ui/BaseForm.h"

class DataGrid;
class QTableView;
class QToolButton;

// Contract: the users grid has the focus on opening, and selecting a user makes the rows he lacks in the
// company (AccessLevelsSets). Ticking a box changes the cached row; leaving the rights grid, moving to
// another user or chapter and closing the window write the cache.
class TIMBFUTIL003 : public BaseForm
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Niveis de Acesso por Utilizador");

    TIMBFUTIL003(const FormEnvironment& env, AdminContext& ctx, QWidget* parent = nullptr);

    AccessLevelsSets& sets() { return *m_sets; }
    DataGrid* usersGrid() const { return m_users; }
    DataGrid* chaptersGrid() const { return m_chapters; }
    QTableView* rightsGrid() const { return m_rights; }
    RightsGridModel* rightsModel() const { return m_model; }
    QToolButton* closeButton() const { return m_close; }

    void done(int result) override;

protected:
    Expected<void> openData() override;
    void focusStart() override;

private:
    AccessLevelsSets* m_sets = nullptr;
    DataGrid* m_users = nullptr;
    DataGrid* m_chapters = nullptr;
    QTableView* m_rights = nullptr;
    RightsGridModel* m_model = nullptr;
    QToolButton* m_close = nullptr;
    bool m_closed = false;
};

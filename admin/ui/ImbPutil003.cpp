// The access-levels window of the administration program.
#include "admin/ui/ImbPutil003.h"

#include "SrcRirivoderov/shell/ui/ErrForm.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the access-levels window over an AccessLevelsSets made for the accounting database and
// the chosen company number. The window holds a button bar with Close, the users and chapters
// grids side by side with chapters given twice the stretch, and beneath them a read-only table of
// rights through RightsGridModel, with its first column stretched and the others fitted to
// content. Write errors on the rights data set go to the form's update error handler. openData
// opens the sets, focusStart puts the focus on the users grid, and leaving the rights table
// applies the cached rights, reporting a failure yet always letting the focus go. done closes the
// sets once, guarded by m_closed and after DisableEvents, and reports a close failure before
// finishing.
TIMBFUTIL003::TIMBFUTIL003(const FormEnvironment& env, AdminContext& ctx, QWidget* parent)
    : BaseForm(env, parent)
{
    setObjectName(QStringLiteral("TIMBFUTIL003"));
    setWindowTitle(Caption);
    m_sets = new AccessLevelsSets(ctx.accounting(), ctx.company.number, dialogs(), this);
    m_sets->rights()->setUpdateErrorHandler(makeUpdateErrorHandler(this));

    auto* buttons = new FormButtonBar(this);
    m_close = buttons->addButton(StandardButton::Close);
    body()->addWidget(buttons);

    auto* lists = new QHBoxLayout;
    m_users = new DataGrid(m_sets->users(), this);
    m_users->setObjectName(QStringLiteral("DBGridUtil"));
    m_users->setColumns({{QStringLiteral("NRO"), QStringLiteral("Utilizador")}});
    m_users->horizontalHeader()->setStretchLastSection(true);
    m_chapters = new DataGrid(m_sets->chapters(), this);
    m_chapters->setObjectName(QStringLiteral("DBGridCap"));
    m_chapters->setColumns({{QStringLiteral("CAPITULO"), QStringLiteral("Capítulos")}});
    m_chapters->horizontalHeader()->setStretchLastSection(true);
    lists->addWidget(m_users, 1);
    lists->addWidget(m_chapters, 2);
    body()->addLayout(lists, 2);

    m_model = new RightsGridModel(m_sets->rights(), this);
    m_rights = new QTableView(this);
    m_rights->setObjectName(QStringLiteral("DBGridAcessos"));
    m_rights->setModel(m_model);
    m_rights->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rights->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rights->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rights->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_rights->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    body()->addWidget(m_rights, 3);

    setTabOrder(m_users, m_chapters);
    setTabOrder(m_chapters, m_rights);
    // Leaving the rights grid writes what was ticked.
    setLeaveStep(m_rights, [this] {
        if (Expected<void> applied = m_sets->applyRights(); !applied)
            dialogs()->error(applied.error());
        return LeaveStep::Proceed;
    });
    connect(m_close, &QToolButton::clicked, this, &QDialog::close);
    resize(720, 600);
}

Expected<void> TIMBFUTIL003::openData()
{
    return m_sets->open();
}

void TIMBFUTIL003::focusStart()
{
    m_users->setFocus(Qt::OtherFocusReason);
}

void TIMBFUTIL003::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        DisableEvents();
        if (Expected<void> closed = m_sets->close(); !closed)
            dialogs()->error(closed.error());
    }
    BaseForm::done(result);
}

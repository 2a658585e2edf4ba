// The company choice window of the administration program.
#include "admin/ui/unitmudImbempr.h"

#include "admin/CompanyChoice.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/FormButtonBar.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"

#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the grid over m_empresas and the two buttons; no database is touched until openData runs.
TIMBMDUTILEMPR::TIMBMDUTILEMPR(const FormEnvironment& env, AdminContext& ctx, QWidget* parent)
    : BaseForm(env, parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TIMBMDUTILEMPR"));
    setWindowTitle(QStringLiteral("Seleccione a Empresa"));
    // The query is only set here; it is executed in openData, once the general database is
    // connected.
    m_empresas.setSql(GeneralUserRightsGateway::companiesSql());

    m_grid = new DataGrid(&m_empresas, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({{QStringLiteral("EMPNRO"), QStringLiteral("Emp. Nº")},
                        {QStringLiteral("NOME"), QStringLiteral("Nome da Empresa")}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    body()->addWidget(m_grid, 1);

    auto* buttons = new FormButtonBar(this);
    m_ok = buttons->addCustomButton(QStringLiteral("Ok"), QStringLiteral("Entrar Aplicação"));
    m_ok->setObjectName(QStringLiteral("BotOk"));
    m_quit = buttons->addCustomButton(QStringLiteral("Sair"), QStringLiteral("Sair"));
    m_quit->setObjectName(QStringLiteral("BotSair"));
    body()->addWidget(buttons);
    connect(m_ok, &QToolButton::clicked, this, &TIMBMDUTILEMPR::pressOk);
    connect(m_quit, &QToolButton::clicked, this, &TIMBMDUTILEMPR::pressQuit);
    // A double click on a row checks and accepts it the same way "Ok" does.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TIMBMDUTILEMPR::pressOk);
    resize(520, 380);
}

Expected<void> TIMBMDUTILEMPR::openData()
{
    // When the connection fails, its error is returned at once and the company list is never
    // opened.
    if (Expected<void> connected = CompanyChoice::connectGeneral(m_ctx); !connected)
        return connected;
    m_empresas.setDatabase(m_ctx.general());
    Expected<void> opened = m_empresas.open();
    // The first column is sized to the numbers read, and the open's result is returned whether or
    // not it succeeded.
    m_grid->resizeColumnToContents(0);
    return opened;
}

void TIMBMDUTILEMPR::focusStart()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TIMBMDUTILEMPR::pressOk()
{
    // Checks the current row's EMPNRO, NOME and BDCONTAB together; a refusal comes back as the
    // error text shown below.
    const Expected<ChosenCompany> chosen = CompanyChoice::check(
        m_empresas.value(QStringLiteral("EMPNRO")), m_empresas.value(QStringLiteral("NOME")).toString(),
        m_empresas.value(QStringLiteral("BDCONTAB")).toString());
    if (!chosen) {
        if (CompanyChoice::beeps(chosen.error()))
            dialogs()->beep();
        dialogs()->information(chosen.error());
        return;
    }
    // Stored before accept, so chosen() already holds the company when the caller sees the dialog
    // accepted.
    m_chosen = *chosen;
    accept();
}

void TIMBMDUTILEMPR::pressQuit()
{
    // Set before reject, so the caller can tell "Sair" apart from other ways the window is
    // rejected.
    m_ctx.choiceCancelled = true;
    reject();
}

void TIMBMDUTILEMPR::done(int result)
{
    // Accept and reject both end here, so the company list is closed on either path.
    m_empresas.close();
    BaseForm::done(result);
}

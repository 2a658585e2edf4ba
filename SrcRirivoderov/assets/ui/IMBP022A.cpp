// The asset selection dialog: heading, criteria panel, "&Terminar", and how each showing starts.
#include "SrcRirivoderov/assets/ui/IMBP022A.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The start depends only on these two values: any first showing starts with the defaults; after
// that the calculation run's variant starts as left and every other variant starts empty. Example:
// the inquiry's second showing gives Empty, the run's second gives AsLeft.
TIMBF022A::Start TIMBF022A::startFor(SelectionVariant variant, bool firstShowing)
{
    if (firstShowing)
        return Start::Defaults;
    return variant == SelectionVariant::CalculationRun ? Start::AsLeft : Start::Empty;
}

TIMBF022A::TIMBF022A(AppContext& ctx, AssetSelection& selection, Start start, Dialogs* dialogs,
                     QWidget* parent)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_ctx(ctx), m_start(start)
{
    // The variant picks both the object name and the title, so one class serves as TIMBF031A for
    // the calculation run and as TIMBF022A for every other variant.
    const bool run = selection.variant() == SelectionVariant::CalculationRun;
    setObjectName(run ? QStringLiteral("TIMBF031A") : QStringLiteral("TIMBF022A"));
    setWindowTitle(run ? QStringLiteral("Selecção de Bens") : QStringLiteral("Selecção da Consulta"));
    setHintPanel(HintPanel::First);

    // The button bar is added to the body before the heading, so it sits above it; "&Terminar"
    // accepts the dialog and leaves in force whatever query was last run.
    auto* buttons = new FormButtonBar(this);
    m_close = buttons->addButton(StandardButton::Close);
    m_close->setObjectName(QStringLiteral("BotTerminar"));
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    body()->addWidget(buttons);

    auto* heading = new QLabel(QStringLiteral("Seleccione a sua Consulta"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    body()->addWidget(heading);

    // The panel works on the shared set IMOBMAS and is handed its acquisitions and history sets,
    // the ones a query run reopens.
    TDTFILES& files = ctx.modules->files;
    m_panel = new AssetSelectionPanel(*this, ctx, selection, &files.IMOBMAS,
                                      {&files.IMOBAQUIS, &files.IMOBREINT}, this);
    body()->addWidget(m_panel);
    body()->addStretch(1);
    // Wide enough for the longest hint beside the product tag in the status bar.
    setMinimumWidth(m_panel->widestHint() + 280);

    // Later showings of the inquiry start empty; the run's show the criteria as left.
    if (start == Start::AsLeft)
        m_panel->showCriteria();
    else
        m_panel->clearFields();
}

TIMBF022A::~TIMBF022A() = default;

Expected<void> TIMBF022A::openData()
{
    // Only a Defaults start runs a query on opening: the defaults go into the criteria and the
    // fields, and the query's result, error included, is what openData returns. Empty and AsLeft
    // starts open nothing here.
    if (m_start != Start::Defaults)
        return {};
    m_panel->applyDefaults();
    return m_panel->runQuery();
}

void TIMBF022A::focusStart()
{
    // The focus goes to the panel's first field, whatever the start.
    m_panel->firstField()->setFocus(Qt::OtherFocusReason);
}

void TIMBF022A::done(int result)
{
    // Events are turned off before the base class closes the dialog.
    DisableEvents();
    BaseForm::done(result);
}

// The main window of the administration program.
#include "admin/ui/UnitImbMenuUtil.h"

#include "admin/CompanyChoice.h"
#include "admin/RightsCopy.h"
#include "admin/ui/ImbPutil003.h"
#include "admin/ui/imbputil001.h"
#include "admin/ui/unitmudImbempr.h"
#include "platform/forms/FormColors.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// Builds the main window: a large centred panel with the chosen company's name, and a menu whose
// entries are kept by object name for action(). The first activation, queued from changeEvent,
// loads the installation file. It then either runs the company choice or, with a company from the
// command line, connects that company directly and may grab screenshots and close. changeCompany
// and useCompany drop and connect the accounting database held in the shared AdminContext, and
// showCompany enables Utilizadores and Acessos only while a company number is set. endNow marks
// the program ended so closeEvent skips the rights copy; every close disconnects both databases.
TIMBFMENUUTIL::TIMBFMENUUTIL(const AdminWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), m_options(options), m_widgetDialogs(this),
      m_dialogs(options.dialogs ? options.dialogs : &m_widgetDialogs)
{
    setObjectName(QStringLiteral("TIMBFMENUUTIL"));
    setWindowTitle(Caption);
    m_ctx.dialogs = m_dialogs;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_companyName = new QLabel(central);
    m_companyName->setObjectName(QStringLiteral("Panel_EmpNome"));
    m_companyName->setAlignment(Qt::AlignCenter);
    m_companyName->setFrameShape(QFrame::Panel);
    m_companyName->setFrameShadow(QFrame::Raised);
    m_companyName->setMinimumHeight(48);
    QFont big = m_companyName->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_companyName->setFont(big);
    QPalette pal = m_companyName->palette();
    pal.setColor(QPalette::Window, FormColors::background());
    m_companyName->setPalette(pal);
    m_companyName->setAutoFillBackground(true);
    layout->addWidget(m_companyName);
    layout->addStretch(1);
    setCentralWidget(central);

    QMenu* general = menuBar()->addMenu(QStringLiteral("&A - Geral"));
    general->menuAction()->setObjectName(QStringLiteral("Geral"));
    QAction* change = general->addAction(QStringLiteral("&A - Mudar de Empresa"));
    change->setObjectName(QStringLiteral("MudarEmpresa"));
    QAction* quit = general->addAction(QStringLiteral("&B - Sair"));
    quit->setObjectName(QStringLiteral("Sair"));
    QAction* users = menuBar()->addAction(QStringLiteral("&B - Utilizadores"));
    users->setObjectName(QStringLiteral("Utilizadores"));
    QAction* access = menuBar()->addAction(QStringLiteral("&C - Acessos"));
    access->setObjectName(QStringLiteral("Acessos"));
    for (QAction* a : {general->menuAction(), change, quit, users, access})
        m_actions.insert(a->objectName(), a);
    connect(change, &QAction::triggered, this, &TIMBFMENUUTIL::changeCompany);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(users, &QAction::triggered, this, &TIMBFMENUUTIL::openUsers);
    connect(access, &QAction::triggered, this, &TIMBFMENUUTIL::openAccessLevels);
    statusBar()->showMessage(QString());
    showCompany();
    resize(600, 220);
}

TIMBFMENUUTIL::~TIMBFMENUUTIL() = default;

QAction* TIMBFMENUUTIL::action(const QString& objectName) const
{
    return m_actions.value(objectName);
}

void TIMBFMENUUTIL::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // FormActivate is queued to the next event-loop pass instead of running inside changeEvent,
    // where it would open modal windows.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_ended)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TIMBFMENUUTIL::FormActivate()
{
    // The counter is bumped only when the window is active and not ended, so exactly the first
    // such activation runs the rest; a later one makes it 2 or more and returns.
    if (m_ended || !isActiveWindow() || ++m_activations != 1)
        return;
    auto loaded = InstallationConfig::load(InstallationConfig::resolvePath(m_options.configPath));
    if (!loaded) {
        m_dialogs->error(loaded.error());
        // Without the installation file the program ends with code 1, skipping the rights copy.
        endNow(1);
        return;
    }
    m_ctx.config = std::move(*loaded);
    statusBar()->showMessage(m_ctx.config.productTag);
    if (!m_options.company) {
        changeCompany();
        return;
    }
    // A company named on the command line: the choice's checks without its window.
    Expected<ChosenCompany> chosen = [&]() -> Expected<ChosenCompany> {
        // find runs only once the general database is connected; a connection error is returned in
        // its place.
        if (Expected<void> connected = CompanyChoice::connectGeneral(m_ctx); !connected)
            return unexpected(connected.error());
        return CompanyChoice::find(m_ctx, *m_options.company);
    }();
    if (!chosen) {
        // With a company named on the command line, the error goes to standard error rather than
        // to a dialog.
        QTextStream(stderr) << chosen.error() << "\n";
        endNow(1);
        return;
    }
    useCompany(*chosen);
    if (!m_options.screenshotPath.isEmpty() || !m_options.windowScreenshotsFolder.isEmpty()) {
        // The grab waits 200 ms so the window can paint the company; the close afterwards goes
        // through closeEvent's normal steps.
        QTimer::singleShot(200, this, [this] {
            if (!m_options.screenshotPath.isEmpty())
                grab().save(m_options.screenshotPath);
            if (!m_options.windowScreenshotsFolder.isEmpty())
                saveWindowScreenshots(m_options.windowScreenshotsFolder);
            close();
        });
    }
}

void TIMBFMENUUTIL::changeCompany()
{
    // The previous company is dropped before the choice opens, so Utilizadores and Acessos stay
    // off until another company is chosen.
    m_ctx.connections.disconnect(LogicalDb::AdminAccounting);
    m_ctx.company = ChosenCompany{};
    m_ctx.choiceCancelled = false;
    showCompany();
    TIMBMDUTILEMPR choice(FormEnvironment{m_dialogs, m_ctx.config.productTag}, m_ctx, this);
    choice.exec();
    // Sair in the choice ends the program with code 0; closing the choice without a company leaves
    // none chosen and the program running.
    if (m_ctx.choiceCancelled) {
        endNow(0);
        return;
    }
    if (choice.chosen())
        useCompany(*choice.chosen());
}

void TIMBFMENUUTIL::useCompany(const ChosenCompany& company)
{
    if (Expected<void> connected = CompanyChoice::connectAccounting(m_ctx, company); !connected)
        m_dialogs->error(connected.error());
    showCompany();
}

void TIMBFMENUUTIL::showCompany()
{
    // A company number above zero marks a company as chosen, as it does in closeEvent, openUsers
    // and openAccessLevels.
    const bool chosen = m_ctx.company.number > 0;
    m_companyName->setText(chosen ? m_ctx.company.name : QString());
    action(QStringLiteral("Utilizadores"))->setEnabled(chosen);
    action(QStringLiteral("Acessos"))->setEnabled(chosen);
}

// Ends the program at once: no copy of the rights, nothing else of closing.
void TIMBFMENUUTIL::endNow(int code)
{
    m_ended = true;
    m_exitCode = code;
    // The close is queued so it runs after the caller, for example a modal choice window, has
    // returned.
    QTimer::singleShot(0, this, &QWidget::close);
}

void TIMBFMENUUTIL::closeEvent(QCloseEvent* event)
{
    // The copy runs only on a normal close with a company chosen; its returned number is not used.
    if (!m_ended && m_ctx.company.number > 0) {
        const Expected<int> copied = RightsCopy::copyGranted(m_ctx.accounting(), m_ctx.general());
        if (!copied)
            m_dialogs->error(copied.error());
    }
    // Set on every close so that a late activation cannot start FormActivate during shutdown.
    m_ended = true;
    m_ctx.connections.disconnect(LogicalDb::AdminAccounting);
    m_ctx.connections.disconnect(LogicalDb::AdminGeneral);
    event->accept();
}

// Each window shown over this one with its data, as a user would first see it, grabbed and closed again.
void TIMBFMENUUTIL::saveWindowScreenshots(const QString& folder)
{
    const FormEnvironment env{m_dialogs, m_ctx.config.productTag};
    auto picture = [&](BaseForm& form) {
        form.show();
        form.activateWindow();
        // Twenty rounds of event processing about 10 ms apart let the form show and paint before
        // the grab.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        form.grab().save(folder + QLatin1Char('/') + form.objectName() + QStringLiteral(".png"));
        form.close();
    };
    {
        AdminContext choiceCtx; // the choice changes nothing of this window's company
        choiceCtx.config = m_ctx.config;
        TIMBMDUTILEMPR choice(env, choiceCtx, this);
        picture(choice);
    }
    {
        TIMBFUTIL001 users(env, m_ctx, this);
        picture(users);
    }
    {
        TIMBFUTIL003 access(env, m_ctx, this);
        picture(access);
    }
}

void TIMBFMENUUTIL::openUsers()
{
    if (m_ctx.company.number <= 0)
        return;
    TIMBFUTIL001 form(FormEnvironment{m_dialogs, m_ctx.config.productTag}, m_ctx, this);
    form.exec();
}

void TIMBFMENUUTIL::openAccessLevels()
{
    if (m_ctx.company.number <= 0)
        return;
    TIMBFUTIL003 form(FormEnvironment{m_dialogs, m_ctx.config.productTag}, m_ctx, this);
    form.exec();
}

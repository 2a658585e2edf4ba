// The main window of the main program.
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/shell/MainMenu.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/UpdateCheckSettings.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"
#include "SrcRirivoderov/shell/ui/ALTERPPASS.h"
#include "SrcRirivoderov/shell/ui/ErrForm.h"
#include "SrcRirivoderov/shell/ui/GERPVERSAO.h"
#include "SrcRirivoderov/shell/ui/LoginDialog.h"
#include "platform/updater/Updater.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QColor kLightBlue(0xAF, 0xCA, 0xE4); // 14994095
const QColor kLightRed(0xFF, 0x80, 0x80);  // 8421631
} // namespace

// Each dependency falls back to a member the window owns when the options leave it unset: message
// boxes, update windows and formOpeners(). The member order in the header declares m_widgetDialogs
// and m_widgetUpdateDialogs before m_dialogs and m_updater, so the fallbacks already exist when
// their address or reference is taken. No session is opened here; that waits for the first
// activation.
TIMBFMENU::TIMBFMENU(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), m_options(options), m_widgetDialogs(this),
      m_dialogs(options.dialogs ? options.dialogs : &m_widgetDialogs), m_widgetUpdateDialogs(this),
      m_updater(new Updater(options.updateDialogs ? *options.updateDialogs : m_widgetUpdateDialogs, this)),
      m_forms(options.forms ? *options.forms : formOpeners())
{
    setObjectName(QStringLiteral("TIMBFMENU"));
    setWindowTitle(QStringLiteral("Gestão do Ruvovovided"));
    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, kLightBlue);
    central->setPalette(pal);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    m_companyName = new QLabel(central);
    m_companyName->setObjectName(QStringLiteral("PARAMTMP_EMPNOM"));
    m_companyName->setFrameShape(QFrame::Panel);
    m_companyName->setFrameShadow(QFrame::Sunken);
    QFont bold = m_companyName->font();
    bold.setBold(true);
    // The bold font is the default made 3 points larger, e.g. 9 becomes 12. The same font object
    // is reused for the workstation and working-year labels.
    bold.setPointSize(bold.pointSize() + 3);
    m_companyName->setFont(bold);
    m_workstationLabel = new QLabel(central);
    m_workstationLabel->setObjectName(QStringLiteral("LabelComputador"));
    m_workstationLabel->setFont(bold);
    top->addWidget(m_companyName, 1);
    top->addStretch();
    top->addWidget(m_workstationLabel);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    PanelData = new QFrame(central);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    PanelData->setAutoFillBackground(true);
    PanelData->setFrameShape(QFrame::Panel);
    auto* panelLayout = new QVBoxLayout(PanelData);
    Edit_Data = new QCalendarWidget(PanelData);
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    Edit_Data->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Edit_Data->setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // The calendar stays disabled until MudEmpr selects the session's working date.
    Edit_Data->setEnabled(false);
    panelLayout->addWidget(Edit_Data);
    // The working year in words beside the calendar, so that a red panel explains itself.
    m_workingYear = new QLabel(PanelData);
    m_workingYear->setObjectName(QStringLiteral("LabelAnoTrabalho"));
    m_workingYear->setFont(bold);
    panelLayout->addWidget(m_workingYear);
    middle->addWidget(PanelData);
    middle->addStretch();
    BotPassord = new QPushButton(central);
    BotPassord->setObjectName(QStringLiteral("BotPassord"));
    BotPassord->setToolTip(QStringLiteral("Alterar Palavra Passe"));
    // Shown by the start-up update check, once the session's user is known.
    BotBusca = new QPushButton(QStringLiteral("Actualizar"), central);
    BotBusca->setObjectName(QStringLiteral("BotBusca"));
    BotBusca->setToolTip(UpdateCheckSettings::Hint);
    BotBusca->setVisible(false);
    BotBusca->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BotPassord);
    buttons->addWidget(BotBusca);
    middle->addLayout(buttons);
    middle->setAlignment(buttons, Qt::AlignTop);
    layout->addLayout(middle);
    layout->addStretch();
    auto* visit = new QLabel(QStringLiteral("Consulte a nossa página : "), central);
    Label8 = new QLabel(central);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setOpenExternalLinks(true);
    layout->addWidget(visit);
    layout->addWidget(Label8);
    setCentralWidget(central);
    statusBar();
    // A click passes true, so the clicked day's year becomes the working year. The call from
    // MudEmpr passes false instead.
    connect(Edit_Data, &QCalendarWidget::clicked, this, [this] { Edit_DataChange(true); });
    // The lambda checks m_ctx, but the button is also disabled until MudEmpr enables it after the
    // session opens.
    connect(BotPassord, &QPushButton::clicked, this, [this] {
        if (m_ctx)
            TALTERFPASS::run(*this, *m_ctx);
    });
    BotPassord->setEnabled(false);
    connect(BotBusca, &QPushButton::clicked, this, [this] { BotBuscaClick(); });
    connect(m_updater, &Updater::upgradeEnded, this, [this] { AutoUpgraderPro1EndUpgrade(); });
    // Menus and buttons are built once, before any session exists, so every action is in m_actions
    // when applyRights runs again after the log-in.
    buildMenus();
}

QAction* TIMBFMENU::action(const QString& objectName) const
{
    return m_actions.value(objectName);
}

void TIMBFMENU::buildMenus()
{
    QHash<QString, QMenu*> menus;
    // One menu per group, in the order MainMenu::groups gives. Entries are then placed into their
    // group's menu by name.
    for (const QString& group : MainMenu::groups()) {
        QMenu* m = menuBar()->addMenu(group);
        m->setToolTipsVisible(true);
        menus.insert(group, m);
    }
    auto* toolbar = addToolBar(QStringLiteral("Barra de botões"));
    toolbar->setObjectName(QStringLiteral("ToolBar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // heading holds the toolbar heading last added. A change adds a separator (none before the
    // first heading) and a bold title, so entries sharing a heading must be consecutive to stay
    // together. Headings A, A, B give "A", button, button, separator, "B", button.
    QString heading;
    for (const MenuEntry& e : MainMenu::entries()) {
        auto* item = menus.value(e.group)->addAction(e.caption);
        item->setObjectName(e.objectName);
        // Menu items and toolbar buttons share one hash keyed by object name; a repeated name
        // replaces the earlier action.
        m_actions.insert(e.objectName, item);
        // The target is captured by value, so the lambda does not depend on the loop's entry after
        // the loop ends.
        connect(item, &QAction::triggered, this, [this, target = e.target] { open(target); });
        if (e.buttonName.isEmpty())
            continue;
        if (e.buttonHeading != heading) {
            if (!heading.isEmpty())
                toolbar->addSeparator();
            heading = e.buttonHeading;
            auto* title = new QLabel(QStringLiteral(" %1 ").arg(heading), toolbar);
            QFont f = title->font();
            f.setBold(true);
            title->setFont(f);
            toolbar->addWidget(title);
        }
        auto* button = toolbar->addAction(e.buttonCaption);
        button->setObjectName(e.buttonName);
        button->setToolTip(e.buttonHint);
        button->setStatusTip(e.buttonHint);
        m_actions.insert(e.buttonName, button);
        connect(button, &QAction::triggered, this, [this, target = e.target] { open(target); });
    }
    // Until the session is open only the general menu works.
    applyRights();
}

void TIMBFMENU::applyRights()
{
    // Without a session or its modules, rights stays empty, so only the Quit and changes-document
    // entries can be enabled.
    std::optional<AccessRights> rights;
    if (m_ctx && m_ctx->modules)
        rights = AccessRights::fromDataSet(m_ctx->modules->empresas.APLICACAODET, m_ctx->session);
    for (const MenuEntry& e : MainMenu::entries()) {
        const bool own = e.target == MainMenu::Quit || e.target == MainMenu::ChangesDocument;
        // An entry whose form is missing from m_forms stays disabled whatever the rights, and its
        // hint becomes NotYetAvailable.
        const bool exists = own || m_forms.contains(e.target);
        const bool allowed = own || (rights && MainMenu::enabledByRights(e, *rights));
        // The menu item and the toolbar button of an entry get the same state. A name with no
        // registered action, such as an entry without a button, is skipped.
        for (const QString& name : {e.objectName, e.buttonName}) {
            QAction* a = m_actions.value(name);
            if (!a)
                continue;
            a->setEnabled(exists && allowed);
            // Only the toolbar button carries the entry's hint; the menu item's hint is set empty.
            const QString hint = name == e.buttonName ? e.buttonHint : QString();
            a->setToolTip(exists ? hint : NotYetAvailable);
            a->setStatusTip(exists ? hint : NotYetAvailable);
        }
    }
}

// Quit and the changes document are handled by the window itself. Any other target needs both a
// registered opener and an open session; otherwise the click does nothing.
void TIMBFMENU::open(const QString& target)
{
    if (target == MainMenu::Quit) {
        close();
        return;
    }
    if (target == MainMenu::ChangesDocument) {
        openChangesDocument();
        return;
    }
    const FormOpener opener = m_forms.value(target);
    if (!opener || !m_ctx)
        return;
    opener(*this, *m_ctx);
}

void TIMBFMENU::openChangesDocument()
{
    // Before the installation configuration is loaded there are no document paths, so nothing
    // happens.
    if (!m_config)
        return;
    const QString path =
        MainMenu::changesDocument(m_config->changesDocumentLocal, m_config->changesDocumentNetwork);
    // MainMenu::changesDocument picks one of the local and network paths. An empty result or a
    // missing file gives a message instead of opening anything.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        m_dialogs->information(QStringLiteral("Documento das últimas alterações não encontrado."));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TIMBFMENU::~TIMBFMENU() = default;

void TIMBFMENU::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The zero-delay timer lets the activation event finish before FormActivate runs, since that
    // may open the session and show dialogs. Once the program is ending, activations are ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_ending)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TIMBFMENU::closeEvent(QCloseEvent* event)
{
    m_ctx.reset(); // disconnects both databases
    event->accept();
}

void TIMBFMENU::endProgram(const QString& message, bool beep)
{
    // Only the first call counts: it sets exit code 1 and always writes the message to stderr. It
    // shows the message in a dialog only on runs that do not end after the session (the smoke
    // runs).
    if (m_ending)
        return;
    m_ending = true;
    m_exitCode = 1;
    QTextStream(stderr) << message << "\n";
    if (beep)
        m_dialogs->beep();
    if (!m_options.exitAfterSession)
        m_dialogs->information(message);
    close();
}

bool TIMBFMENU::readWorkstationFiles()
{
    const Expected<Workstation> ws =
        WorkstationFiles::read(m_config->workstationNameFile, m_config->workstationTypeFile);
    if (!ws) {
        // A workstation-file error ends the program without a beep.
        endProgram(ws.error(), false);
        return false;
    }
    m_workstationName = ws->name;
    m_workstationType = ws->type;
    m_workstationLabel->setText(ws->name);
    return true;
}

void TIMBFMENU::FormActivate()
{
    if (m_ending || !isActiveWindow())
        return;
    // On every activation the window fills the available area, less 30 pixels of height but at
    // least 200. For example, 1040 available gives 1010, and 220 available gives 200.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        setGeometry(g.left(), g.top(), g.width(), qMax(200, g.height() - 30));
    }
    // The configuration is loaded once, on the first activation that succeeds. A load error ends
    // the program before any session is tried.
    if (!m_config) {
        auto loaded = InstallationConfig::load(InstallationConfig::resolvePath(m_options.configPath));
        if (!loaded) {
            endProgram(loaded.error(), false);
            return;
        }
        m_config = std::move(*loaded);
        m_updater->setSettings(
            UpdateCheckSettings::fromInstallation(*m_config, SessionContext::ProgramVersion));
    }
    m_updater->setProgramVersion(SessionContext::ProgramVersion);
    // The web address is set only while the label is empty. It is HTML-escaped and used as both
    // the link and its text.
    if (Label8->text().isEmpty() && !m_config->webAddress.isEmpty())
        Label8->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(m_config->webAddress.toHtmlEscaped()));
    // The workstation files are read again on every activation, so the label follows them.
    if (!readWorkstationFiles())
        return;
    // Only activations that got past the workstation files are counted, so the first such
    // activation opens the session and later ones only refresh.
    if (++m_activations == 1)
        MudEmpr();
}

void TIMBFMENU::MudEmpr()
{
    // The row's ticket first; without a valid one the user types the password, as often as it is wrong.
    std::optional<QString> typed;
    SessionOpenResult r;
    // The first attempt has no typed password and tries the row's ticket. A WrongPassword result
    // shows the prompt and retries. For example: the ticket is refused, so the prompt shows with
    // no message; a wrong password gets a beep and the failure message, then the prompt shows
    // again; Anular leaves the last failure in r, which ends the program.
    for (;;) {
        TGERFVERSAO upgrade(this);
        r = SessionOpener::open(*m_config, m_workstationName, m_workstationType, m_dialogs,
                                makeUpdateErrorHandler(this), upgrade.progress(), typed);
        upgrade.finish(r.ok());
        // Any success, any other failure, or a smoke run leaves the loop at once, so smoke runs
        // never ask.
        if (r.ok() || r.failure != SessionOpener::WrongPassword || m_options.exitAfterSession)
            break;
        if (typed) {
            m_dialogs->beep();
            m_dialogs->information(r.failure);
        }
        const Expected<LoginPrompt> prompt = LauncherLogin::prompt(*m_config, m_workstationName);
        // If no prompt can be built, its error is dropped and the WrongPassword failure ends the
        // program.
        if (!prompt)
            break;
        typed = m_options.askPassword ? m_options.askPassword(*prompt) : LoginDialog::ask(*prompt, this);
        if (!typed)
            break;
    }
    if (!r.ok()) {
        endProgram(r.failure, r.beep);
        return;
    }
    m_ctx = std::move(r.context);
    const SessionContext& s = m_ctx->session;
    m_companyName->setText(s.companyName);
    BotPassord->setText(s.userCode);
    BotPassord->setEnabled(true);
    statusBar()->showMessage(s.productTag);
    // The calendar takes the session's working date and is enabled only now that a session exists.
    Edit_Data->setSelectedDate(s.workingDate.date());
    Edit_Data->setEnabled(true);
    // The launcher's year stays the working year until a day is chosen in the calendar.
    Edit_DataChange(false);
    applyRights();
    // The update test can end the program (for example, an unknown user), so m_ending is checked
    // before scheduling anything more.
    TesteActualizacoes();
    if (m_ending)
        return;

    // Screenshot and smoke runs continue after a 200 ms single-shot timer rather than inside this
    // call.
    if (!m_options.screenshotPath.isEmpty() || !m_options.menuScreenshotsFolder.isEmpty() ||
        m_options.exitAfterSession)
        QTimer::singleShot(200, this, [this] { afterSessionOpened(); });
}

void TIMBFMENU::TesteActualizacoes()
{
    if (!m_ctx || m_ending)
        return;
    const SessionContext& s = m_ctx->session;
    m_updater->setInformationPath(UpdateCheckSettings::informationPathFor(*m_config, s.workstationType));
    // A failed lookup and a user missing from the users both end the program with a beep. The
    // missing case adds the user code to the message.
    const Expected<bool> known = UserRightsGateway(m_ctx->accounting()).hasUser(s.userCode);
    if (!known) {
        endProgram(known.error(), true);
        return;
    }
    if (!*known) {
        endProgram(UpdateCheckSettings::UserMissing + s.userCode, true);
        return;
    }
    // Without waiting: a slow or absent server never holds the window (the updater bounds each request).
    // Smoke runs end as soon as the session is open: nothing to ask there.
    if (!m_options.exitAfterSession)
        m_updater->check(Updater::Wait::No, Updater::Origin::StartUp);
    // The Actualizar button is shown and enabled even on smoke runs, where no start-up check was
    // started.
    BotBusca->setVisible(true);
    BotBusca->setEnabled(true);
}

void TIMBFMENU::BotBuscaClick()
{
    m_updater->check(Updater::Wait::No, Updater::Origin::User);
}

void TIMBFMENU::AutoUpgraderPro1EndUpgrade()
{
    m_updater->setRestartParameters(QStringLiteral("/VerySilent"));
}

void TIMBFMENU::afterSessionOpened()
{
    const SessionContext& s = m_ctx->session;
    if (!m_options.screenshotPath.isEmpty())
        grab().save(m_options.screenshotPath);
    if (!m_options.menuScreenshotsFolder.isEmpty())
        saveMenuScreenshots(m_options.menuScreenshotsFolder);
    // m_ending is set before the deferred close, so no activation during closing reaches
    // FormActivate again.
    if (m_options.exitAfterSession) {
        QTextStream(stdout) << "Sessão aberta: empresa " << s.companyNumber << " - " << s.companyName
                            << ", utilizador " << s.userCode << ", posto " << s.workstationName << ", ano "
                            << s.workingYear << "\n";
        m_ending = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Each top-level menu is opened below its title, and events are processed so it appears. The
// window is then grabbed, and the menu's own grab is painted onto that picture at the same spot in
// window coordinates. Only actions with a menu produce a file, numbered from 1. For example, menus
// A, a plain action, then B give menu-1.png and menu-2.png.
void TIMBFMENU::saveMenuScreenshots(const QString& folder)
{
    // Each menu drawn where it opens, over the window's picture.
    int n = 0;
    for (QAction* top : menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        const QPoint at = menuBar()->actionGeometry(top).bottomLeft();
        menu->popup(menuBar()->mapToGlobal(at));
        QApplication::processEvents();
        QPixmap picture = grab();
        {
            QPainter painter(&picture);
            painter.drawPixmap(menuBar()->mapTo(this, at), menu->grab());
        }
        menu->hide();
        // Each menu is hidden before the next one opens, so a picture holds only one menu.
        picture.save(QStringLiteral("%1/menu-%2.png").arg(folder).arg(++n));
    }
}

void TIMBFMENU::Edit_DataChange(bool fromClick)
{
    // Before the session opens, the calendar has nothing to update.
    if (!m_ctx)
        return;
    const QString keptYear = m_ctx->session.workingYear;
    // chooseDay may change the working year. When the call does not come from a click, the
    // launcher's year is put back.
    m_ctx->session.chooseDay(Edit_Data->selectedDate());
    if (!fromClick)
        m_ctx->session.workingYear = keptYear;
    // The years are compared as strings, so only the exact form QString::number gives matches. A
    // working year one less than the current year turns the panel light red.
    const bool currentYear = m_ctx->session.workingYear == QString::number(QDate::currentDate().year());
    QPalette p = PanelData->palette();
    p.setColor(QPalette::Window, currentYear ? kLightBlue : kLightRed);
    PanelData->setPalette(p);
    m_workingYear->setText(QStringLiteral("Ano de trabalho : %1").arg(m_ctx->session.workingYear));
}

// The main window: identifies the workstation, opens the session on first activation, carries the calendar.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/LauncherLogin.h"
#include "platform/forms/WidgetDialogs.h"
#include "platform/updater/ui/WidgetUpdateDialogs.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QFrame;
class Updater;

class TIMBFMENU;
// Opens one form modally over the main window, on the open session.
using FormOpener = std::function<void(TIMBFMENU& owner, AppContext& ctx)>;

struct MainWindowOptions
{
    QString configPath;
    bool exitAfterSession = false; // smoke runs: end as soon as the session is open
    QString screenshotPath;        // grab the window to this PNG once the session is open
    QString menuScreenshotsFolder; // and each menu, opened over the window, to menu-1.png ... there
    Dialogs* dialogs = nullptr;    // messages; message boxes when null
    // The update check's question and messages; its own windows when null.
    UpdateDialogs* updateDialogs = nullptr;
    // The forms the menu can open, by form name (e.g. "TIMBF002"); entries whose form is not here stay
    // disabled. Empty: the program's own list (formOpeners()).
    std::optional<QHash<QString, FormOpener>> forms;
    // Asked for the password when the launcher's row holds no valid ticket (none: the session is refused);
    // the log-in dialog when not set. Runs without a window (exitAfterSession) never ask.
    std::function<std::optional<QString>(const LoginPrompt&)> askPassword;
};

// The forms of the main program that exist, by form name.
QHash<QString, FormOpener> formOpeners();

class TIMBFMENU : public QMainWindow
{
    Q_OBJECT
public:
    explicit TIMBFMENU(const MainWindowOptions& options, QWidget* parent = nullptr);
    ~TIMBFMENU() override;

    AppContext* context() const { return m_ctx.get(); }
    Dialogs* dialogs() const { return m_dialogs; }
    // The menu item or toolbar button of a menu entry, by its object name ("Tab002", "BotAmort").
    QAction* action(const QString& objectName) const;
    // The hint of an entry whose form is not in this version yet.
    static inline const QString NotYetAvailable = QStringLiteral("Disponível numa próxima versão");
    int exitCode() const { return m_exitCode; }
    Updater* updater() const { return m_updater; }

    // The start-up update check, once the session is open: the workstation's information file, the session's
    // user looked for among the users (missing: the program ends), then a check without waiting and the
    // "Actualizar" button shown.
    void TesteActualizacoes();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    bool readWorkstationFiles();
    void MudEmpr();
    void afterSessionOpened();
    void saveMenuScreenshots(const QString& folder);
    void Edit_DataChange(bool fromCalendarClick);
    void endProgram(const QString& message, bool beep);
    void buildMenus();
    // Enables each entry whose form exists as far as the session's rights allow (the menu check).
    void applyRights();
    void open(const QString& target);
    void openChangesDocument();
    void BotBuscaClick();
    void AutoUpgraderPro1EndUpgrade();

    MainWindowOptions m_options;
    WidgetDialogs m_widgetDialogs;
    Dialogs* m_dialogs;
    WidgetUpdateDialogs m_widgetUpdateDialogs;
    Updater* m_updater = nullptr;
    std::optional<InstallationConfig> m_config;
    std::unique_ptr<AppContext> m_ctx;
    int m_activations = 0;
    int m_exitCode = 0;
    bool m_ending = false;
    QString m_workstationName, m_workstationType;

    QLabel* m_companyName = nullptr;
    QLabel* m_workstationLabel = nullptr;
    QFrame* PanelData = nullptr;
    QCalendarWidget* Edit_Data = nullptr;
    QPushButton* BotPassord = nullptr;
    QPushButton* BotBusca = nullptr;
    QLabel* Label8 = nullptr; // the web address
    QLabel* m_workingYear = nullptr;
    QHash<QString, FormOpener> m_forms;
    QHash<QString, QAction*> m_actions; // menu items and toolbar buttons by object name
};

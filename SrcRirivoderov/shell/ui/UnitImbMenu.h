// The main window: identifies the workstation, opens the session on first activation, carries the calendar.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "platform/forms/WidgetDialogs.h"

#include <QMainWindow>
#include <memory>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QFrame;

struct MainWindowOptions
{
    QString configPath;
    bool exitAfterSession = false; // smoke runs: end as soon as the session is open
    QString screenshotPath;        // grab the window to this PNG once the session is open
    Dialogs* dialogs = nullptr;    // messages; message boxes when null
};

class TIMBFMENU : public QMainWindow
{
    Q_OBJECT
public:
    explicit TIMBFMENU(const MainWindowOptions& options, QWidget* parent = nullptr);
    ~TIMBFMENU() override;

    AppContext* context() const { return m_ctx.get(); }
    int exitCode() const { return m_exitCode; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    bool readWorkstationFiles();
    void MudEmpr();
    void afterSessionOpened();
    void Edit_DataChange(bool fromCalendarClick);
    void endProgram(const QString& message, bool beep);

    MainWindowOptions m_options;
    WidgetDialogs m_widgetDialogs;
    Dialogs* m_dialogs;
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
    QLabel* Label8 = nullptr; // the web address
};

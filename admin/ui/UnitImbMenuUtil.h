// The main window of the administration program: the chosen company's name and the menu of its windows.
#pragma once

#include "admin/AdminContext.h"
#include "platform/forms/WidgetDialogs.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QLabel;

struct AdminWindowOptions
{
    QString configPath;
    std::optional<int> company;      // chosen at once, without the choice window (scripts, pictures)
    QString screenshotPath;          // grab the window to this PNG once the company is chosen, then end
    QString windowScreenshotsFolder; // and each of its windows, open over it, to <form name>.png there
    Dialogs* dialogs = nullptr;      // messages; message boxes when null
};

// Contract: the first activation loads the installation file and runs the company choice; "Sair" there ends
// the program at once, without the closing steps. "&A - Mudar de Empresa" runs the choice again. Closing
// the window copies the granted rights into the general database and disconnects. "&B - Utilizadores" and
// "&C - Acessos" open their windows modally while a company is connected.
class TIMBFMENUUTIL : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Ruvovovided");

    explicit TIMBFMENUUTIL(const AdminWindowOptions& options, QWidget* parent = nullptr);
    ~TIMBFMENUUTIL() override;

    AdminContext& context() { return m_ctx; }
    Dialogs* dialogs() const { return m_dialogs; }
    QLabel* companyPanel() const { return m_companyName; }
    // The menu entries by object name: "Geral", "MudarEmpresa", "Sair", "Utilizadores", "Acessos".
    QAction* action(const QString& objectName) const;
    int exitCode() const { return m_exitCode; }
    bool ended() const { return m_ended; }

    // Runs the company choice (what the first activation and "&A - Mudar de Empresa" do).
    void changeCompany();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void useCompany(const ChosenCompany& company);
    void endNow(int code);
    void openUsers();
    void openAccessLevels();
    void showCompany();
    void saveWindowScreenshots(const QString& folder);

    AdminWindowOptions m_options;
    WidgetDialogs m_widgetDialogs;
    Dialogs* m_dialogs;
    AdminContext m_ctx;
    QLabel* m_companyName = nullptr;
    QHash<QString, QAction*> m_actions;
    int m_activations = 0;
    int m_exitCode = 0;
    bool m_ended = false;
};

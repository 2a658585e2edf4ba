// The window shown while the company database is upgraded to the program's version.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QStatusBar;

// Contract: stays hidden until the upgrade reaches its first version; from then on it is shown, modal and
// on top, and names the version being upgraded ("Versão  Anterior : "). finish() shows the success labels
// with the program version and closes it. The main window uses it around the session's opening:
//   TGERFVERSAO upgrade(this);
//   SessionOpenResult r = SessionOpener::open(..., /*versionProgress=*/upgrade.progress());
//   upgrade.finish(r.ok());
class TGERFVERSAO : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Actualização de Versão ...");
    static inline const QString Processing = QStringLiteral("Processamento em curso ... ");

    explicit TGERFVERSAO(QWidget* owner = nullptr);

    // The callback for SessionOpener::open: each version the upgrade reaches. Safe after the window is gone.
    std::function<void(const QString&)> progress();
    // One version reached: the first one shows the window with the version it starts from.
    void stepReached(const QString& version);
    // The upgrade ended. When it succeeded the success labels show the program version; the window closes
    // either way. Does nothing when no step ran (the database was at the program's version).
    void finish(bool upgraded);

    bool wasShown() const { return m_shown; }
    QString statusText() const;
    // The version in the "Versão  Anterior" label, and every version it showed, in order.
    QString previousVersionText() const;
    QStringList versionsShown() const { return m_versionsShown; }
    // The version in the "Nova Versão :" label; the success labels are visible only after finish(true).
    QString newVersionText() const;
    bool successShown() const;

private:
    void paintNow();

    QLabel* m_status = nullptr;
    QLabel* m_previousCaption = nullptr;
    QLabel* m_previous = nullptr;
    QList<QLabel*> m_success; // the four success labels: two lines of text, caption and version
    QLabel* m_newVersion = nullptr;
    QStringList m_versionsShown;
    bool m_shown = false;
};

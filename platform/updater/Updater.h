// The update check: reads the information file on the server, offers a higher version, downloads its setup
// and its signature over HTTPS, and runs the setup only when the signature verifies.
#pragma once

#include "platform/updater/UpdaterSettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class UpdateDialogs;

// Lives on the thread of its owner (the main window's). Every network step runs on the event loop: with
// Wait::No, check() returns at once and the window goes on; each request ends after settings().timeoutMs
// without progress. One check at a time.
class Updater : public QObject
{
    Q_OBJECT
public:
    enum class Wait
    {
        No, // returns at once; finished() tells the end
        Yes // returns when the check has ended (the event loop runs meanwhile)
    };
    // A start-up check says nothing until it has a version to offer (no server, unreachable, nothing new:
    // silence); a check the user asked for reports how every check ends. Once the user said yes, every
    // failure is shown.
    enum class Origin
    {
        StartUp,
        User
    };
    enum class Outcome
    {
        NotConfigured, // no server: no check at all
        Busy,          // a check was already running
        Unreachable,   // no connection, no answer in time, or the server answered with an error
        CertificateRefused,
        Malformed, // the information file, the settings' key or certificates
        UpToDate,
        Declined,
        Refused, // the download or its signature: nothing was run and the file is gone
        Failed,  // the disk, the temporary folder, or the setup would not start
        Started  // the verified setup is running
    };
    Q_ENUM(Outcome)

    explicit Updater(UpdateDialogs& dialogs, QObject* parent = nullptr);
    ~Updater() override;

    const UpdaterSettings& settings() const { return m_settings; }
    // Taken by the next check; a running one keeps the settings it started with.
    void setSettings(const UpdaterSettings& settings) { m_settings = settings; }
    void setProgramVersion(const QString& version) { m_settings.programVersion = version; }
    void setInformationPath(const QString& path) { m_settings.informationPath = path; }

    // The parameters the setup is started with (blank-separated).
    const QString& restartParameters() const { return m_restartParameters; }
    void setRestartParameters(const QString& parameters) { m_restartParameters = parameters; }

    void check(Wait wait, Origin origin);
    bool isChecking() const { return m_check != nullptr; }

signals:
    void finished(Updater::Outcome outcome);
    // A verified setup was started: the upgrade has ended on our side.
    void upgradeEnded();

private:
    struct Check;
    struct Fetched;
    using FetchDone = std::function<void(const Fetched&)>;

    // GET path on the check's server, at most limit bytes, into sink (or into memory when null).
    void fetch(const QString& path, qint64 limit, QFile* sink, FetchDone done);
    void informationFetched(const Fetched& result);
    void download();
    void setupFetched(const Fetched& result);
    void signatureFetched(const Fetched& result);
    // Tells the user (when the check may speak) and ends the check.
    void fail(Outcome outcome, const QString& message);
    void end(Outcome outcome);
    QString networkMessage(const Fetched& result, const QString& what) const;

    UpdateDialogs& m_dialogs;
    UpdaterSettings m_settings;
    QString m_restartParameters = UpdaterSettings::DefaultRestartParameters;
    QNetworkAccessManager* m_network;
    std::unique_ptr<Check> m_check;
};

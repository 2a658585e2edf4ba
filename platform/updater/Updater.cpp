// The update check over Qt Network, step by step on the event loop.
#include "platform/updater/Updater.h"

#include "platform/updater/SetupSignature.h"
#include "platform/updater/UpdateDialogs.h"
#include "platform/updater/UpdateInformation.h"
#include "platform/updater/VersionNumber.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>

// Holds the state of one check. m_check exists only from check() until end(), and callbacks test
// it to learn whether the check is still running.
struct Updater::Check
{
    Origin origin = Origin::StartUp;
    UpdaterSettings settings;
    QSslConfiguration ssl;
    QByteArray publicKey;
    UpdateInformation information;
    bool userAgreed = false;
    std::unique_ptr<QTemporaryDir> folder; // removed with everything in it unless the setup runs from it
    std::unique_ptr<QFile> setup;
};

// The outcome of one GET: how it ended, the HTTP status when that matters, Qt's error text, and
// the body when nothing was given to write into.
struct Updater::Fetched
{
    enum Kind
    {
        Ok,
        Unreachable,
        Timeout,
        Certificate,
        HttpStatus,
        TooLarge,
        WriteFailed,
        ConnectionLost
    };
    Kind kind = Ok;
    int httpStatus = 0;
    QString detail;
    QByteArray body;
};

namespace {

const QString Refused = QStringLiteral("A actualização foi apagada e não foi instalada.");

// The setup's own name, from the last component of its path, reduced to harmless characters.
QString localName(const QString& serverPath)
{
    // The last path component becomes the file name, and every character outside A-Z, a-z, 0-9,
    // '.', '_' and '-' becomes '_'. For example, "/d/setup-1.2.exe" stays "setup-1.2.exe", while
    // ".x" becomes "setup.x".
    QString name = serverPath.section(QLatin1Char('/'), -1);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("setup"));
    return name;
}

} // namespace

// The replies the manager creates are its children, which lets the destructor find them.
Updater::Updater(UpdateDialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_network(new QNetworkAccessManager(this))
{
}

Updater::~Updater()
{
    // A transfer still under way must not reach a check that is being destroyed.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
        reply->disconnect(this);
}

void Updater::check(Wait wait, Origin origin)
{
    // Only one check runs at a time. A second call ends at once with Busy and leaves the running
    // check alone; only a user's request is told why.
    if (m_check) {
        if (origin == Origin::User)
            m_dialogs.information(QStringLiteral("Já está a decorrer uma procura de actualizações."));
        emit finished(Outcome::Busy);
        return;
    }
    // With no server set, the check ends quietly with NotConfigured.
    if (m_settings.server.trimmed().isEmpty()) {
        emit finished(Outcome::NotConfigured);
        return;
    }
    m_check = std::make_unique<Check>();
    m_check->origin = origin;
    m_check->settings = m_settings;
    // Trailing slashes are stripped so that server + path, whose path starts with '/', gives
    // exactly one slash.
    m_check->settings.server = m_settings.server.trimmed();
    while (m_check->settings.server.endsWith(QLatin1Char('/')))
        m_check->settings.server.chop(1);

    const QUrl server(m_check->settings.server, QUrl::StrictMode);
    if (!server.isValid() || server.scheme() != QLatin1String("https") || server.host().isEmpty() ||
        !server.path().isEmpty() || server.hasQuery() || server.hasFragment() ||
        !server.userInfo().isEmpty()) {
        fail(Outcome::Malformed,
             QStringLiteral("O endereço do servidor de actualizações \"%1\" é inválido: tem de "
                            "ser https://servidor[:porta].")
                 .arg(m_check->settings.server));
        return;
    }
    // Both configured paths are checked up front, even though the information file may later name
    // its own setup path.
    for (const QString& path : {m_check->settings.informationPath, m_check->settings.setupPath}) {
        if (!UpdateInformation::isServerPath(path)) {
            fail(Outcome::Malformed,
                 QStringLiteral("Caminho inválido no servidor de actualizações: %1").arg(path));
            return;
        }
    }
    if (!VersionNumber::isValid(m_check->settings.programVersion)) {
        fail(Outcome::Malformed,
             QStringLiteral("Versão do programa inválida: \"%1\".").arg(m_check->settings.programVersion));
        return;
    }
    const Expected<QByteArray> key = SetupSignature::publicKeyFromText(m_check->settings.publicKey);
    if (!key) {
        fail(Outcome::Malformed, key.error());
        return;
    }
    m_check->publicKey = *key;

    // Verification stays on; the installation's own certificates are added to the system's as trusted.
    m_check->ssl = QSslConfiguration::defaultConfiguration();
    m_check->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_check->settings.caCertificateFile.isEmpty()) {
        // The file must yield at least one certificate; an unreadable or empty file stops the
        // check instead of falling back to the system's list alone.
        const QList<QSslCertificate> own = QSslCertificate::fromPath(m_check->settings.caCertificateFile);
        if (own.isEmpty()) {
            fail(Outcome::Malformed,
                 QStringLiteral("Não foi possível ler os certificados do servidor de actualizações em %1.")
                     .arg(m_check->settings.caCertificateFile));
            return;
        }
        m_check->ssl.addCaCertificates(own);
    }

    // Fetching the information file is the first step. Each step's callback starts the next one,
    // down to signatureFetched or an earlier fail.
    fetch(m_check->settings.informationPath, UpdateInformation::MaxBytes, nullptr,
          [this](const Fetched& r) { informationFetched(r); });
    // With Wait::Yes, a local event loop runs until finished is emitted. It is skipped when the
    // check has already ended, since finished would not come again.
    if (wait == Wait::Yes && m_check) {
        QEventLoop loop;
        connect(this, &Updater::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Sends one GET, streams its body through take into sink or into memory within limit, and
// classifies the end in the finished handler before calling done.
void Updater::fetch(const QString& path, qint64 limit, QFile* sink, FetchDone done)
{
    QNetworkRequest request(QUrl(m_check->settings.server + path));
    request.setSslConfiguration(m_check->ssl);
    request.setTransferTimeout(m_check->settings.timeoutMs);
    // A redirect could lead anywhere; the server answers at the paths it is asked for, or not at all.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Answers are always fetched from the network, never from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = m_network->get(request);

    struct State
    {
        qint64 received = 0;
        std::optional<Fetched::Kind> stoppedFor; // set when we aborted the transfer
        QByteArray body;
    };
    // This state is shared by both lambdas and lives as long as they do, after fetch has returned.
    auto state = std::make_shared<State>();
    auto take = [reply, state, limit, sink] {
        // After the transfer has been stopped, any data that still arrives is ignored.
        if (state->stoppedFor || !reply->isOpen())
            return;
        const QByteArray data = reply->readAll();
        if (data.isEmpty())
            return;
        // Only a complete answer's body is kept: an error page is read and dropped.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        state->received += data.size();
        // The running count is tested before the data is kept, so the chunk that passes the limit
        // is never written. For example, with a limit of 1024, 1000 received and 100 arriving, the
        // total is 1100 and the transfer stops as TooLarge.
        if (state->received > limit) {
            state->stoppedFor = Fetched::TooLarge;
        } else if (sink) {
            if (sink->write(data) != data.size())
                state->stoppedFor = Fetched::WriteFailed;
        } else {
            state->body += data;
        }
        // Aborting makes the reply finish, and the finished handler then reports stoppedFor.
        if (state->stoppedFor)
            reply->abort();
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    // The reply is deleted later because this code runs inside its own signal. take() first drains
    // any data that came with finished. The causes are tried in order: the transfer's own stop,
    // TLS, HTTP status, cancel or timeout, other errors, a length mismatch, then the flush.
    connect(reply, &QNetworkReply::finished, this, [this, reply, state, sink, take, done = std::move(done)] {
        reply->deleteLater();
        take();
        Fetched r;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (state->stoppedFor) {
            r.kind = *state->stoppedFor;
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            r.kind = Fetched::Certificate;
        } else if (status.isValid() && status.toInt() != 200) {
            r.kind = Fetched::HttpStatus;
            r.httpStatus = status.toInt();
        } else if (reply->error() == QNetworkReply::OperationCanceledError ||
                   reply->error() == QNetworkReply::TimeoutError) {
            // A cancel or timeout not caused by take: if data had arrived, the connection was lost
            // midway; if none had, the server did not answer in time.
            r.kind = state->received > 0 ? Fetched::ConnectionLost : Fetched::Timeout;
        } else if (reply->error() != QNetworkReply::NoError) {
            // A known status means the server did answer, so the error counts as a lost connection
            // rather than an unreachable server.
            r.kind = state->received > 0 || status.isValid() ? Fetched::ConnectionLost : Fetched::Unreachable;
        } else if (!status.isValid() || (length.isValid() && length.toLongLong() != state->received)) {
            // The connection closed before the announced length arrived.
            r.kind = Fetched::ConnectionLost;
        } else if (sink && !sink->flush()) {
            r.kind = Fetched::WriteFailed;
        }
        if (r.kind != Fetched::Ok)
            r.detail = reply->errorString();
        r.body = std::move(state->body);
        // done runs only while the check lives; a reply that finishes after end() is dropped.
        if (m_check)
            done(r);
    });
}

// what is a noun phrase put into the message. For TooLarge its first letter is raised because it
// starts the sentence: "o programa de instalação" becomes "O programa de instalação excede...".
QString Updater::networkMessage(const Fetched& r, const QString& what) const
{
    const QString& server = m_check->settings.server;
    switch (r.kind) {
    case Fetched::Ok:
        return {};
    case Fetched::Unreachable:
        return QStringLiteral("O servidor de actualizações %1 não está acessível (%2).")
            .arg(server, r.detail);
    case Fetched::Timeout:
        return QStringLiteral("O servidor de actualizações %1 não respondeu a tempo.").arg(server);
    case Fetched::Certificate:
        return QStringLiteral(
                   "O certificado do servidor de actualizações %1 não é de confiança: a ligação foi "
                   "recusada (%2).")
            .arg(server, r.detail);
    case Fetched::HttpStatus:
        return QStringLiteral("O servidor de actualizações não tem %1 (HTTP %2).")
            .arg(what)
            .arg(r.httpStatus);
    case Fetched::TooLarge:
        return QStringLiteral("%1 excede o tamanho permitido.").arg(what.left(1).toUpper() + what.mid(1));
    case Fetched::WriteFailed:
        return QStringLiteral("Não foi possível gravar %1 no disco (disco cheio?).").arg(what);
    case Fetched::ConnectionLost:
        return QStringLiteral(
                   "A ligação ao servidor de actualizações perdeu-se a meio da transferência (%1).")
            .arg(what);
    }
    return {};
}

void Updater::informationFetched(const Fetched& r)
{
    // A certificate failure becomes CertificateRefused, an oversized file becomes Malformed, and
    // any other network failure becomes Unreachable.
    if (r.kind != Fetched::Ok) {
        const Outcome o = r.kind == Fetched::Certificate ? Outcome::CertificateRefused
                          : r.kind == Fetched::TooLarge  ? Outcome::Malformed
                                                         : Outcome::Unreachable;
        fail(o, networkMessage(r, QStringLiteral("o ficheiro de informação de actualizações")));
        return;
    }
    Expected<UpdateInformation> info = UpdateInformation::parse(r.body);
    if (!info) {
        fail(Outcome::Malformed, info.error());
        return;
    }
    m_check->information = std::move(*info);
    const QString& current = m_check->settings.programVersion;
    // An offered version that is the same as or older than the program's own ends the check as
    // UpToDate; only a user's request is told so.
    if (VersionNumber::compare(m_check->information.version, current) <= 0) {
        if (m_check->origin == Origin::User)
            m_dialogs.information(
                QStringLiteral("Não há actualizações: a versão %1 é a mais recente.").arg(current));
        end(Outcome::UpToDate);
        return;
    }
    const bool yes =
        m_dialogs.askToUpgrade(UpdateOffer{current, m_check->information.version, m_check->information.news});
    // The question is modal: the owner may have been closed meanwhile, which ended the check.
    if (!m_check)
        return;
    // A No ends the check as Declined, with no message.
    if (!yes) {
        end(Outcome::Declined);
        return;
    }
    // From here on, failures are shown even to a check started at start-up, because the user
    // agreed to upgrade (see fail).
    m_check->userAgreed = true;
    download();
}

void Updater::download()
{
    const QString root =
        m_check->settings.downloadRoot.isEmpty() ? QDir::tempPath() : m_check->settings.downloadRoot;
    // QTemporaryDir makes the folder with mode 0700: no other user can swap the setup before it runs.
    m_check->folder =
        std::make_unique<QTemporaryDir>(root + QStringLiteral("/ruvovovided-actualizacao-XXXXXX"));
    // The information file's setup path wins over the configured one.
    const QString setupPath = m_check->information.setupPath.isEmpty() ? m_check->settings.setupPath
                                                                       : m_check->information.setupPath;
    if (m_check->folder->isValid()) {
        m_check->setup = std::make_unique<QFile>(m_check->folder->filePath(localName(setupPath)));
        // NewOnly refuses a file that already exists, so the download always starts in an empty
        // file of its own.
        if (m_check->setup->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            fetch(setupPath, m_check->settings.maxSetupBytes, m_check->setup.get(),
                  [this](const Fetched& r) { setupFetched(r); });
            return;
        }
    }
    // This is reached when either the folder or the setup file could not be created.
    fail(Outcome::Failed,
         QStringLiteral("Não foi possível criar a pasta temporária da actualização em %1.").arg(root));
}

void Updater::setupFetched(const Fetched& r)
{
    // The file is closed first, so its data is on disk before it is removed or hashed. A failed
    // download removes the partial file; a write failure counts as Failed, any other failure as
    // Refused.
    m_check->setup->close();
    if (r.kind != Fetched::Ok) {
        m_check->setup->remove();
        const Outcome o = r.kind == Fetched::WriteFailed ? Outcome::Failed : Outcome::Refused;
        fail(o, networkMessage(r, QStringLiteral("o programa de instalação")) + QLatin1Char(' ') + Refused);
        return;
    }
    const QString setupPath = m_check->information.setupPath.isEmpty() ? m_check->settings.setupPath
                                                                       : m_check->information.setupPath;
    // The signature lives beside the setup, at the same path plus ".sig". At most 1024 bytes are
    // allowed, and it is read into memory.
    fetch(SetupSignature::signatureFileOf(setupPath), 1024, nullptr,
          [this](const Fetched& sig) { signatureFetched(sig); });
}

void Updater::signatureFetched(const Fetched& r)
{
    QFile& setup = *m_check->setup;
    // A 404 for the signature means the setup is unsigned and gets a message of its own; every
    // failure here deletes the setup.
    if (r.kind == Fetched::HttpStatus && r.httpStatus == 404) {
        setup.remove();
        fail(Outcome::Refused, QStringLiteral("A actualização não está assinada. ") + Refused);
        return;
    }
    if (r.kind != Fetched::Ok) {
        setup.remove();
        fail(Outcome::Refused,
             networkMessage(r, QStringLiteral("a assinatura da actualização")) + QLatin1Char(' ') + Refused);
        return;
    }
    // The signature is checked against the file on disk, the same file that is started below.
    const Expected<void> verified = SetupSignature::verify(setup.fileName(), r.body, m_check->publicKey);
    if (!verified) {
        setup.remove();
        fail(Outcome::Refused, QStringLiteral("A actualização descarregada não é autêntica. %1 %2")
                                   .arg(verified.error(), Refused));
        return;
    }
    // Only the owner may read, write and run the setup.
    setup.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The restart parameters are split on spaces with empty pieces skipped, so no single parameter
    // can contain a space.
    const QStringList parameters = m_restartParameters.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The setup starts detached, with its folder as the working directory.
    if (!QProcess::startDetached(setup.fileName(), parameters, m_check->folder->path())) {
        setup.remove();
        fail(Outcome::Failed,
             QStringLiteral("Não foi possível executar o programa de instalação. ") + Refused);
        return;
    }
    // The setup runs from the folder: it stays.
    m_check->folder->setAutoRemove(false);
    // upgradeEnded is emitted before finished(Started).
    emit upgradeEnded();
    end(Outcome::Started);
}

// The message is shown only to a check the user started, or one where the user agreed to upgrade;
// otherwise a start-up check fails quietly.
void Updater::fail(Outcome outcome, const QString& message)
{
    if (m_check && (m_check->origin == Origin::User || m_check->userAgreed))
        m_dialogs.information(message);
    end(outcome);
}

void Updater::end(Outcome outcome)
{
    // m_check is cleared before finished is emitted, so a slot connected to finished may start a
    // new check at once.
    m_check.reset();
    emit finished(outcome);
}

// The tests' HTTPS server: one request per connection, answered from the table of paths.
#include "tests/support/LocalHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

TestCertificate makeTestCertificate(const QString& folder, const QString& name)
{
    TestCertificate c{folder + QLatin1Char('/') + name + QStringLiteral(".crt"),
                      folder + QLatin1Char('/') + name + QStringLiteral(".key"), QString()};
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", c.keyFile, "-out", c.certificateFile});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        c.failure = QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
    return c;
}

LocalHttpsServer::LocalHttpsServer(const TestCertificate& certificate)
{
    // A missing or unreadable file leaves the certificate or key null, and start() then refuses to
    // listen.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate.certificateFile);
    if (!certificates.isEmpty())
        m_certificate = certificates.first();
    QFile key(certificate.keyFile);
    if (key.open(QIODevice::ReadOnly))
        m_key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
}

bool LocalHttpsServer::start()
{
    // Port 0 lets the system pick a free port, which address() reads back through serverPort().
    return !m_certificate.isNull() && !m_key.isNull() && listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpsServer::address() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void LocalHttpsServer::incomingConnection(qintptr descriptor)
{
    // The socket is a child of the server, so any sockets still open are deleted with it.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
    // Bytes gather across readyRead calls in this buffer shared with the lambda, because a request
    // can arrive in pieces. An answer goes out only once the blank line ending the headers is
    // seen.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
        *request += socket->readAll();
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The path is the request line's second word, so "GET /v.json HTTP/1.1" gives "/v.json". A
        // path not in the table gets 404 with "nada".
        const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
        request->clear();
        const QString path = first.size() >= 2 ? QString::fromUtf8(first[1]) : QString();
        requests << path;
        const Answer answer = m_answers.value(path, Answer{404, "nada"});
        // The request is still recorded, but nothing is written and the connection stays open.
        if (answer.hang)
            return;
        const qint64 length = answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size();
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                      " X\r\nContent-Length: " + QByteArray::number(length) +
                      "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                      answer.body);
        // One request per connection: the socket closes after pending data is written, so an
        // announced length larger than the body cuts the transfer short.
        socket->disconnectFromHost();
    });
    socket->startServerEncryption();
}

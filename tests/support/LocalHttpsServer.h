// An HTTPS server on 127.0.0.1 for the update check's tests: fixed answers by path, with self-signed
// certificates made by the openssl command.
#pragma once

#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

// A self-signed certificate for 127.0.0.1 and its key, as PEM files in folder (named name.crt, name.key).
struct TestCertificate
{
    QString certificateFile;
    QString keyFile;
    // Empty when openssl failed; its output then.
    QString failure;
};
TestCertificate makeTestCertificate(const QString& folder, const QString& name);

class LocalHttpsServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        // The Content-Length sent; more than the body's size closes the connection early (a cut transfer).
        qint64 announcedLength = -1;
        bool hang = false; // never answers
    };

    explicit LocalHttpsServer(const TestCertificate& certificate);
    bool start(); // listens on 127.0.0.1, any free port
    QString address() const;

    void serve(const QString& path, const Answer& answer) { m_answers.insert(path, answer); }
    void serve(const QString& path, const QByteArray& body) { serve(path, Answer{200, body}); }
    // The paths asked for, in order.
    QStringList requests;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, Answer> m_answers;
};

// The updater's settings: the server, the paths on it, the trust and the bounds of a check.
#pragma once

#include <QString>

struct UpdaterSettings
{
    // Paths on the server when the installation names none.
    static inline const QString DefaultInformationPath = QStringLiteral("/Downloads/AppControls/DOvuzer.txt");
    static inline const QString DefaultInformationPathOther =
        QStringLiteral("/Downloads/AppControls/DOvuzer_MP.txt");
    static inline const QString DefaultSetupPath = QStringLiteral("/downloads/DazuvOdizoroviza.exe");
    static inline const QString DefaultRestartParameters = QStringLiteral("/verysilent");

    // "https://host[:port]"; empty: no check at all.
    QString server;
    QString informationPath = DefaultInformationPath;
    // The setup's path when the information file names none.
    QString setupPath = DefaultSetupPath;
    // A PEM file of certificates trusted for the server beside the system's (e.g. its own self-signed one);
    // empty: the system's only. Verification is never switched off.
    QString caCertificateFile;
    // The base64 Ed25519 key that a setup's signature must verify against.
    QString publicKey;
    // The running program's version: only a higher one is offered.
    QString programVersion;

    // Each request ends when nothing moved for this long.
    int timeoutMs = 20000;
    // The largest setup that is downloaded.
    qint64 maxSetupBytes = qint64(512) * 1024 * 1024;
    // Where the private download folder is made; empty: the system's temporary folder.
    QString downloadRoot;
};

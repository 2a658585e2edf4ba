// The installation file: database aliases, the general database's log-in and the machine's settings.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DatabaseAlias.h"
#include "platform/updater/UpdaterSettings.h"

#include <QMap>
#include <QString>
#include <optional>

// Settings read from one INI file. Nothing else in the programs keeps settings.
class InstallationConfig
{
public:
    // Where the file is: explicit path, else $RUVOVOVIDED_CONFIG, else
    // $XDG_CONFIG_HOME/ruvovovided/installation.ini.
    static QString resolvePath(const QString& explicitPath = {});

    // Reads the file; on failure a one-line Portuguese message.
    static Expected<InstallationConfig> load(const QString& path);

    // Writes the file, mode 0600 (it may hold passwords).
    Expected<void> save(const QString& path) const;

    QString path;

    DatabaseAliases aliases; // keyed by upper-case alias name
    std::optional<DatabaseAlias> alias(const QString& name) const;

    // What the credential library returned: the log-in of the general database.
    Login generalLogin;

    // The password of database role role on alias aliasName, as this file keeps it: the alias's own log-in's
    // when that names the role, else the general log-in's when that names it; empty otherwise.
    QString passwordOf(const QString& aliasName, const QString& role) const;
    QString generalAlias = QStringLiteral("ZRNGERAL");

    // Server kind "IBS" log-in and the default alias and log-in of an unknown server kind.
    Login interbaseAdmin;
    QString defaultAccountingAlias = QStringLiteral("KELVARRACONTAB");
    Login defaultAccountingLogin{QStringLiteral("ZRN_ADM"), QString()};

    // Workstation files (name, type).
    QString workstationNameFile;
    QString workstationTypeFile;

    QString webAddress;
    QString productTag;
    QString reportNotice;
    QString changesDocumentLocal;
    QString changesDocumentNetwork;
    // The update check: "https://host[:port]" (empty: no check), the base64 Ed25519 key setups are signed
    // with, a PEM file of certificates trusted for the server beside the system's, and the paths on it: the
    // information file for workstation type "S", for any other type, and the setup.
    QString updateServer;
    QString updatePublicKey;
    QString updateCaCertificates;
    QString updateInformationPath = UpdaterSettings::DefaultInformationPath;
    QString updateInformationPathOther = UpdaterSettings::DefaultInformationPathOther;
    QString updateSetupPath = UpdaterSettings::DefaultSetupPath;

    // Locale of amounts on reports and screens ("pt_PT" unless set).
    QString currencyLocale = QStringLiteral("pt_PT");

    // "interactive" (default) or "minimum": cost of the password hash, lowered for tests and demos.
    QString passwordHashCost = QStringLiteral("interactive");

    static QString defaultWorkstationNameFile();
    static QString defaultWorkstationTypeFile();
};

// Reading and writing the installation file (INI through QSettings).
#include "SrcRirivoderov/data/InstallationConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString configHome()
{
    // A set but empty XDG_CONFIG_HOME is treated as unset, so the result falls back to
    // $HOME/.config.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString InstallationConfig::resolvePath(const QString& explicitPath)
{
    // Precedence is the explicit argument, then the environment variable, then the per-user
    // default. An empty string at any step passes on to the next one.
    if (!explicitPath.isEmpty())
        return explicitPath;
    const QByteArray env = qgetenv("RUVOVOVIDED_CONFIG");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return configHome() + QStringLiteral("/ruvovovided/installation.ini");
}

QString InstallationConfig::defaultWorkstationNameFile()
{
    return configHome() + QStringLiteral("/ruvovovided/Computador.txt");
}

QString InstallationConfig::defaultWorkstationTypeFile()
{
    return configHome() + QStringLiteral("/ruvovovided/TipoComputador.txt");
}

std::optional<DatabaseAlias> InstallationConfig::alias(const QString& name) const
{
    // Keys are stored upper-case by load, so " zrngeral " is trimmed and upper-cased to ZRNGERAL
    // and still matches.
    auto it = aliases.constFind(name.trimmed().toUpper());
    if (it == aliases.constEnd())
        return std::nullopt;
    return *it;
}

QString InstallationConfig::passwordOf(const QString& aliasName, const QString& role) const
{
    // An empty role returns nothing at once, so it can never match a log-in whose user name was
    // left blank.
    if (role.isEmpty())
        return {};
    // The alias's own log-in is checked before the general one, so when both name the same role,
    // the alias's password wins.
    if (const auto a = alias(aliasName); a && a->userName == role)
        return a->password;
    if (generalLogin.userName == role)
        return generalLogin.password;
    return {};
}

Expected<InstallationConfig> InstallationConfig::load(const QString& path)
{
    // Existence and readability are checked first so that each gets its own message; the probe
    // file is closed at once and only QSettings reads the contents.
    if (!QFileInfo::exists(path)) {
        return unexpected(QStringLiteral("Ficheiro de instalação inexistente: %1").arg(path));
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        return unexpected(QStringLiteral("Ficheiro de instalação ilegível: %1").arg(path));
    }
    probe.close();

    QSettings s(path, QSettings::IniFormat);
    // After construction this reports a parse failure. Keys that are merely missing leave the
    // status at NoError and fall back to the defaults below.
    if (s.status() != QSettings::NoError) {
        return unexpected(QStringLiteral("Ficheiro de instalação mal formado: %1").arg(path));
    }

    InstallationConfig c;
    c.path = path;
    s.beginGroup(QStringLiteral("General"));
    c.generalLogin.userName = s.value(QStringLiteral("UserName")).toString();
    c.generalLogin.password = s.value(QStringLiteral("Password")).toString();
    // Passing the member as the default keeps its in-class value when the key is absent. The name
    // is upper-cased so it matches the upper-case alias keys.
    c.generalAlias = s.value(QStringLiteral("GeneralAlias"), c.generalAlias).toString().toUpper();
    c.interbaseAdmin.userName = s.value(QStringLiteral("InterbaseUserName")).toString();
    c.interbaseAdmin.password = s.value(QStringLiteral("InterbasePassword")).toString();
    c.defaultAccountingAlias =
        s.value(QStringLiteral("DefaultAccountingAlias"), c.defaultAccountingAlias).toString().toUpper();
    c.defaultAccountingLogin.userName =
        s.value(QStringLiteral("DefaultAccountingUserName"), c.defaultAccountingLogin.userName).toString();
    // The password keys have no default, so an absent key leaves the password empty even though
    // the user name has one.
    c.defaultAccountingLogin.password = s.value(QStringLiteral("DefaultAccountingPassword")).toString();
    c.workstationNameFile =
        s.value(QStringLiteral("WorkstationNameFile"), defaultWorkstationNameFile()).toString();
    c.workstationTypeFile =
        s.value(QStringLiteral("WorkstationTypeFile"), defaultWorkstationTypeFile()).toString();
    c.webAddress = s.value(QStringLiteral("WebAddress")).toString();
    c.productTag = s.value(QStringLiteral("ProductTag")).toString();
    c.reportNotice = s.value(QStringLiteral("ReportNotice")).toString();
    c.changesDocumentLocal = s.value(QStringLiteral("ChangesDocumentLocal")).toString();
    c.changesDocumentNetwork = s.value(QStringLiteral("ChangesDocumentNetwork")).toString();
    c.updateServer = s.value(QStringLiteral("UpdateServer")).toString();
    c.updatePublicKey = s.value(QStringLiteral("UpdatePublicKey")).toString();
    c.updateCaCertificates = s.value(QStringLiteral("UpdateCaCertificates")).toString();
    c.updateInformationPath =
        s.value(QStringLiteral("UpdateInformationPath"), c.updateInformationPath).toString();
    c.updateInformationPathOther =
        s.value(QStringLiteral("UpdateInformationPathOther"), c.updateInformationPathOther).toString();
    c.updateSetupPath = s.value(QStringLiteral("UpdateSetupPath"), c.updateSetupPath).toString();
    c.currencyLocale = s.value(QStringLiteral("CurrencyLocale"), c.currencyLocale).toString();
    c.passwordHashCost = s.value(QStringLiteral("PasswordHashCost"), c.passwordHashCost).toString();
    s.endGroup();

    s.beginGroup(QStringLiteral("Aliases"));
    // Each subgroup of Aliases is one alias. Its group name becomes the key after upper-casing.
    for (const QString& name : s.childGroups()) {
        s.beginGroup(name);
        DatabaseAlias a;
        a.name = name.toUpper();
        // The driver is upper-cased before the check, so "qpsql" is accepted as QPSQL. Any other
        // driver fails the whole load, not just that alias.
        a.driver = s.value(QStringLiteral("Driver")).toString().toUpper();
        a.database = s.value(QStringLiteral("Database")).toString();
        a.host = s.value(QStringLiteral("Host")).toString();
        // A missing Port reads as 0.
        a.port = s.value(QStringLiteral("Port"), 0).toInt();
        a.options = s.value(QStringLiteral("Options")).toString();
        a.userName = s.value(QStringLiteral("UserName")).toString();
        a.password = s.value(QStringLiteral("Password")).toString();
        s.endGroup();
        if (a.driver != QLatin1String("QSQLITE") && a.driver != QLatin1String("QPSQL") &&
            a.driver != QLatin1String("QODBC")) {
            return unexpected(
                QStringLiteral("Alias %1 com controlador desconhecido: %2").arg(a.name, a.driver));
        }
        // Two groups whose names differ only in case map to the same key, and only one of them is
        // kept.
        c.aliases.insert(a.name, a);
    }
    s.endGroup();
    // Every installation has its databases' aliases: a file without any (empty, or not an INI file at all) is
    // named here rather than failing later at whatever it lacks first.
    if (c.aliases.isEmpty())
        return unexpected(
            QStringLiteral("Ficheiro de instalação sem aliases de bases de dados (vazio ou mal formado): %1")
                .arg(path));
    return c;
}

Expected<void> InstallationConfig::save(const QString& target) const
{
    // Creates any missing parent directories of the target before the file is opened.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Groups this class does not hold (Modelo 32's settings, written by hand) are kept as they were.
    QList<std::pair<QString, QVariant>> kept;
    // The Modelo32 keys are read before the truncating open below wipes the file. Only that group
    // is carried over.
    if (QFileInfo::exists(target)) {
        QSettings old(target, QSettings::IniFormat);
        old.beginGroup(QStringLiteral("Modelo32"));
        for (const QString& key : old.childKeys())
            kept.append({key, old.value(key)});
    }
    // Create the file with its final permissions before any secret is written into it; a file without a
    // password today may get one tomorrow, so every installation file is the owner's alone.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    {
        QFile f(target);
        // Truncating creates or empties the file while it holds no secret yet; the permissions are
        // then set to owner-only before QSettings writes any password into it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return unexpected(
                QStringLiteral("Não foi possível escrever o ficheiro de instalação: %1").arg(target));
        }
        f.setPermissions(ownerOnly);
    }

    // The QFile above is already closed when its scope ends, so QSettings writes to the empty,
    // owner-only file.
    QSettings s(target, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("General"));
    s.setValue(QStringLiteral("UserName"), generalLogin.userName);
    s.setValue(QStringLiteral("Password"), generalLogin.password);
    s.setValue(QStringLiteral("GeneralAlias"), generalAlias);
    s.setValue(QStringLiteral("InterbaseUserName"), interbaseAdmin.userName);
    s.setValue(QStringLiteral("InterbasePassword"), interbaseAdmin.password);
    s.setValue(QStringLiteral("DefaultAccountingAlias"), defaultAccountingAlias);
    s.setValue(QStringLiteral("DefaultAccountingUserName"), defaultAccountingLogin.userName);
    s.setValue(QStringLiteral("DefaultAccountingPassword"), defaultAccountingLogin.password);
    s.setValue(QStringLiteral("WorkstationNameFile"), workstationNameFile);
    s.setValue(QStringLiteral("WorkstationTypeFile"), workstationTypeFile);
    s.setValue(QStringLiteral("WebAddress"), webAddress);
    s.setValue(QStringLiteral("ProductTag"), productTag);
    s.setValue(QStringLiteral("ReportNotice"), reportNotice);
    s.setValue(QStringLiteral("ChangesDocumentLocal"), changesDocumentLocal);
    s.setValue(QStringLiteral("ChangesDocumentNetwork"), changesDocumentNetwork);
    s.setValue(QStringLiteral("UpdateServer"), updateServer);
    s.setValue(QStringLiteral("UpdatePublicKey"), updatePublicKey);
    s.setValue(QStringLiteral("UpdateCaCertificates"), updateCaCertificates);
    s.setValue(QStringLiteral("UpdateInformationPath"), updateInformationPath);
    s.setValue(QStringLiteral("UpdateInformationPathOther"), updateInformationPathOther);
    s.setValue(QStringLiteral("UpdateSetupPath"), updateSetupPath);
    s.setValue(QStringLiteral("CurrencyLocale"), currencyLocale);
    s.setValue(QStringLiteral("PasswordHashCost"), passwordHashCost);
    s.endGroup();
    s.beginGroup(QStringLiteral("Aliases"));
    for (const DatabaseAlias& a : aliases) {
        s.beginGroup(a.name);
        s.setValue(QStringLiteral("Driver"), a.driver);
        s.setValue(QStringLiteral("Database"), a.database);
        s.setValue(QStringLiteral("Host"), a.host);
        s.setValue(QStringLiteral("Port"), a.port);
        s.setValue(QStringLiteral("Options"), a.options);
        s.setValue(QStringLiteral("UserName"), a.userName);
        s.setValue(QStringLiteral("Password"), a.password);
        s.endGroup();
    }
    s.endGroup();
    // The carried-over keys are written back with their original values under the same group name.
    if (!kept.isEmpty()) {
        s.beginGroup(QStringLiteral("Modelo32"));
        for (const auto& [key, value] : kept)
            s.setValue(key, value);
        s.endGroup();
    }
    // Errors in writing show up in status() only after sync, so the check must come after it.
    s.sync();
    if (s.status() != QSettings::NoError) {
        return unexpected(
            QStringLiteral("Não foi possível escrever o ficheiro de instalação: %1").arg(target));
    }
    // The mode is set again after sync in case QSettings wrote a replacement file rather than the
    // one created above.
    QFile::setPermissions(target, ownerOnly);
    return {};
}

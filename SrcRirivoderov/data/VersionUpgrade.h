// The company database's schema version: version rows, reading the version and the upgrade steps.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class AppContext;

class VersionUpgrade
{
public:
    // Ensures the version rows, reads the version into the session and, when it differs from the
    // program's, upgrades step by step. progress (may be empty) gets each version as it is reached.
    static bool run(AppContext& ctx, QString* error, const std::function<void(const QString&)>& progress = {});

    // Version rows in the general and the company database (created and copied when missing).
    static bool ensureVersionRows(QSqlDatabase general, QSqlDatabase accounting, int company, QString* error);
    // Version of the first company-database row of the program "IMOBIL" (its first six characters).
    static QString readVersion(QSqlDatabase accounting, QString* error);
    // Runs the steps from version to the program's version and records it. Unknown versions stop
    // with a message instead of looping.
    static bool upgrade(QSqlDatabase general, QSqlDatabase accounting, int company, const QDateTime& workingDate,
                        QString version, QString* error, const std::function<void(const QString&)>& progress = {});

    static inline const QString Program = QStringLiteral("IMOBIL");
    static inline const QString FirstVersion = QStringLiteral("01.008");
};

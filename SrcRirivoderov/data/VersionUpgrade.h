// The company database's schema version: version rows, reading the version and the upgrade steps.
#pragma once

#include "platform/base/Expected.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class AppContext;

class VersionUpgrade
{
public:
    // Brings both databases' schemas up to date through the version check (SchemaSteps), ensures the
    // version rows, reads the version into the session and, when it differs from the program's, upgrades
    // step by step. progress (may be empty) gets each version as it is reached.
    static Expected<void> run(AppContext& ctx, const std::function<void(const QString&)>& progress = {});

    // Version rows in the general and the company database (created and copied when missing). The version
    // tables are there: the version check's schema steps make them.
    static Expected<void> ensureVersionRows(QSqlDatabase general, QSqlDatabase accounting, int company);
    // Version of the first company-database row of the program "IMOBIL" (its first six characters); empty
    // when there is none.
    static Expected<QString> readVersion(QSqlDatabase accounting);
    // Runs the steps from version to the program's version and records it. Unknown versions stop
    // with a message instead of looping.
    static Expected<void> upgrade(QSqlDatabase general, QSqlDatabase accounting, int company,
                                  const QDateTime& workingDate, QString version,
                                  const std::function<void(const QString&)>& progress = {});

    // The version the step that reaches version starts from ("01.011" for "01.012"): what the upgrade showed
    // before that step. Empty for a text that is not a version of the steps' form.
    static QString previousVersion(const QString& version);

    static inline const QString Program = QStringLiteral("IMOBIL");
    static inline const QString FirstVersion = QStringLiteral("01.008");
};

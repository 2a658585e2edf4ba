// The test installation as the administration program sees it: its general and company connections open on
// company 1, the programs of the application in the company's programs table, fast password hashes.
#pragma once

#include "admin/AdminContext.h"
#include "admin/CompanyChoice.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestInstallation.h"

#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/shell/AccessRights.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

class AdminInstallation
{
public:
    explicit AdminInstallation(Backend backend) : inst(std::make_unique<TestInstallation>(backend))
    {
        inst->config.passwordHashCost = QStringLiteral("minimum");
        ctx.config = inst->config;
        UserRightsGateway programs(inst->company->db());
        for (const GuardedProgram& p : AccessRights::programs())
            EXPECT_TRUE(succeeded(programs.addProgram(AdminContext::application(), p.chapter, p.program)));
        EXPECT_TRUE(succeeded(CompanyChoice::connectGeneral(ctx)));
        const auto one = CompanyChoice::find(ctx, 1);
        EXPECT_TRUE(succeeded(one));
        if (one) {
            EXPECT_TRUE(succeeded(CompanyChoice::connectAccounting(ctx, *one)));
        }
    }

    QSqlDatabase company() const { return ctx.accounting(); }
    QSqlDatabase general() const { return ctx.general(); }

    // The single value a statement selects on db (a failure of the test when it cannot run).
    static QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        const bool ran = q.exec() && q.next();
        EXPECT_TRUE(ran) << sql.toStdString();
        return ran ? q.value(0) : QVariant();
    }
    static int count(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
    {
        return scalar(db, sql, values).toInt();
    }

    std::unique_ptr<TestInstallation> inst;
    AdminContext ctx;
};

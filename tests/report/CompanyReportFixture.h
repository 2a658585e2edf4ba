// A small company database with the session rows of two users, for the reports that print from it: rows are
// added per test, reports are read back as band texts.
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <vector>

class CompanyReportFixture : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("tabelas"));
        const Expected<void> created = SchemaSteps::createCompany(db->db());
        ASSERT_TRUE(created) << created.error().toStdString();
        ctx.session.userCode = QStringLiteral("O'NEIL"); // a quote: the user code is bound, never spliced
        ctx.session.reportNotice = QStringLiteral("Processado por computador");
        const Expected<void> connected =
            ctx.connections.connect(LogicalDb::Accounting, db->alias(QStringLiteral("EMP")), db->login());
        ASSERT_TRUE(connected) << connected.error().toStdString();
        insert("INSERT INTO IMBPARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES (?, ?, ?, ?)",
               {"O'NEIL", "RIRIVODEROV", 1, "Açores & Madeira, Lda."});
        insert("INSERT INTO IMBPARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES (?, ?, ?, ?)",
               {"OUTRO", "RIRIVODEROV", 2, "Empresa de Outro Utilizador"});
    }

    void insert(const char* sql, const QVariantList& values)
    {
        QSqlQuery q(db->db());
        q.prepare(QString::fromUtf8(sql));
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The report of a build that must succeed (an empty report, and a failed expectation, when it does not).
    static LaidOutReport succeeded(Expected<LaidOutReport> built)
    {
        EXPECT_TRUE(built.has_value()) << built.error().toStdString();
        return built ? std::move(*built) : LaidOutReport{};
    }

    // Detail texts of all pages, one list per line.
    static std::vector<QStringList> lines(const LaidOutReport& r)
    {
        std::vector<QStringList> out;
        for (const LaidOutPage& p : r.pages)
            for (const PlacedBand& b : p.bands) {
                if (b.kind != BandKind::Detail)
                    continue;
                QStringList l;
                for (int i = 0; i < b.primitiveCount; ++i)
                    l << p.primitives[size_t(b.firstPrimitive + i)].text;
                out.push_back(l);
            }
        return out;
    }

    static QStringList bandTexts(const LaidOutReport& r, int page, BandKind kind)
    {
        QStringList l;
        const LaidOutPage& p = r.pages.at(size_t(page));
        for (const PlacedBand& b : p.bands)
            if (b.kind == kind)
                for (int i = 0; i < b.primitiveCount; ++i)
                    if (p.primitives[size_t(b.firstPrimitive + i)].isText())
                        l << p.primitives[size_t(b.firstPrimitive + i)].text;
        return l;
    }

    std::unique_ptr<TempDatabase> db;
    AppContext ctx;
};

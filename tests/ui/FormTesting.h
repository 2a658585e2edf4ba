// Helpers of the form kit's tests: a small table of codes on SQLite, windows made active, keys to the focus.
#pragma once

#include "tests/support/TestDb.h"

#include "platform/data/DataSet.h"

#include <QApplication>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

namespace formtesting {

// Shows a window and waits until it is the active one (the offscreen platform activates on request).
inline bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

// Makes Portuguese the default locale (comma decimals) for as long as it lives.
class PortugueseLocale
{
public:
    PortugueseLocale() : m_old(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    }
    ~PortugueseLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// A table of codes (CODIGO 1, 2, 3) with a description, a rate and a flag, and a count of the updates the
// database received (a trigger), on a throwaway SQLite database.
class CodeTable
{
public:
    CodeTable() : m_db(Backend::Sqlite, QStringLiteral("formkit"))
    {
        QSqlDatabase db = m_db.db();
        execOrFail(db, QStringLiteral("CREATE TABLE TESTE_TAXAS (CODIGO INTEGER PRIMARY KEY, DESCRI TEXT, "
                                      "TAXA DOUBLE, ACTIVO TEXT)"));
        execOrFail(db, QStringLiteral("INSERT INTO TESTE_TAXAS VALUES (1, 'Edifícios', 5, 'S'), "
                                      "(2, 'Viaturas', 25, 'S'), (3, 'Mobiliário', 12.5, 'N')"));
        execOrFail(db, QStringLiteral("CREATE TABLE ESCRITAS (N INTEGER)"));
        execOrFail(db, QStringLiteral("INSERT INTO ESCRITAS VALUES (0)"));
        execOrFail(db, QStringLiteral("CREATE TRIGGER CONTA_ESCRITAS AFTER UPDATE ON TESTE_TAXAS BEGIN "
                                      "UPDATE ESCRITAS SET N = N + 1; END"));
        dataSet.setDatabase(db);
        dataSet.setSql(
            QStringLiteral("SELECT CODIGO, DESCRI, TAXA, ACTIVO FROM TESTE_TAXAS ORDER BY CODIGO"));
        EXPECT_TRUE(dataSet.setUpdateTable(QStringLiteral("TESTE_TAXAS"), {QStringLiteral("CODIGO")}));
    }

    QSqlDatabase db() const { return m_db.db(); }

    // The rows as the database holds them: "code|description|rate|flag" in code order.
    QStringList stored() const
    {
        QStringList rows;
        QSqlQuery q(m_db.db());
        q.exec(QStringLiteral("SELECT CODIGO, DESCRI, TAXA, ACTIVO FROM TESTE_TAXAS ORDER BY CODIGO"));
        while (q.next()) {
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        }
        return rows;
    }

    // How many row updates the database received.
    int updates() const
    {
        QSqlQuery q(m_db.db());
        q.exec(QStringLiteral("SELECT N FROM ESCRITAS"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    QStringList codes() const
    {
        QStringList list;
        for (int r = 0; r < dataSet.rowCount(); ++r)
            list << dataSet.value(r, QStringLiteral("CODIGO")).toString();
        return list;
    }

    DataSet dataSet;

private:
    TempDatabase m_db;
};

inline const QStringList& originalRows()
{
    static const QStringList rows{QStringLiteral("1|Edifícios|5|S"), QStringLiteral("2|Viaturas|25|S"),
                                  QStringLiteral("3|Mobiliário|12.5|N")};
    return rows;
}

} // namespace formtesting

// Tests of the cached data set: select and parameters, edits, the change cache and its apply, master–detail.
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Ordered by CODIGO so that row lists compare in a fixed order.
const QString kAssets = QStringLiteral("SELECT * FROM IMBTESTE ORDER BY CODIGO");

// Runs once per backend. IMBTESTEDET gives asset 1 two lines, asset 2 one and asset 3 none, for
// the master–detail test.
class DataSetTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Held by pointer so that the tests which call SetUp again per case replace the whole
        // database; assigning destroys the previous one.
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("dataset"));
        execOrFail(db(),
                   QStringLiteral("CREATE TABLE IMBTESTE (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                  "DESIGN VARCHAR(50) NOT NULL, VALOR DOUBLE PRECISION, ANO VARCHAR(4))"));
        execOrFail(
            db(), QStringLiteral("CREATE TABLE IMBTESTEDET (CODIGO INTEGER NOT NULL, LINHA INTEGER NOT NULL, "
                                 "TEXTO VARCHAR(30), PRIMARY KEY (CODIGO, LINHA))"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (1, 'Mesa', 100.5, '2008')"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (2, 'Cadeira', 20, '2009')"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (3, 'Armário', 300, '2008')"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTEDET VALUES (1, 1, 'a')"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTEDET VALUES (1, 2, 'b')"));
        execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTEDET VALUES (2, 1, 'c')"));
    }

    // The asset-like table, writable by CODIGO, opened.
    std::unique_ptr<DataSet> openAssets(const QString& sql = kAssets)
    {
        auto ds = std::make_unique<DataSet>();
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
        // value; a failed open still returns the data set.
        ds->setDatabase(db());
        ds->setSql(sql);
        EXPECT_TRUE(ds->setUpdateTable(QStringLiteral("IMBTESTE"), {QStringLiteral("CODIGO")}));
        EXPECT_TRUE(succeeded(ds->open()));
        return ds;
    }

    // Rows of a query as "v1|v2|..." (NULL as "-"), read on the test's own connection.
    QStringList rows(const QString& sql)
    {
        // Reads the database itself, not the data set's cache, so it shows only what an apply has
        // written.
        QStringList out;
        QSqlQuery q(db());
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        while (q.next()) {
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i)
                parts.append(q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out.append(parts.join(QLatin1Char('|')));
        }
        return out;
    }
    QStringList assetRows() { return rows(kAssets); }

    static QStringList rowsOf(const DataSet& ds, const QStringList& fields)
    {
        // Reads the data set by row index, so pending cached changes are included.
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList parts;
            for (const QString& f : fields) {
                const QVariant v = ds.value(r, f);
                parts.append(v.isNull() ? QStringLiteral("-") : v.toString());
            }
            out.append(parts.join(QLatin1Char('|')));
        }
        return out;
    }

    static void setRow(DataSet& ds, const QVariantMap& values)
    {
        // A failed ASSERT here returns only from this helper; the calling test carries on.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ASSERT_TRUE(succeeded(ds.setValue(it.key(), it.value())));
    }

    static void appendRow(DataSet& ds, const QVariantMap& values)
    {
        // Append, set and post put the row in the cache; nothing reaches the database until an
        // apply.
        ASSERT_TRUE(succeeded(ds.append()));
        setRow(ds, values);
        ASSERT_TRUE(ds.post());
    }

    static void editRow(DataSet& ds, int codigo, const QVariantMap& values)
    {
        // Rows are found by their current CODIGO, so after a key change the new value must be
        // given.
        ASSERT_TRUE(ds.locate({{QStringLiteral("CODIGO"), codigo}}));
        ASSERT_TRUE(succeeded(ds.edit()));
        setRow(ds, values);
        ASSERT_TRUE(ds.post());
    }

    static void removeRow(DataSet& ds, int codigo)
    {
        ASSERT_TRUE(ds.locate({{QStringLiteral("CODIGO"), codigo}}));
        ASSERT_TRUE(succeeded(ds.remove()));
    }

    // The connection by name each time, so that no handle outlives the temporary database.
    QSqlDatabase db() const { return m_temp->db(); }

    std::unique_ptr<TempDatabase> m_temp;
};

// Rows as rows() prints them after SetUp; a VALOR of 20 prints without decimals.
const QStringList kOriginal{QStringLiteral("1|Mesa|100.5|2008"), QStringLiteral("2|Cadeira|20|2009"),
                            QStringLiteral("3|Armário|300|2008")};
const QStringList kFields{QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("VALOR"),
                          QStringLiteral("ANO")};

// ----------------------------------------------------------------------------------------------------
// Reading and moving

TEST_P(DataSetTest, SelectsWithParametersAndReachesFieldsByName)
{
    auto ds = std::make_unique<DataSet>();
    ds->setDatabase(db());
    // ':NAO' sits in a literal: it is text, not a parameter. :WAno appears twice and binds both places.
    ds->setSql(QStringLiteral("SELECT CODIGO, DESIGN, ':NAO' AS LITERAL FROM IMBTESTE "
                              "WHERE ANO = :WAno AND CODIGO >= :Min AND :WANO = ANO ORDER BY CODIGO"));
    // Names come back upper-cased, once each, in order of first appearance, and ':NAO' inside the
    // quotes is not among them.
    EXPECT_EQ(ds->paramNames(), (QStringList{QStringLiteral("WANO"), QStringLiteral("MIN")}));
    // Parameter names match whatever their case.
    ds->setParam(QStringLiteral("wano"), QStringLiteral("2008"));
    ds->setParam(QStringLiteral("Min"), 2);
    ASSERT_TRUE(succeeded(ds->open()));

    EXPECT_EQ(ds->fieldNames(),
              (QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("LITERAL")}));
    EXPECT_EQ(rowsOf(*ds, {QStringLiteral("codigo"), QStringLiteral("Design"), QStringLiteral("LITERAL")}),
              QStringList{QStringLiteral("3|Armário|:NAO")});
    EXPECT_EQ(ds->currentRow(), 0);
    EXPECT_EQ(ds->value(QStringLiteral("design")).toString(), QStringLiteral("Armário"));
    EXPECT_FALSE(ds->value(QStringLiteral("NO_SUCH")).isValid());
    EXPECT_EQ(ds->fieldIndex(QStringLiteral("NO_SUCH")), -1);

    // Re-opening with another parameter value selects again.
    ds->setParam(QStringLiteral("WANO"), QStringLiteral("2009"));
    ds->setParam(QStringLiteral("MIN"), 0);
    ASSERT_TRUE(ds->open());
    EXPECT_EQ(rowsOf(*ds, {QStringLiteral("CODIGO")}), QStringList{QStringLiteral("2")});
}

TEST_P(DataSetTest, NavigatesAndLocates)
{
    auto ds = openAssets();
    QStringList seen;
    // eof turns true on a next past the last row, while currentRow stays at 2, the last row.
    for (ds->first(); !ds->eof(); ds->next())
        seen.append(ds->value(QStringLiteral("CODIGO")).toString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(ds->currentRow(), 2);

    // last sets eof at once.
    ds->last();
    EXPECT_TRUE(ds->eof());
    ds->prior();
    EXPECT_EQ(ds->value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Cadeira"));
    ds->first();
    // prior from the first row sets bof and stays on row 0.
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->currentRow(), 0);

    EXPECT_TRUE(ds->locate({{QStringLiteral("DESIGN"), QStringLiteral("Armário")}}));
    EXPECT_EQ(ds->currentRow(), 2);
    // Numbers match whatever integer type the driver returned; several fields must all match.
    EXPECT_TRUE(ds->locate(
        {{QStringLiteral("CODIGO"), qlonglong(2)}, {QStringLiteral("ANO"), QStringLiteral("2009")}}));
    EXPECT_EQ(ds->currentRow(), 1);
    // A failed locate leaves the current row where it was.
    EXPECT_FALSE(
        ds->locate({{QStringLiteral("CODIGO"), 2}, {QStringLiteral("ANO"), QStringLiteral("2008")}}));
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_FALSE(ds->locate({{QStringLiteral("NO_SUCH"), 1}}));

    ASSERT_TRUE(ds->moveTo(0));
    // A move past the end fails and does not move.
    EXPECT_FALSE(ds->moveTo(3));
    EXPECT_EQ(ds->currentRow(), 0);
}

TEST_P(DataSetTest, ReadOnlyDataSetRefusesEdits)
{
    // No update table was set, so the data set is read-only and each change returns an error.
    DataSet ds;
    ds.setDatabase(db());
    ds.setSql(kAssets);
    ASSERT_TRUE(ds.open());
    EXPECT_FALSE(ds.canModify());
    const Expected<void> edited = ds.edit();
    EXPECT_FALSE(edited);
    EXPECT_EQ(edited.error(), QStringLiteral("O conjunto de dados só permite leitura."));
    EXPECT_FALSE(ds.insert());
    EXPECT_FALSE(ds.append());
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_FALSE(ds.updatesPending());

    // Identifiers for the write statements must be plain names.
    EXPECT_FALSE(
        ds.setUpdateTable(QStringLiteral("IMBTESTE; DROP TABLE IMBTESTE"), {QStringLiteral("CODIGO")}));
    EXPECT_FALSE(ds.setUpdateTable(QStringLiteral("IMBTESTE"), {QStringLiteral("CODIGO = 1 OR 1")}));
    EXPECT_FALSE(ds.canModify());
}

TEST_P(DataSetTest, EditInsertCancelAndPostInMemory)
{
    auto ds = openAssets();
    EXPECT_FALSE(ds->setValue(QStringLiteral("DESIGN"), QStringLiteral("x"))) << "not editing";

    // Cancel of an edit restores the row and caches nothing.
    ASSERT_TRUE(ds->edit());
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    ASSERT_TRUE(ds->setValue(QStringLiteral("DESIGN"), QStringLiteral("Mudada")));
    EXPECT_EQ(ds->value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Mudada"));
    ds->cancel();
    EXPECT_EQ(ds->value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Mesa"));
    EXPECT_FALSE(ds->updatesPending());

    // Insert puts a new row before the current one; cancel takes it away again.
    ds->moveTo(1);
    // Insert places the new row at the current index, pushing the old row 1 down: four rows,
    // current still 1, all fields NULL.
    ASSERT_TRUE(ds->insert());
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->rowCount(), 4);
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_TRUE(ds->value(QStringLiteral("CODIGO")).isNull());
    ds->cancel();
    EXPECT_EQ(ds->rowCount(), 3);
    EXPECT_EQ(ds->value(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_FALSE(ds->updatesPending());

    // Moving away posts a pending edit into the cache.
    ASSERT_TRUE(ds->edit());
    ASSERT_TRUE(ds->setValue(QStringLiteral("VALOR"), 25.0));
    // Moving away from a row in Edit posts it into the cache.
    ds->next();
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->pendingCount(), 1);
    EXPECT_DOUBLE_EQ(ds->value(1, QStringLiteral("VALOR")).toDouble(), 25.0);

    // Deleting a row inserted in the cache leaves nothing to write for it.
    appendRow(*ds, {{QStringLiteral("CODIGO"), 8}, {QStringLiteral("DESIGN"), QStringLiteral("Nova")}});
    EXPECT_EQ(ds->pendingCount(), 2);
    // An insertion removed before an apply cancels out: pending drops from 2 to 1.
    removeRow(*ds, 8);
    EXPECT_EQ(ds->pendingCount(), 1);
    EXPECT_EQ(assetRows(), kOriginal) << "nothing reaches the database before an apply";
}

// ----------------------------------------------------------------------------------------------------
// Applying the cache

TEST_P(DataSetTest, AppliesModifyInsertAndDeleteTogether)
{
    // Five pending changes: one modification, two deletions and two insertions, one of them
    // reusing deleted key 2.
    auto ds = openAssets();
    editRow(*ds, 1,
            {{QStringLiteral("DESIGN"), QStringLiteral("Mesa grande")}, {QStringLiteral("VALOR"), 150.25}});
    removeRow(*ds, 3);
    appendRow(*ds, {{QStringLiteral("CODIGO"), 4},
                    {QStringLiteral("DESIGN"), QStringLiteral("Estante")},
                    {QStringLiteral("ANO"), QStringLiteral("2010")}});
    // A key deleted and added again in the same apply: the deletion must go first.
    removeRow(*ds, 2);
    appendRow(*ds,
              {{QStringLiteral("CODIGO"), 2}, {QStringLiteral("DESIGN"), QStringLiteral("Cadeira nova")}});
    ASSERT_EQ(ds->pendingCount(), 5);

    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_FALSE(ds->updatesPending());
    const QStringList expected{QStringLiteral("1|Mesa grande|150.25|2008"),
                               QStringLiteral("2|Cadeira nova|-|-"), QStringLiteral("4|Estante|-|2010")};
    EXPECT_EQ(assetRows(), expected);
    // Sorted because appended rows sit at the end of the data set, not in key order.
    QStringList shown = rowsOf(*ds, kFields);
    shown.sort();
    EXPECT_EQ(shown, expected);

    // The written rows are plain rows again: a second apply writes nothing.
    execOrFail(db(), QStringLiteral("UPDATE IMBTESTE SET DESIGN = 'Outro utilizador' WHERE CODIGO = 4"));
    ASSERT_TRUE(ds->applyUpdates());
    EXPECT_EQ(rows(QStringLiteral("SELECT DESIGN FROM IMBTESTE WHERE CODIGO = 4")),
              QStringList{QStringLiteral("Outro utilizador")});
}

TEST_P(DataSetTest, ApplyWithNothingPendingWritesNothing)
{
    auto ds = openAssets();
    // The edit is cancelled, so nothing is pending; the handler below counts calls and must never
    // be called.
    ASSERT_TRUE(ds->edit());
    ASSERT_TRUE(ds->setValue(QStringLiteral("DESIGN"), QStringLiteral("Não gravada")));
    ds->cancel();
    // Another user changes a row the data set holds: an empty apply must not write it back.
    execOrFail(db(), QStringLiteral("UPDATE IMBTESTE SET DESIGN = 'Outro utilizador' WHERE CODIGO = 1"));
    int asked = 0;
    ds->setUpdateErrorHandler([&](DataSet&, UpdateError&) {
        ++asked;
        return UpdateAction::Abort;
    });
    EXPECT_TRUE(ds->applyUpdates());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT DESIGN FROM IMBTESTE WHERE CODIGO = 1")),
              QStringList{QStringLiteral("Outro utilizador")});

    // A data set never opened applies with nothing to do and succeeds.
    DataSet closed;
    closed.setDatabase(db());
    closed.setSql(kAssets);
    ASSERT_TRUE(closed.setUpdateTable(QStringLiteral("IMBTESTE"), {QStringLiteral("CODIGO")}));
    EXPECT_TRUE(closed.applyUpdates());
}

TEST_P(DataSetTest, PostedEditWithoutChangesIsWrittenAsItStands)
{
    // An edit posted without changes still counts as pending and writes the row as it was read,
    // overwriting the other user's change, so the table returns to kOriginal.
    auto ds = openAssets();
    ASSERT_TRUE(ds->edit());
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(ds->pendingCount(), 1);
    execOrFail(db(), QStringLiteral("UPDATE IMBTESTE SET DESIGN = 'Outro utilizador' WHERE CODIGO = 1"));
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows(), kOriginal);
}

TEST_P(DataSetTest, UpdatesByTheOldKeyAfterAKeyChange)
{
    auto ds = openAssets();
    // The key goes from 1 to 10 and the same cached row is edited again: one pending change,
    // written with WHERE on the old key 1.
    editRow(*ds, 1, {{QStringLiteral("CODIGO"), 10}});
    editRow(*ds, 10, {{QStringLiteral("VALOR"), 99.0}}); // a second edit of the same cached row
    EXPECT_EQ(ds->pendingCount(), 1);
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows(),
              (QStringList{QStringLiteral("2|Cadeira|20|2009"), QStringLiteral("3|Armário|300|2008"),
                           QStringLiteral("10|Mesa|99|2008")}));

    // Changed again and deleted before the apply: deleted by the key the database holds.
    editRow(*ds, 2, {{QStringLiteral("CODIGO"), 20}});
    removeRow(*ds, 20);
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO FROM IMBTESTE ORDER BY CODIGO")),
              (QStringList{QStringLiteral("3"), QStringLiteral("10")}));
}

TEST_P(DataSetTest, ParametersAndValuesWithQuotesAreBoundNotSpliced)
{
    const QString hostile = QStringLiteral("D'Ávila'); DELETE FROM IMBTESTE; --");
    // The hostile text is bound as a value: it matches no row and the table keeps its three rows.
    auto ds = openAssets(QStringLiteral("SELECT * FROM IMBTESTE WHERE DESIGN = :Design ORDER BY CODIGO"));
    ds->setParam(QStringLiteral("Design"), hostile);
    ASSERT_TRUE(succeeded(ds->open()));
    EXPECT_EQ(ds->rowCount(), 0);
    EXPECT_EQ(assetRows().size(), 3);

    // Quotes and comment marks are stored verbatim; reopening with the same parameter finds
    // exactly that row.
    appendRow(*ds, {{QStringLiteral("CODIGO"), 5},
                    {QStringLiteral("DESIGN"), hostile},
                    {QStringLiteral("ANO"), QStringLiteral("';--")}});
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows().size(), 4);
    ASSERT_TRUE(ds->open());
    ASSERT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(ds->value(QStringLiteral("DESIGN")).toString(), hostile);
    EXPECT_EQ(ds->value(QStringLiteral("ANO")).toString(), QStringLiteral("';--"));

    // The old key value of an update and a delete is bound as well.
    editRow(*ds, 5, {{QStringLiteral("VALOR"), 1.5}});
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    removeRow(*ds, 5);
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows(), kOriginal);
}

TEST_P(DataSetTest, WritesOnlyColumnsOfTheTable)
{
    // A calculated column is shown but never written.
    auto ds =
        openAssets(QStringLiteral("SELECT CODIGO, DESIGN, VALOR * 2 AS DOBRO FROM IMBTESTE ORDER BY CODIGO"));
    editRow(*ds, 2,
            {{QStringLiteral("DESIGN"), QStringLiteral("Cadeira nova")}, {QStringLiteral("DOBRO"), 1.0}});
    appendRow(*ds, {{QStringLiteral("CODIGO"), 6},
                    {QStringLiteral("DESIGN"), QStringLiteral("Banco")},
                    {QStringLiteral("DOBRO"), 7.0}});
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows(), (QStringList{kOriginal[0], QStringLiteral("2|Cadeira nova|20|2009"), kOriginal[2],
                                        QStringLiteral("6|Banco|-|-")}));

    // A caller's list restricts what is written.
    auto limited = std::make_unique<DataSet>();
    limited->setDatabase(db());
    limited->setSql(kAssets);
    // The third argument limits the written columns to CODIGO and DESIGN, so the VALOR change is
    // not written.
    ASSERT_TRUE(limited->setUpdateTable(QStringLiteral("IMBTESTE"), {QStringLiteral("CODIGO")},
                                        {QStringLiteral("CODIGO"), QStringLiteral("DESIGN")}));
    ASSERT_TRUE(limited->open());
    editRow(*limited, 1,
            {{QStringLiteral("DESIGN"), QStringLiteral("Mesa 2")}, {QStringLiteral("VALOR"), 1.0}});
    ASSERT_TRUE(succeeded(limited->applyUpdates()));
    EXPECT_EQ(rows(QStringLiteral("SELECT DESIGN, VALOR FROM IMBTESTE WHERE CODIGO = 1")),
              QStringList{QStringLiteral("Mesa 2|100.5")});
}

// A handler that fixes a field and retries: the row is written with the fixed value, in the same
// transaction as the rows around it, and the data set shows what was written.
TEST_P(DataSetTest, RetryAfterTheHandlerFixesTheRow)
{
    // Each case makes the middle insertion fail in its own way and names the field and value that
    // fix it.
    struct Case
    {
        const char* what;
        QVariant codigo, design; // the refused insertion
        QString fixField;
        QVariant fixValue;
        QString expectedRow;
    };
    const Case cases[] = {
        {"not null", 4, QVariant(), QStringLiteral("DESIGN"), QStringLiteral("Corrigida"),
         QStringLiteral("4|Corrigida|-|-")},
        {"duplicate key", 2, QStringLiteral("Repetida"), QStringLiteral("CODIGO"), 5,
         QStringLiteral("5|Repetida|-|-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the database with a fresh one, so the previous case's writes are gone.
        SetUp(); // a fresh database per case
        auto ds = openAssets();
        // A modification before and an insertion after the refused row, so the test shows the
        // retry in the same transaction as both.
        editRow(*ds, 1, {{QStringLiteral("VALOR"), 1.0}});
        appendRow(*ds, {{QStringLiteral("CODIGO"), c.codigo}, {QStringLiteral("DESIGN"), c.design}});
        appendRow(*ds, {{QStringLiteral("CODIGO"), 7}, {QStringLiteral("DESIGN"), QStringLiteral("Depois")}});

        QList<UpdateError> seen;
        ds->setUpdateErrorHandler([&](DataSet& set, UpdateError& e) {
            EXPECT_EQ(&set, ds.get());
            seen.append(e);
            if (seen.size() > 1)
                return UpdateAction::Abort; // the fix must work the first time
            e.field(c.fixField)->setNewValue(c.fixValue);
            return UpdateAction::Retry;
        });
        ASSERT_TRUE(succeeded(ds->applyUpdates()));
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].kind, UpdateKind::Inserted);
        EXPECT_EQ(seen[0].kindText(), QStringLiteral("Inserted"));
        EXPECT_FALSE(seen[0].message.isEmpty());
        // Four fields, as many as the select has, CODIGO first; an insertion has no old values.
        ASSERT_EQ(seen[0].fields.size(), 4);
        EXPECT_EQ(seen[0].fields[0].name, QStringLiteral("CODIGO"));
        EXPECT_EQ(seen[0].fields[0].newValue.toInt(), c.codigo.toInt());
        EXPECT_TRUE(seen[0].fields[0].oldValue.isNull()) << "an insertion has no old values";

        // All three changes are written: row 1 with VALOR 1, the fixed row and row 7.
        EXPECT_EQ(assetRows(), (QStringList{QStringLiteral("1|Mesa|1|2008"), kOriginal[1], kOriginal[2],
                                            c.expectedRow, QStringLiteral("7|Depois|-|-")}));
        EXPECT_FALSE(ds->updatesPending());
        // The written row is found by its DESIGN and the data set shows the fixed values.
        EXPECT_TRUE(ds->locate({{QStringLiteral("DESIGN"), c.expectedRow.section(QLatin1Char('|'), 1, 1)}}));
        EXPECT_EQ(rowsOf(*ds, kFields).at(ds->currentRow()), c.expectedRow);
    }
}

TEST_P(DataSetTest, SkippedChangeStaysCachedAndIsTriedAgain)
{
    auto ds = openAssets();
    // A duplicate of key 2; the handler skips it, and the edit of row 3 is still written.
    appendRow(*ds, {{QStringLiteral("CODIGO"), 2}, {QStringLiteral("DESIGN"), QStringLiteral("Repetida")}});
    editRow(*ds, 3, {{QStringLiteral("DESIGN"), QStringLiteral("Armário alto")}});
    int asked = 0;
    ds->setUpdateErrorHandler([&](DataSet&, UpdateError& e) {
        ++asked;
        EXPECT_EQ(e.kind, UpdateKind::Inserted);
        return UpdateAction::Skip;
    });
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(asked, 1);
    // The skipped insertion stays as the only pending change.
    EXPECT_EQ(ds->pendingCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT DESIGN FROM IMBTESTE WHERE CODIGO = 3")),
              QStringList{QStringLiteral("Armário alto")});

    // Still refused: asked again.
    ASSERT_TRUE(ds->applyUpdates());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ds->pendingCount(), 1);

    // Once the conflict is gone the next apply writes it without asking.
    execOrFail(db(), QStringLiteral("DELETE FROM IMBTESTE WHERE CODIGO = 2"));
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(ds->updatesPending());
    EXPECT_EQ(rows(QStringLiteral("SELECT DESIGN FROM IMBTESTE WHERE CODIGO = 2")),
              QStringList{QStringLiteral("Repetida")});
}

// Abort, or a failure without a handler, rolls back what the apply already wrote and keeps the cache,
// handler edits included, exactly as it was.
TEST_P(DataSetTest, AbortRollsBackAndKeepsTheCache)
{
    // Runs with a handler that retries with key 1, still taken, and then aborts, and with no
    // handler, where the first failure aborts.
    for (const bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler ? "handler aborts" : "no handler");
        SetUp();
        auto ds = openAssets();
        editRow(*ds, 1, {{QStringLiteral("DESIGN"), QStringLiteral("Alterada")}});
        removeRow(*ds, 3);
        appendRow(*ds,
                  {{QStringLiteral("CODIGO"), 2}, {QStringLiteral("DESIGN"), QStringLiteral("Repetida")}});
        // The rows shown before the apply, to compare after the rollback.
        const QStringList shown = rowsOf(*ds, kFields);

        int asked = 0;
        if (withHandler) {
            ds->setUpdateErrorHandler([&](DataSet&, UpdateError& e) {
                if (++asked == 1) {
                    e.field(QStringLiteral("CODIGO"))->setNewValue(1); // still taken: refused again
                    return UpdateAction::Retry;
                }
                return UpdateAction::Abort;
            });
        }
        const Expected<void> applied = ds->applyUpdates();
        EXPECT_FALSE(applied);
        EXPECT_FALSE(applied.error().isEmpty());
        EXPECT_EQ(asked, withHandler ? 2 : 0);
        EXPECT_EQ(assetRows(), kOriginal) << "the deletion and the modification are rolled back";
        // All three changes stay pending and show as before, including the handler's discarded
        // change of the key.
        EXPECT_EQ(ds->pendingCount(), 3);
        EXPECT_EQ(rowsOf(*ds, kFields), shown);

        // The next apply sees the cache as it was before: the refused row still holds CODIGO 2.
        QVariant offered;
        ds->setUpdateErrorHandler([&](DataSet&, UpdateError& e) {
            if (offered.isValid())
                return UpdateAction::Abort; // asked twice: the fix did not reach the statement
            offered = e.field(QStringLiteral("CODIGO"))->newValue;
            e.field(QStringLiteral("CODIGO"))->setNewValue(9);
            return UpdateAction::Retry;
        });
        ASSERT_TRUE(succeeded(ds->applyUpdates()));
        EXPECT_EQ(offered.toInt(), 2);
        EXPECT_EQ(assetRows(), (QStringList{QStringLiteral("1|Alterada|100.5|2008"), kOriginal[1],
                                            QStringLiteral("9|Repetida|-|-")}));
    }
}

// A row another user deleted: the key matches nothing, which is an error for the handler, never a
// silently lost change.
TEST_P(DataSetTest, ChangeToARowGoneFromTheDatabaseGoesToTheHandler)
{
    auto ds = openAssets();
    editRow(*ds, 1, {{QStringLiteral("DESIGN"), QStringLiteral("Alterada")}});
    removeRow(*ds, 2);
    // Both rows are gone from the table, so the update and the deletion each match nothing.
    execOrFail(db(), QStringLiteral("DELETE FROM IMBTESTE WHERE CODIGO IN (1, 2)"));

    QList<UpdateError> seen;
    ds->setUpdateErrorHandler([&](DataSet&, UpdateError& e) {
        seen.append(e);
        return UpdateAction::Skip;
    });
    ASSERT_TRUE(ds->applyUpdates());
    // The deletion is reported before the modification although it was made after it, so deletions
    // are applied first here.
    ASSERT_EQ(seen.size(), 2);
    const UpdateError& deleted = seen[0];
    EXPECT_EQ(deleted.kindText(), QStringLiteral("Deleted"));
    QStringList newTexts, oldTexts;
    for (const UpdateErrorField& f : deleted.fields) {
        newTexts.append(updateValueText(f.newValue));
        oldTexts.append(updateValueText(f.oldValue));
    }
    EXPECT_EQ(oldTexts, (QStringList{QStringLiteral("2"), QStringLiteral("Cadeira"), QStringLiteral("20"),
                                     QStringLiteral("2009")}));
    // A deletion has no new values, so each prints as an empty string.
    EXPECT_EQ(newTexts, (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(seen[1].kindText(), QStringLiteral("Modified"));
    EXPECT_EQ(seen[1].field(QStringLiteral("DESIGN"))->newValue.toString(), QStringLiteral("Alterada"));
    EXPECT_EQ(seen[1].field(QStringLiteral("DESIGN"))->oldValue.toString(), QStringLiteral("Mesa"));
    EXPECT_EQ(ds->pendingCount(), 2);

    // With no handler the same unmatched rows make the apply fail with a message.
    ds->setUpdateErrorHandler({});
    const Expected<void> applied = ds->applyUpdates();
    EXPECT_FALSE(applied);
    EXPECT_FALSE(applied.error().isEmpty());
}

TEST_P(DataSetTest, CancelUpdatesRestoresTheRowsAsRead)
{
    auto ds = openAssets();
    editRow(*ds, 1, {{QStringLiteral("DESIGN"), QStringLiteral("Alterada")}});
    removeRow(*ds, 3);
    removeRow(*ds, 2);
    appendRow(*ds, {{QStringLiteral("CODIGO"), 4}, {QStringLiteral("DESIGN"), QStringLiteral("Nova")}});
    // A row still in edit is dropped too by cancelUpdates, which returns to Browse.
    ASSERT_TRUE(ds->edit());
    ASSERT_TRUE(ds->setValue(QStringLiteral("DESIGN"), QStringLiteral("Em edição")));

    ds->cancelUpdates();
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_FALSE(ds->updatesPending());
    EXPECT_EQ(rowsOf(*ds, kFields), kOriginal);
    // Nothing remains to write, so the table stays as it was read.
    EXPECT_TRUE(ds->applyUpdates());
    EXPECT_EQ(assetRows(), kOriginal);
}

TEST_P(DataSetTest, ReopeningKeepsPendingChangesVisible)
{
    auto ds = openAssets();
    editRow(*ds, 1, {{QStringLiteral("DESIGN"), QStringLiteral("Alterada")}});
    removeRow(*ds, 2);
    appendRow(*ds, {{QStringLiteral("CODIGO"), 4}, {QStringLiteral("DESIGN"), QStringLiteral("Nova")}});
    const QStringList shown = rowsOf(*ds, kFields);

    // Closing empties the rows but keeps the cache; reopening lays the pending changes over the
    // new select.
    ds->close();
    EXPECT_FALSE(ds->isOpen());
    EXPECT_EQ(ds->rowCount(), 0);
    EXPECT_EQ(ds->pendingCount(), 3);
    ASSERT_TRUE(ds->open());
    EXPECT_EQ(rowsOf(*ds, kFields), shown);

    // The cached rows are still the cache's: editing one again does not add a second change.
    editRow(*ds, 4, {{QStringLiteral("VALOR"), 4.0}});
    EXPECT_EQ(ds->pendingCount(), 3);
    ASSERT_TRUE(succeeded(ds->applyUpdates()));
    EXPECT_EQ(assetRows(), (QStringList{QStringLiteral("1|Alterada|100.5|2008"), kOriginal[2],
                                        QStringLiteral("4|Nova|4|-")}));
}

// ----------------------------------------------------------------------------------------------------
// Master and detail

TEST_P(DataSetTest, DetailFollowsTheMastersCurrentRow)
{
    auto master = openAssets();
    DataSet detail;
    detail.setDatabase(db());
    detail.setSql(QStringLiteral("SELECT * FROM IMBTESTEDET WHERE CODIGO = :CODIGO ORDER BY LINHA"));
    ASSERT_TRUE(detail.setUpdateTable(QStringLiteral("IMBTESTEDET"),
                                      {QStringLiteral("CODIGO"), QStringLiteral("LINHA")}));
    // The detail's :CODIGO parameter takes the master's CODIGO at the current row and is
    // reselected on each move.
    detail.setMaster(master.get(), {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    ASSERT_TRUE(succeeded(detail.open()));
    const QStringList lines{QStringLiteral("LINHA"), QStringLiteral("TEXTO")};
    EXPECT_EQ(rowsOf(detail, lines), (QStringList{QStringLiteral("1|a"), QStringLiteral("2|b")}));

    master->next();
    EXPECT_EQ(rowsOf(detail, lines), QStringList{QStringLiteral("1|c")});
    // Asset 3 has no lines: the detail stays open and empty.
    master->next();
    EXPECT_EQ(detail.rowCount(), 0);
    EXPECT_TRUE(detail.isOpen());

    // A line added under asset 3 stays cached while the master moves, and shows again on return.
    appendRow(detail, {{QStringLiteral("CODIGO"), 3},
                       {QStringLiteral("LINHA"), 1},
                       {QStringLiteral("TEXTO"), QStringLiteral("d")}});
    // The line cached under asset 3 is hidden while the master is on asset 1 and shows again on
    // asset 3.
    master->first();
    EXPECT_EQ(rowsOf(detail, lines), (QStringList{QStringLiteral("1|a"), QStringLiteral("2|b")}));
    master->last();
    EXPECT_EQ(rowsOf(detail, lines), QStringList{QStringLiteral("1|d")});
    ASSERT_TRUE(succeeded(detail.applyUpdates()));
    EXPECT_EQ(rows(QStringLiteral("SELECT TEXTO FROM IMBTESTEDET WHERE CODIGO = 3")),
              QStringList{QStringLiteral("d")});

    // The master re-opening re-selects the detail: a line written meanwhile appears.
    execOrFail(db(), QStringLiteral("INSERT INTO IMBTESTEDET VALUES (1, 3, 'e')"));
    ASSERT_TRUE(master->open());
    EXPECT_EQ(master->currentRow(), 0);
    EXPECT_EQ(rowsOf(detail, lines),
              (QStringList{QStringLiteral("1|a"), QStringLiteral("2|b"), QStringLiteral("3|e")}));

    // A posted change of the master's key re-selects with the new value.
    editRow(*master, 1, {{QStringLiteral("CODIGO"), 2}});
    // After the posted key change the detail shows asset 2's line; cancelUpdates then restores the
    // master.
    EXPECT_EQ(rowsOf(detail, lines), QStringList{QStringLiteral("1|c")});
    master->cancelUpdates();

    // An empty or closed master leaves the detail open and empty.
    master->setSql(QStringLiteral("SELECT * FROM IMBTESTE WHERE CODIGO < 0"));
    // An empty master leaves the detail open with no rows; a reopen with rows brings asset 1's
    // three lines back, and closing the master empties the detail.
    ASSERT_TRUE(master->open());
    EXPECT_TRUE(detail.isOpen());
    EXPECT_EQ(detail.rowCount(), 0);
    master->setSql(kAssets);
    ASSERT_TRUE(master->open());
    EXPECT_EQ(detail.rowCount(), 3);
    master->close();
    EXPECT_EQ(detail.rowCount(), 0);
}

TEST_P(DataSetTest, DatesAreWrittenBackAsTheyWereReadInAnyTimeZone)
{
    // Summer time in Lisbon: a date-time read back through the driver and written again must not move, and
    // a row keyed by a date must still be found by it.
    LocalTimeZone lisbon("Europe/Lisbon");
    const SqlDialect& dialect = SqlDialect::of(db());
    // The column type comes from each backend's dialect, so the same test works on each.
    const QString dateType = dialect.columnTypeSql(ColumnDef{QStringLiteral("DATA"), ColumnType::DateTime});
    execOrFail(db(), QStringLiteral("CREATE TABLE IMBTESTEDATA (CODIGO INTEGER NOT NULL, DATA %1 NOT NULL, "
                                    "OUTRA %1, DESIGN VARCHAR(20), PRIMARY KEY (CODIGO, DATA))")
                         .arg(dateType));
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO IMBTESTEDATA VALUES (1, ?, ?, 'a')"));
    q.addBindValue(dialect.dayValue(QDate(2020, 7, 15)));
    q.addBindValue(dialect.dateValue(QDateTime(QDate(2020, 8, 1), QTime(10, 30), Qt::UTC)));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    DataSet ds;
    ds.setDatabase(db());
    ds.setSql(QStringLiteral("SELECT * FROM IMBTESTEDATA WHERE DATA = :DIA"));
    ASSERT_TRUE(ds.setUpdateTable(QStringLiteral("IMBTESTEDATA"),
                                  {QStringLiteral("CODIGO"), QStringLiteral("DATA")}));
    // A date-time parameter finds the row by its date.
    ds.setParam(QStringLiteral("DIA"), QDateTime(QDate(2020, 7, 15), QTime(0, 0)));
    ASSERT_TRUE(succeeded(ds.open()));
    ASSERT_EQ(ds.rowCount(), 1);
    ASSERT_TRUE(ds.edit());
    ASSERT_TRUE(ds.setValue(QStringLiteral("DESIGN"), QStringLiteral("b")));
    ASSERT_TRUE(ds.post());
    // The update's WHERE uses the key as read, including DATA; a date shifted by the time zone
    // would match no row and the apply would fail.
    ASSERT_TRUE(succeeded(ds.applyUpdates()));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CODIGO, CAST(DATA AS VARCHAR(19)), CAST(OUTRA AS VARCHAR(19)), DESIGN "
                            "FROM IMBTESTEDATA")),
        QStringList{QStringLiteral("1|2020-07-15 00:00:00|2020-08-01 10:30:00|b")});
}

// Runs every test of the suite once on each backend testBackends() gives.
INSTANTIATE_TEST_SUITE_P(Backends, DataSetTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

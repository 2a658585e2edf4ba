// The update error dialog bound to the session's data sets: a write the database refuses, and what Repetir,
// Ignorar and Abortar do to the pending changes, on every backend.
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestInstallation.h"
#include "tests/ui/ModalAnswer.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/ui/ErrForm.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The branches table refuses any write to the row whose code BLOQUEIO holds.
void blockWrites(TempDatabase& company)
{
    // BLOQUEIO holds a single code. It starts at 0, a code no branch has, so nothing is refused
    // until block() changes it.
    QSqlDatabase db = company.db();
    execOrFail(db, QStringLiteral("CREATE TABLE BLOQUEIO (N INTEGER)"));
    execOrFail(db, QStringLiteral("INSERT INTO BLOQUEIO VALUES (0)"));
    // SQLite triggers each cover one event, so three are made. A delete tests the OLD row and the
    // others test NEW. For example, "UPDATE" gives BLOQUEIA_UPDATE BEFORE UPDATE … WHEN NEW.CODIGO
    // = (SELECT N FROM BLOQUEIO).
    if (company.backend() == Backend::Sqlite) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString row = QLatin1String(event) == QLatin1String("DELETE") ? QStringLiteral("OLD")
                                                                                : QStringLiteral("NEW");
            execOrFail(db, QStringLiteral("CREATE TRIGGER BLOQUEIA_%1 BEFORE %1 ON IMBSUCURSAL "
                                          "WHEN %2.CODIGO = (SELECT N FROM BLOQUEIO) "
                                          "BEGIN SELECT RAISE(ABORT, 'Sucursal bloqueada'); END")
                               .arg(QLatin1String(event), row));
        }
    } else {
        // The plpgsql function serves all three events. TG_OP picks the row to test, and returning
        // that row lets an allowed write go ahead.
        execOrFail(db,
                   QStringLiteral(
                       "CREATE FUNCTION BLOQUEIA_SUCURSAL() RETURNS trigger AS $$ BEGIN "
                       "IF TG_OP = 'DELETE' THEN "
                       "IF OLD.CODIGO = (SELECT N FROM BLOQUEIO) THEN RAISE EXCEPTION 'Sucursal bloqueada'; "
                       "END IF; RETURN OLD; END IF; "
                       "IF NEW.CODIGO = (SELECT N FROM BLOQUEIO) THEN RAISE EXCEPTION 'Sucursal bloqueada'; "
                       "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        execOrFail(db,
                   QStringLiteral("CREATE TRIGGER BLOQUEIA BEFORE INSERT OR UPDATE OR DELETE ON IMBSUCURSAL "
                                  "FOR EACH ROW EXECUTE FUNCTION BLOQUEIA_SUCURSAL()"));
    }
    // The rows are inserted after the triggers exist, while N is still 0, so all three go in.
    execOrFail(db,
               QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Lisboa'), (2, 'Porto'), "
                              "(3, 'Faro')"));
}

// Reads the table straight from the database, past the data set's cache, as "code|design" ordered
// by code. If the query fails, the list is empty.
QStringList storedBranches(QSqlDatabase db)
{
    QStringList rows;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT CODIGO, DESIGN FROM IMBSUCURSAL ORDER BY CODIGO"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return rows;
}

// What one showing of the dialog held: kind, message, and its lines "field|new|old".
struct Shown
{
    QString kind, message;
    QStringList lines;
};

class UpdateErrorDialogTest : public ::testing::TestWithParam<Backend>
{
public: // the cases' steps take the fixture
    // The triggers are made before the session opens. The error handler gets owner as the parent
    // of its forms.
    void SetUp() override
    {
        blockWrites(*inst.company);
        SessionOpenResult r = SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"),
                                                  &dialogs, makeUpdateErrorHandler(&owner));
        ASSERT_TRUE(r.ok()) << r.failure.toStdString();
        ctx = std::move(r.context);
        ASSERT_TRUE(succeeded(branches().open()));
    }

    DataSet& branches() { return ctx->modules->tabelas.SUCURSAL; }

    // block(0) lifts the refusal, since no branch has code 0.
    void block(int code)
    {
        QSqlQuery q(ctx->accounting()); // inside the apply's transaction when the dialog is up
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE BLOQUEIO SET N = %1").arg(code)));
    }

    // post only puts the change in the data set's cache. Nothing reaches the table until
    // applyUpdates.
    void change(int code, const QString& design)
    {
        ASSERT_TRUE(branches().locate({{QStringLiteral("CODIGO"), code}}));
        ASSERT_TRUE(succeeded(branches().edit()));
        ASSERT_TRUE(succeeded(branches().setValue(QStringLiteral("DESIGN"), design)));
        ASSERT_TRUE(succeeded(branches().post()));
    }

    // Applies the cache, answering each showing of the dialog with act; records what the dialog showed.
    Expected<void> apply(const std::function<void(TUpdateErrorForm&)>& act, QList<Shown>& shown)
    {
        // What the form shows is recorded before act runs, because act may close the form. Each
        // grid line is field name, then new value (column 0), then old value (column 1).
        ModalAnswer<TUpdateErrorForm> answer([&](TUpdateErrorForm& form) {
            Shown s{form.kindText(), form.messageText(), {}};
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Erro de actualização no Servidor"));
            EXPECT_EQ(form.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("New Value"));
            EXPECT_EQ(form.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Old Value"));
            for (int row = 0; row < form.grid()->rowCount(); ++row) {
                s.lines << QStringLiteral("%1|%2|%3")
                               .arg(form.grid()->verticalHeaderItem(row)->text(),
                                    form.grid()->item(row, 0)->text(), form.grid()->item(row, 1)->text());
            }
            shown << s;
            act(form);
        });
        // applyUpdates runs while answer is still in scope, so every form it opens is answered.
        return branches().applyUpdates();
    }

    TestInstallation inst{GetParam()};
    RecordingDialogs dialogs;
    QWidget owner;
    std::unique_ptr<AppContext> ctx;
};

const QStringList kOriginal{QStringLiteral("1|Lisboa"), QStringLiteral("2|Porto"), QStringLiteral("3|Faro")};

TEST_P(UpdateErrorDialogTest, EachAnswerDecidesTheRefusedChange)
{
    // applied is whether applyUpdates succeeded, stored is the table afterwards, and pendingAfter
    // is how many changes are left in the cache.
    struct Case
    {
        const char* what;
        std::function<void(UpdateErrorDialogTest&)> pending; // the changes; row 2's is refused
        std::function<void(UpdateErrorDialogTest&, TUpdateErrorForm&)> answer;
        QString kind;
        QStringList lines;
        bool applied;
        QStringList stored;
        int pendingAfter;
    };
    const auto modify = [](UpdateErrorDialogTest& t) {
        t.change(1, QStringLiteral("Lisboa Sul"));
        t.change(2, QStringLiteral("Porto Norte"));
    };
    // Row 2's code is unchanged, so its line shows 2 on both sides. DESIGN shows the new and old
    // text.
    const QStringList modified{QStringLiteral("CODIGO|2|2"), QStringLiteral("DESIGN|Porto Norte|Porto")};
    // Only row 2 is refused in each case. Repetir writes both changes and leaves 0 pending.
    // Ignorar writes row 1 and keeps row 2 pending (1). Abortar keeps row 1's change and the
    // deletion pending (2) and the table original. Closing a refused insert keeps that insert
    // pending (1).
    const Case cases[] = {
        {"Repetir once the cause is gone writes the row",
         modify,
         [](UpdateErrorDialogTest& t, TUpdateErrorForm& form) {
             t.block(0);
             QTest::mouseClick(form.retryButton(), Qt::LeftButton);
         },
         QStringLiteral("Modified"),
         modified,
         true,
         {QStringLiteral("1|Lisboa Sul"), QStringLiteral("2|Porto Norte"), QStringLiteral("3|Faro")},
         0},
        {"Ignorar writes the others and keeps the refused change",
         modify,
         [](UpdateErrorDialogTest&, TUpdateErrorForm& form) {
             QTest::mouseClick(form.ignoreButton(), Qt::LeftButton);
         },
         QStringLiteral("Modified"),
         modified,
         true,
         {QStringLiteral("1|Lisboa Sul"), QStringLiteral("2|Porto"), QStringLiteral("3|Faro")},
         1},
        {"Abortar rolls every change back and keeps them all",
         [](UpdateErrorDialogTest& t) {
             t.change(1, QStringLiteral("Lisboa Sul"));
             ASSERT_TRUE(t.branches().locate({{QStringLiteral("CODIGO"), 2}}));
             ASSERT_TRUE(succeeded(t.branches().remove()));
         },
         [](UpdateErrorDialogTest&, TUpdateErrorForm& form) {
             QTest::mouseClick(form.abortButton(), Qt::LeftButton);
         },
         QStringLiteral("Deleted"),
         {QStringLiteral("CODIGO||2"), QStringLiteral("DESIGN||Porto")},
         false,
         kOriginal,
         2},
        {"closing the dialog aborts",
         [](UpdateErrorDialogTest& t) {
             ASSERT_TRUE(succeeded(t.branches().append()));
             ASSERT_TRUE(succeeded(t.branches().setValue(QStringLiteral("CODIGO"), 2)));
             ASSERT_TRUE(succeeded(t.branches().setValue(QStringLiteral("DESIGN"), QStringLiteral("Braga"))));
             ASSERT_TRUE(succeeded(t.branches().post()));
         },
         [](UpdateErrorDialogTest&, TUpdateErrorForm& form) { form.close(); },
         QStringLiteral("Inserted"),
         {QStringLiteral("CODIGO|2|"), QStringLiteral("DESIGN|Braga|")},
         false,
         kOriginal,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers from the previous case are discarded before block(2) sets the refusal for this
        // one.
        branches().cancelUpdates();
        block(2);
        c.pending(*this);
        QList<Shown> shown;
        const Expected<void> applied = apply([&](TUpdateErrorForm& form) { c.answer(*this, form); }, shown);
        EXPECT_EQ(bool(applied), c.applied) << applied.error().toStdString();
        // A single refused row means a single showing of the form.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, c.kind);
        EXPECT_TRUE(shown[0].message.contains(QStringLiteral("Sucursal bloqueada")))
            << shown[0].message.toStdString();
        EXPECT_EQ(shown[0].lines, c.lines);
        EXPECT_EQ(storedBranches(ctx->accounting()), c.stored);
        EXPECT_EQ(branches().pendingCount(), c.pendingAfter);
        // Put the table back for the next case.
        block(0);
        execOrFail(ctx->accounting(), QStringLiteral("DELETE FROM IMBSUCURSAL"));
        execOrFail(
            ctx->accounting(),
            QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Lisboa'), (2, 'Porto'), "
                           "(3, 'Faro')"));
        branches().cancelUpdates();
        ASSERT_TRUE(succeeded(branches().open()));
    }
    // The refusal is reported only through the error form, never through the session's message or
    // error dialogs.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_P(UpdateErrorDialogTest, AnIgnoredChangeIsTriedAgainByTheNextApply)
{
    // Three applies in a row: the first two are refused and ignored, and the third runs after the
    // block is lifted.
    block(2);
    change(2, QStringLiteral("Porto Norte"));
    QList<Shown> shown;
    const auto ignore = [](TUpdateErrorForm& form) {
        QTest::mouseClick(form.ignoreButton(), Qt::LeftButton);
    };
    ASSERT_TRUE(succeeded(apply(ignore, shown)));
    ASSERT_TRUE(succeeded(apply(ignore, shown)));
    // The ignored change stayed pending, so the second apply met the same refusal and showed the
    // form again.
    EXPECT_EQ(shown.size(), 2) << "the second apply asked again";
    EXPECT_EQ(branches().pendingCount(), 1);

    block(0);
    ASSERT_TRUE(succeeded(apply(ignore, shown)));
    // The count stays at 2: the third apply wrote the change without showing the form.
    EXPECT_EQ(shown.size(), 2) << "no longer refused: written without asking";
    EXPECT_FALSE(branches().updatesPending());
    EXPECT_EQ(
        storedBranches(ctx->accounting()),
        (QStringList{QStringLiteral("1|Lisboa"), QStringLiteral("2|Porto Norte"), QStringLiteral("3|Faro")}));
}

// A line whose new value was edited goes back to the data set on Repetir; the others keep theirs.
TEST_P(UpdateErrorDialogTest, RepetirWritesAnEditedLinesText)
{
    block(2);
    change(2, QStringLiteral("Porto Norte"));
    QList<Shown> shown;
    ASSERT_TRUE(succeeded(apply(
        [this](TUpdateErrorForm& form) {
            block(0);
            // Grid row 1 is DESIGN, after CODIGO, and column 0 holds its new value. The edited
            // text is what Repetir writes.
            form.grid()->item(1, 0)->setText(QStringLiteral("Porto Sul"));
            QTest::mouseClick(form.retryButton(), Qt::LeftButton);
        },
        shown)));
    EXPECT_EQ(
        storedBranches(ctx->accounting()),
        (QStringList{QStringLiteral("1|Lisboa"), QStringLiteral("2|Porto Sul"), QStringLiteral("3|Faro")}));
    // The edited text also reaches the data set's own row, not only the table.
    ASSERT_TRUE(branches().locate({{QStringLiteral("CODIGO"), 2}}));
    EXPECT_EQ(branches().value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Porto Sul"));
}

// Each case runs once per backend that testBackends() returns, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, UpdateErrorDialogTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

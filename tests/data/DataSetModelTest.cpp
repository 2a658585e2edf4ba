// Tests of the grid model over a DataSet: columns by name, display hooks, edits and following the data set.
#include "platform/data/DataSetModel.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Collects Qt warnings (the model tester reports through them) for the life of the object.
class WarningCollector
{
public:
    // The Qt handler is a plain function with no user data, so the current list is reached through
    // the static s_messages; the previous handler is kept to be restored.
    WarningCollector()
    {
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(&WarningCollector::handle);
    }
    // Restores the previous handler and clears the pointer, so no later message is appended to a
    // destroyed list. Only one collector can be active at a time, since a second would repoint
    // s_messages.
    ~WarningCollector()
    {
        qInstallMessageHandler(m_previous);
        s_messages = nullptr;
    }
    QStringList messages() const { return m_messages; }

private:
    // Only warnings and critical messages are kept; debug and info messages are dropped.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if ((type == QtWarningMsg || type == QtCriticalMsg) && s_messages)
            s_messages->append(message);
    }
    static inline QStringList* s_messages = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

// Three rows with VALOR NULL in the second, for the empty display case, writable by CODIGO.
class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        execOrFail(m_temp.db(), QStringLiteral("CREATE TABLE IMBTESTE (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                               "DESIGN VARCHAR(50) NOT NULL, VALOR DOUBLE PRECISION)"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (1, 'Mesa', 100.5)"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (2, 'Cadeira', NULL)"));
        execOrFail(m_temp.db(), QStringLiteral("INSERT INTO IMBTESTE VALUES (3, 'Armário', 300)"));
        ds.setDatabase(m_temp.db());
        ds.setSql(QStringLiteral("SELECT * FROM IMBTESTE ORDER BY CODIGO"));
        // Without an update table the data set is read-only and the model refuses edits, as the
        // read-only view in the edit test shows.
        ASSERT_TRUE(ds.setUpdateTable(QStringLiteral("IMBTESTE"), {QStringLiteral("CODIGO")}));
    }

    // Display hook: NULL shows as an empty string, anything else in Portuguese format with two
    // decimals, so 100.5 becomes "100,50 €" and 300 becomes "300,00 €".
    static QString euros(const QVariant& v)
    {
        return v.isNull() ? QString()
                          : QLocale(QLocale::Portuguese, QLocale::Portugal).toString(v.toDouble(), 'f', 2) +
                                QStringLiteral(" €");
    }

    // CODIGO is not editable (third member false); DESIGN and VALOR are, and VALOR is shown
    // through euros.
    void assetColumns(DataSetModel& model)
    {
        model.setColumns(
            {{QStringLiteral("CODIGO"), QStringLiteral("Código do Bem"), false, {}},
             {QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem"), true, {}},
             {QStringLiteral("VALOR"), QStringLiteral("Valor"), true, &DataSetModelTest::euros}});
    }

    QString cell(const DataSetModel& model, int row, int column, int role = Qt::DisplayRole)
    {
        return model.data(model.index(row, column), role).toString();
    }

    // Always SQLite, unlike DataSetTest which runs on each backend.
    TempDatabase m_temp{Backend::Sqlite, QStringLiteral("model")};
    DataSet ds;
};

TEST_F(DataSetModelTest, StaysConsistentUnderTheModelTesterThroughADataSetsLife)
{
    // Declared first, so it is destroyed last, after the tester and the model, and catches every
    // warning they raise.
    WarningCollector warnings;
    DataSetModel model(&ds);
    assetColumns(model);
    // Warning mode makes the tester report through qWarning instead of aborting, so all its
    // findings are checked together at the end.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    ASSERT_TRUE(ds.open());
    EXPECT_EQ(model.rowCount(), 3);
    ds.next();
    // The data set's current row is 1 after next, while this edit is on row 0.
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Mesa redonda")));
    ASSERT_TRUE(ds.insert());
    ASSERT_TRUE(ds.setValue(QStringLiteral("CODIGO"), 4));
    ASSERT_TRUE(ds.setValue(QStringLiteral("DESIGN"), QStringLiteral("Nova")));
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.append());
    ds.cancel();
    ds.last();
    // The last row is the one just posted with CODIGO 4, so removing it brings the count back to
    // 3.
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_TRUE(ds.insert());
    ASSERT_TRUE(ds.remove());

    // An apply whose handler fixes a refused row changes that row in place.
    ASSERT_TRUE(ds.append());
    // CODIGO 2 already exists, so the apply refuses this row; the handler changes the code to 7 on
    // the first call and aborts on any second one.
    ASSERT_TRUE(ds.setValue(QStringLiteral("CODIGO"), 2));
    ASSERT_TRUE(ds.setValue(QStringLiteral("DESIGN"), QStringLiteral("Repetida")));
    int asked = 0;
    ds.setUpdateErrorHandler([&asked](DataSet&, UpdateError& e) {
        if (++asked > 1)
            return UpdateAction::Abort;
        e.field(QStringLiteral("CODIGO"))->setNewValue(7);
        return UpdateAction::Retry;
    });
    ASSERT_TRUE(succeeded(ds.applyUpdates()));
    // The model shows the value the handler wrote, 7, in the row that was refused.
    EXPECT_EQ(cell(model, model.rowCount() - 1, 0), QStringLiteral("7"));

    ASSERT_TRUE(model.setData(model.index(0, 2), 5.0));
    // The cancelled edit of row 0 and the reopen leave the model over a select without VALOR while
    // its three chosen columns stay.
    ds.cancelUpdates();
    ASSERT_TRUE(ds.open());
    ds.setSql(QStringLiteral("SELECT CODIGO, DESIGN FROM IMBTESTE WHERE CODIGO > 1 ORDER BY CODIGO"));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, 2), QString()) << "a field the select no longer has shows nothing";
    ds.close();
    // A closed data set shows no rows.
    EXPECT_EQ(model.rowCount(), 0);

    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DataSetModelTest, ShowsChosenFieldsWithTitlesAndDisplayHooks)
{
    DataSetModel model(&ds);
    assetColumns(model);
    // A column for a field the data set lacks still counts in columnCount and gives invalid data.
    model.addColumn(QStringLiteral("NAO_EXISTE"), QStringLiteral("Coluna a mais"));
    ASSERT_TRUE(ds.open());

    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código do Bem"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    // Field lookup ignores case; an unknown field gives -1.
    EXPECT_EQ(model.columnOf(QStringLiteral("design")), 1);
    EXPECT_EQ(model.columnOf(QStringLiteral("ANO")), -1);

    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Mesa"));
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("100,50 €"));
    EXPECT_EQ(cell(model, 2, 2), QStringLiteral("300,00 €"));
    EXPECT_EQ(cell(model, 1, 2), QString());
    // EditRole gives the raw double; the display hook is used only for DisplayRole.
    EXPECT_DOUBLE_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 100.5);
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    // The integer code column is right-aligned; the text column gives no alignment at all.
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::TextAlignmentRole).isValid());

    // Without chosen columns every field shows, titled by its name, and follows a rewritten select.
    DataSetModel all(&ds);
    EXPECT_EQ(all.columnCount(), 3);
    EXPECT_EQ(all.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESIGN"));
    ds.setSql(QStringLiteral("SELECT CODIGO, DESIGN FROM IMBTESTE"));
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(all.columnCount(), 2);
}

TEST_F(DataSetModelTest, EditsEditableColumnsThroughTheDataSet)
{
    DataSetModel model(&ds);
    assetColumns(model);
    ASSERT_TRUE(ds.open());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // CODIGO was declared not editable, so the flag is absent and setData is refused.
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 0), 9));
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);

    // Editing row 1 through the model moves the data set there and posts at once into the cache:
    // back in Browse with one pending change.
    ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Cadeira alta")));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(ds.pendingCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("DESIGN")).toString(), QStringLiteral("Cadeira alta"));
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Cadeira alta"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 1);

    // A row the form is editing stays in edit; the grid shows the edit buffer.
    ds.first();
    // When the data set is already in Edit, setData keeps it there and the grid shows the edit
    // buffer; cancel restores "100,50 €", and the earlier pending change remains.
    ASSERT_TRUE(ds.edit());
    changed.clear();
    ASSERT_TRUE(model.setData(model.index(0, 2), 7.5));
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("7,50 €"));
    EXPECT_EQ(changed.size(), 1);
    ds.cancel();
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("100,50 €"));
    EXPECT_EQ(ds.pendingCount(), 1);

    ASSERT_TRUE(succeeded(ds.applyUpdates()));
    // No update table: even a column declared editable in setColumns is not editable here.
    DataSet readOnly;
    readOnly.setDatabase(m_temp.db());
    readOnly.setSql(QStringLiteral("SELECT * FROM IMBTESTE ORDER BY CODIGO"));
    ASSERT_TRUE(readOnly.open());
    DataSetModel view(&readOnly);
    view.setColumns({{QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem"), true, {}}});
    EXPECT_EQ(cell(view, 1, 0), QStringLiteral("Cadeira alta"));
    EXPECT_FALSE(view.flags(view.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(view.setData(view.index(1, 0), QStringLiteral("x")));
}

TEST_F(DataSetModelTest, FollowsRowInsertsRemovalsAndResets)
{
    DataSetModel model(&ds);
    assetColumns(model);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    ASSERT_TRUE(ds.open());
    // Opening resets the model once.
    EXPECT_EQ(reset.size(), 1);
    ds.moveTo(1);
    // Inserting before row 1 signals rowsInserted with first row 1, and cancel signals its removal
    // at the same row.
    ASSERT_TRUE(ds.insert());
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0].at(1).toInt(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    ds.cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].at(1).toInt(), 1);
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Cadeira"));

    // Removing row 1 (Cadeira) brings Armário up to row 1; cancelUpdates then resets the model and
    // brings Cadeira back.
    ASSERT_TRUE(ds.remove());
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Armário"));
    ds.cancelUpdates();
    EXPECT_EQ(reset.size(), 2);
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Cadeira"));

    // Each open and each close resets the model; after close it has no rows.
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(reset.size(), 3);
    ds.close();
    EXPECT_EQ(reset.size(), 4);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace

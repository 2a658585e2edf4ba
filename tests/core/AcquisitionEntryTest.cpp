// Tests of the movements page's steps without widgets: field checks, the row written, saving with the
// asset's recalculation, deleting, cancelling and a refused write.
#include "SrcRirivoderov/assets/AcquisitionEntry.h"
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/SchemaSteps.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TestDb.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Names the movements table, which is both where the rows are read from and the data set's update
// table.
const QString Movements = QStringLiteral("IMBIMOBAQUIS");

// Runs once per backend on a fresh temporary company database. It holds movement types for two
// years and two assets. A DataSet over one asset's movements is handed to the AcquisitionEntry
// under test.
class AcquisitionEntryTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // Numbers typed with a decimal comma, as on a Portuguese workstation.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
        // Each test gets its own temporary database, so rows written by one test never reach
        // another.
        m_temp = std::make_unique<TempDatabase>(GetParam(), QStringLiteral("aquis"));
        ASSERT_TRUE(succeeded(SchemaSteps::createCompany(db())));
        exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, DIFPERC, ANOARRANQUE) VALUES (1, 0, '2000')"));
        // Movement types: 7 in both years (renamed in 2008), 9 only in 2007.
        for (const auto& [nro, nome, diario, ano] :
             {std::tuple{7, "Compras", "COM", "2008"}, std::tuple{7, "Compras antigas", "CMA", "2007"},
              std::tuple{9, "Abates", "ABT", "2007"}}) {
            // The same type number 7 is stored for two years with different names and journals.
            // Lookups must choose the working year's row.
            exec(QStringLiteral("INSERT INTO CNTPARDES (NRO, NOME, DIARIO, ANO) VALUES (?, ?, ?, ?)"),
                 {nro, QString::fromUtf8(nome), QString::fromUtf8(diario), QString::fromUtf8(ano)});
        }
        // A second asset lets tests check that saving one asset leaves the other's value
        // untouched.
        addAsset(1);
        addAsset(2);

        movements.setDatabase(db());
        // The rows are ordered by date and then document number. Tests rely on this order when
        // they check which row is current after a save.
        movements.setSql(
            QStringLiteral("Select * From IMBIMOBAQUIS Where CODIGO = :CODIGO Order By DATA, DOCNRO"));
        // These five columns identify a row when updates are written, and they are what a change
        // leaves as it was.
        ASSERT_TRUE(succeeded(movements.setUpdateTable(
            Movements, {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("CODDES"),
                        QStringLiteral("DIARIO"), QStringLiteral("DOCNRO")})));
        // Each update error is recorded and the update is aborted. A refused write then stops at
        // that row, and the test can read updateErrors.
        movements.setUpdateErrorHandler([this](DataSet&, UpdateError& e) {
            updateErrors << e.message;
            return UpdateAction::Abort;
        });
        AcquisitionEntrySetup setup;
        setup.movements = &movements;
        setup.company = db();
        // Dates after this day are refused. Only types stored for the working year 2008 are found.
        setup.workingDate = QDate(2008, 3, 15);
        setup.workingYear = QStringLiteral("2008");
        setup.dialogs = &dialogs;
        // Counts calls made after the asset's values are recalculated. A save that writes nothing
        // must leave it unchanged.
        setup.masterChanged = [this] { ++masterChanges; };
        entry = std::make_unique<AcquisitionEntry>(setup);
    }

    // Restores the locale held in m_locale. That copy was taken when the fixture was built, before
    // SetUp switched to Portuguese, so later tests are not affected.
    void TearDown() override { QLocale::setDefault(m_locale); }

    QSqlDatabase db() const { return m_temp->db(); }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        // Without values, the statement runs as plain SQL and no binding is done.
        if (values.isEmpty()) { // statements a server will not prepare (functions, triggers) run as they are
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return;
        }
        // The values are bound by position in the order of the ? placeholders.
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The start date goes through the dialect's dayValue, so each backend gets the date in its own
    // stored form. VALAQUI starts at 0.
    void addAsset(int codigo)
    {
        exec(
            QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, INIUTIL, TAXAACTUAL, "
                           "TOTREINT, ALIENADO, VALAQUI) VALUES (?, ?, 'C', 'N', ?, 10, 'N', 'N', 0)"),
            {codigo, QStringLiteral("Bem %1").arg(codigo), SqlDialect::of(db()).dayValue(QDate(2007, 1, 1))});
    }

    // Adds a type 7 movement with both VAT amounts at zero. Its net amount is the only figure that
    // reaches the acquisition value.
    void addMovement(int codigo, const QDate& date, int doc, double net,
                     const QString& diario = QStringLiteral(""))
    {
        exec(QStringLiteral("INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, CODDESCRI, "
                            "VALLIQUIDO, VALIVADED, VALIVANDED) VALUES (?, ?, 7, ?, ?, 'Compras', ?, 0, 0)"),
             {codigo, SqlDialect::of(db()).dayValue(date), diario, doc, net});
    }

    // One value of a row of a statement.
    QVariant value(const QString& sql)
    {
        QSqlQuery q(db());
        // Fails the test when the statement fails or returns no row, and returns an empty QVariant
        // so callers can go on.
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

    double valAqui(int codigo)
    {
        return value(QStringLiteral("SELECT VALAQUI FROM IMBIMOBMAS WHERE CODIGO = %1").arg(codigo))
            .toDouble();
    }

    // The asset's movements as stored: "date|doc|type|journal|description|net|vat|non-deductible vat".
    QStringList stored(int codigo)
    {
        QStringList rows;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT DATA, DOCNRO, CODDES, DIARIO, CODDESCRI, VALLIQUIDO, "
                                          "VALIVADED, VALIVANDED FROM IMBIMOBAQUIS WHERE CODIGO = %1 "
                                          "ORDER BY DATA, DOCNRO")
                               .arg(codigo)));
        while (q.next()) {
            // The date goes through the dialect and then to ISO text, so both backends print the
            // same string. NULL values are shown as the word NULL so they differ from empty text.
            QStringList v{SqlDialect::of(db()).toDateTime(q.value(0)).date().toString(Qt::ISODate)};
            for (int i = 1; i < 8; ++i)
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            rows << v.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Types a new movement through its fields, as the page does on leaving each of them; stops at the first
    // field refused.
    bool typeMovement(const MovementFields& f)
    {
        // Leaves the fields in the page's order: date, document, type, net. The first refusal
        // stops the sequence before write is reached.
        if (!entry->startInsert())
            return false;
        if (!entry->leaveDate(f.date) || !entry->leaveDocument(f.document) || !entry->leaveType(f.type) ||
            !entry->leaveNet(f.net))
            return false;
        // write returns no value when the row is accepted; otherwise it names the field that was
        // refused.
        return !entry->write(f).has_value();
    }

    // The VAT fields and journal default to empty text, which the page stores as zero and as
    // empty.
    static MovementFields fields(const char* date, const char* doc, const char* type, const char* net,
                                 const char* vat = "", const char* nonDeductible = "",
                                 const char* journal = "")
    {
        MovementFields f;
        f.date = QString::fromUtf8(date);
        f.document = QString::fromUtf8(doc);
        f.type = QString::fromUtf8(type);
        f.journal = QString::fromUtf8(journal);
        f.net = QString::fromUtf8(net);
        f.vatDeductible = QString::fromUtf8(vat);
        f.vatNonDeductible = QString::fromUtf8(nonDeductible);
        return f;
    }

    // A copy of the default locale taken at construction, used by TearDown.
    const QLocale m_locale;
    std::unique_ptr<TempDatabase> m_temp;
    DataSet movements;
    RecordingDialogs dialogs;
    QStringList updateErrors;
    // Incremented by the masterChanged callback given to the entry.
    int masterChanges = 0;
    std::unique_ptr<AcquisitionEntry> entry;
};

// Each field's check is run on its own and records any message, beep or conversion error. A
// message always comes with exactly one beep; a conversion error comes with none.
TEST_P(AcquisitionEntryTest, EachFieldIsCheckedWhenLeft)
{
    enum Field
    {
        Date,
        Doc,
        Type,
        Net
    };
    struct Case
    {
        Field field;
        const char* text;
        const char* message; // information box, after a beep
        const char* error;   // the conversion error
    };
    // "16/03/2008" is one day after the working date and is refused, while 15/03 passes.
    // "31/02/2008" is not a real date, so it gives a conversion error and no message. Type "0" and
    // empty mean no type. "9" exists only in 2007. A zero net amount is refused; a negative one
    // passes.
    const Case cases[] = {
        {Date, "//", "Data Inválida", nullptr},
        {Date, "  /  /    ", "Data Inválida", nullptr},
        {Date, "16/03/2008", "Data superior à data do Menu ...", nullptr},
        {Date, "15/03/2008", nullptr, nullptr}, // the working date itself
        {Date, "01/01/1990", nullptr, nullptr},
        {Date, "31/02/2008", nullptr, "'31/02/2008' não é uma data válida"},
        {Date, "15/03/", nullptr, "'15/03/' não é uma data válida"},
        {Doc, "", "Nº de Documento Inválida", nullptr},
        {Doc, "0", "Nº de Documento Inválido ...", nullptr},
        {Doc, "12a", nullptr, "'12a' não é um número inteiro válido"},
        {Doc, "4711", nullptr, nullptr},
        {Type, "", nullptr, nullptr},
        {Type, "0", nullptr, nullptr},
        {Type, "7", nullptr, nullptr},
        {Type, "9", "Tipo de Movimento Inexistente", nullptr}, // a type of 2007 only
        {Type, "00", "Tipo de Movimento Inexistente", nullptr},
        {Net, "", "Valor Inválido ...", nullptr},
        {Net, "0", "Valor Inválido ...", nullptr},
        {Net, "0,00", "Valor Inválido ...", nullptr},
        {Net, "-250,00", nullptr, nullptr},
    };
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    // One insert is shared by every case; each leave call is checked on its own.
    ASSERT_TRUE(entry->startInsert());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The recorder is reset for each case, so the counts below belong to that case alone.
        dialogs = RecordingDialogs();
        const QString text = QString::fromUtf8(c.text);
        bool accepted = false;
        switch (c.field) {
        case Date:
            accepted = entry->leaveDate(text);
            break;
        case Doc:
            accepted = entry->leaveDocument(text);
            break;
        case Type:
            accepted = entry->leaveType(text);
            break;
        case Net:
            accepted = entry->leaveNet(text);
            break;
        }
        // A field is accepted exactly when it produced neither a message nor a conversion error.
        EXPECT_EQ(accepted, !c.message && !c.error);
        EXPECT_EQ(dialogs.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(dialogs.beeps, c.message ? 1 : 0);
        EXPECT_EQ(dialogs.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
    }
    // The working year's type is found with its name and journal.
    std::optional<MovementType> found;
    // The optional out-parameter receives the type found. Its name and journal come from the 2008
    // row, not from 2007's "Compras antigas" and "CMA".
    ASSERT_TRUE(entry->leaveType(QStringLiteral("7"), &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->nome, QStringLiteral("Compras"));
    EXPECT_EQ(found->diario, QStringLiteral("COM"));
}

TEST_P(AcquisitionEntryTest, ASavedMovementSetsTheAcquisitionValueAndTheTotals)
{
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList(); // the page's first entry saves nothing
    EXPECT_EQ(masterChanges, 0);
    ASSERT_TRUE(typeMovement(fields("10/02/2008", "31", "7", "1000,00", "190,00", "50,00", "FAC")));
    EXPECT_TRUE(stored(1).isEmpty()); // written into the cache only
    // Entering the list again writes the cached row and recalculates the asset.
    entry->enterList();
    EXPECT_EQ(stored(1), QStringList{"2008-02-10|31|7|FAC|Compras|1000|190|50"});
    // The acquisition value is 1000 net plus 50 of VAT that cannot be deducted. The 190 of
    // deductible VAT is left out.
    EXPECT_DOUBLE_EQ(valAqui(1), 1050);
    EXPECT_EQ(SqlDialect::of(db())
                  .toDateTime(value(QStringLiteral("SELECT DATAULTAQUI FROM IMBIMOBMAS WHERE CODIGO = 1")))
                  .date(),
              QDate(2008, 2, 10));
    // The totals are read back through the recalculation class for the working year, as sums over
    // asset 1's stored movements.
    const Expected<AcquisitionTotals> totals = AssetRecalculation(db(), QStringLiteral("2008"), 0).totals(1);
    ASSERT_TRUE(totals);
    EXPECT_DOUBLE_EQ(totals->sumLiquido, 1000);
    EXPECT_DOUBLE_EQ(totals->sumIvaDed, 190);
    EXPECT_DOUBLE_EQ(totals->sumIvaNDed, 50);
    EXPECT_EQ(masterChanges, 1);
    EXPECT_DOUBLE_EQ(valAqui(2), 0); // the other asset is left alone
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // After the save the entry is no longer in insert mode.
    EXPECT_FALSE(entry->inserting());
}

TEST_P(AcquisitionEntryTest, ANegativeNetAmountLowersTheAcquisitionValueAndTheListStaysOnIt)
{
    addMovement(1, QDate(2007, 5, 1), 1, 1000);
    addMovement(1, QDate(2008, 3, 1), 3, 50);
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    // Type "0" means no type. The net is typed as "-200", with no decimal comma.
    ASSERT_TRUE(typeMovement(fields("01/02/2008", "2", "0", "-200")));
    entry->enterList();
    // The stored 1000 and 50 plus the new −200 give 850.
    EXPECT_DOUBLE_EQ(valAqui(1), 850);
    // The list is on the movement just saved, between the two others by date.
    EXPECT_EQ(movements.rowCount(), 3);
    // By date the rows are 2007-05-01, 2008-02-01 and 2008-03-01, so the new row is index 1.
    EXPECT_EQ(movements.currentRow(), 1);
    EXPECT_EQ(movements.value(QStringLiteral("DOCNRO")).toInt(), 2);
    EXPECT_DOUBLE_EQ(movements.value(QStringLiteral("VALLIQUIDO")).toDouble(), -200);
}

TEST_P(AcquisitionEntryTest, TheTypeGivesTheDescriptionAndEmptyVatIsZero)
{
    struct Case
    {
        const char* type;
        int doc;
        const char* stored;
    };
    // No type (0 or empty) is stored as 0 with no description; a type of the working year gives its
    // name of that year.
    const Case cases[] = {{"0", 1, "2008-01-05|1|0|||12.5|0|0"},
                          {"", 2, "2008-01-05|2|0|||12.5|0|0"},
                          {"7", 3, "2008-01-05|3|7|COM|Compras|12.5|0|0"}};
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QByteArray doc = QByteArray::number(c.doc);
        // The journal "COM" is passed only with type 7. For no type, both the journal and the
        // description are stored empty.
        ASSERT_TRUE(typeMovement(fields("05/01/2008", doc.constData(), c.type, "12,5", "", "",
                                        QByteArray(c.type) == "7" ? "COM" : "")));
        entry->enterList();
        // contains is used because the earlier cases' rows stay stored beside the new one.
        EXPECT_TRUE(stored(1).contains(QString::fromUtf8(c.stored)))
            << stored(1).join(QLatin1Char(' ')).toStdString();
    }
    // Document numbers 1, 2 and 3 keep the three rows' keys apart, so each save adds a row.
    EXPECT_EQ(stored(1).size(), 3);
}

TEST_P(AcquisitionEntryTest, ChangingAMovementKeepsItsKey)
{
    addMovement(1, QDate(2007, 5, 1), 8, 1000, QStringLiteral("ABC"));
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    // shown() formats the current row for the page. The date is dd/MM/yyyy, and the net uses the
    // Portuguese locale, with a decimal comma and two places.
    const MovementFields shown = entry->shown();
    EXPECT_EQ(shown.date, QStringLiteral("01/05/2007"));
    EXPECT_EQ(shown.document, QStringLiteral("8"));
    EXPECT_EQ(shown.type, QStringLiteral("7"));
    EXPECT_EQ(shown.typeName, QStringLiteral("Compras"));
    EXPECT_EQ(shown.journal, QStringLiteral("ABC"));
    EXPECT_EQ(shown.net, QStringLiteral("1000,00"));
    ASSERT_TRUE(entry->startChange());
    // Whatever the key fields hold, only the amounts (and the description) are written.
    ASSERT_FALSE(entry->write(fields("01/01/2008", "99", "0", "1500", "", "20", "XYZ")).has_value());
    entry->enterList();
    EXPECT_EQ(stored(1), QStringList{"2007-05-01|8|7|ABC|Compras|1500|0|20"});
    // 1500 net plus 20 of VAT that cannot be deducted gives 1520.
    EXPECT_DOUBLE_EQ(valAqui(1), 1520);
    EXPECT_FALSE(entry->changing());
}

// Deletion asks for confirmation, and a No keeps the row. After a Yes, the acquisition value is
// cleared and each history year matches what the depreciation engine computes for the asset
// without movements.
TEST_P(AcquisitionEntryTest, DeletingTheOnlyMovementClearsTheValueAndRecomputesTheHistory)
{
    // A single movement of 1000, dated in 2007.
    addMovement(1, QDate(2007, 1, 10), 1, 1000);
    // The year before the working year keeps what it holds; the working year's row is recomputed.
    exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, "
                        "EXERC_NEWTAXA, VALORACTUAL, EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ) "
                        "VALUES (1, '2007', 1, 0, 10, 0, 0, 1000, 100, 100, 900)"));
    // The 2008 history row starts with no values; the recalculation below fills it in.
    exec(QStringLiteral("INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, "
                        "EXERC_NEWTAXA) VALUES (1, '2008', 2, 0, 10, 0, 0)"));
    // This recalculation puts the 1000 of acquisition into 2008's VALORACTUAL before the deletion.
    ASSERT_TRUE(succeeded(AssetRecalculation(db(), QStringLiteral("2008"), 0).run(1, true)));
    const QString yearValues = QStringLiteral(
        "SELECT VALORACTUAL, EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ FROM IMBIMOBREINT WHERE CODIGO = 1 AND "
        "ANO = '%1'");
    EXPECT_DOUBLE_EQ(value(yearValues.arg(QStringLiteral("2008"))).toDouble(), 1000);

    // What the engine makes of the asset without its movement.
    AssetState expected;
    {
        // The expected figures are built here by the engine itself, from the asset as stored,
        // before the entry is opened.
        AssetGateway gateway(db());
        const Expected<std::optional<AssetState>> read = gateway.loadOne(1);
        ASSERT_TRUE(read && *read);
        expected = **read;
    }
    expected.movements.clear();
    DepreciationEngine engine(0);
    // The acquisition result must be applied to the state before calculaReint reads it for 2008.
    DepreciationEngine::updateImobAqui(expected, engine.calculaAqui(expected));
    engine.calculaReint(expected, false, QStringLiteral("2008"));

    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    // The recorder answers No to the next confirmation.
    dialogs.answer = false;
    EXPECT_FALSE(entry->remove()); // No keeps the movement
    EXPECT_EQ(stored(1).size(), 1);
    EXPECT_EQ(masterChanges, 0);
    dialogs.answer = true;
    EXPECT_TRUE(entry->remove());
    // One confirmation is asked for each remove call, the refused one included.
    EXPECT_EQ(dialogs.confirmations, (QStringList{QStringLiteral("Eliminação !!! Confirma ?"),
                                                  QStringLiteral("Eliminação !!! Confirma ?")}));
    EXPECT_TRUE(stored(1).isEmpty());
    EXPECT_DOUBLE_EQ(valAqui(1), 0);
    EXPECT_EQ(masterChanges, 1);

    ASSERT_EQ(expected.rows.size(), 2u);
    for (const HistoryRow& row : expected.rows) {
        SCOPED_TRACE(row.ano.toStdString());
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(yearValues.arg(row.ano)) && q.next());
        // A value the engine left empty is compared as zero.
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), row.valorActual.value_or(0));
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), row.exercValor.value_or(0));
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), row.acumValor.value_or(0));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), row.acumValLiq.value_or(0));
    }
    // The working year's row no longer depreciates anything; the earlier year kept its stored figures.
    EXPECT_DOUBLE_EQ(value(yearValues.arg(QStringLiteral("2008"))).toDouble(), 0);
    EXPECT_DOUBLE_EQ(value(yearValues.arg(QStringLiteral("2007"))).toDouble(), 1000);
}

TEST_P(AcquisitionEntryTest, CancellingOrEnteringThePageSavesNothing)
{
    ASSERT_TRUE(succeeded(entry->open(1)));
    // Right after open, before the list is entered, the entry reports that it is cancelling.
    EXPECT_TRUE(entry->cancelling());
    entry->enterList();
    EXPECT_FALSE(entry->cancelling());

    // Cancelled after its key was entered: dropped.
    ASSERT_TRUE(entry->startInsert());
    ASSERT_TRUE(entry->leaveDate(QStringLiteral("01/03/2008")));
    ASSERT_TRUE(entry->leaveDocument(QStringLiteral("5")));
    ASSERT_TRUE(entry->leaveType(QStringLiteral("7")));
    entry->cancel();
    EXPECT_TRUE(entry->cancelling());
    EXPECT_FALSE(entry->inserting());
    entry->enterList();
    // The dropped row is not even held in the data set's cache.
    EXPECT_EQ(movements.rowCount(), 0);

    // Left for the list before it was written: dropped too, never stored without its amounts.
    ASSERT_TRUE(entry->startInsert());
    ASSERT_TRUE(entry->leaveDate(QStringLiteral("01/03/2008")));
    ASSERT_TRUE(entry->leaveDocument(QStringLiteral("5")));
    ASSERT_TRUE(entry->leaveType(QStringLiteral("7")));
    entry->enterList();
    EXPECT_EQ(movements.rowCount(), 0);

    // Cancelar while the list already had the focus: the next row is still saved.
    entry->cancel();
    ASSERT_TRUE(typeMovement(fields("01/03/2008", "6", "7", "10")));
    entry->enterList();
    EXPECT_EQ(stored(1).size(), 1);
    // Only the row typed after the cancel was saved, with one recalculation.
    EXPECT_EQ(masterChanges, 1);
}

// write re-checks, in field order, the fields whose leave step was skipped. It returns the first
// one refused.
TEST_P(AcquisitionEntryTest, ARowWhoseKeyFieldsWereSkippedIsCheckedBeforeItIsWritten)
{
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    ASSERT_TRUE(entry->startInsert());
    ASSERT_TRUE(entry->leaveDate(QStringLiteral("01/03/2008")));
    // Straight from Data to the last field: the number and the amount are checked there.
    EXPECT_EQ(entry->write(fields("01/03/2008", "", "", "")), MovementField::Document);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Nº de Documento Inválida")});
    // Type 9 exists only in 2007, so with a valid document the type is the field refused.
    EXPECT_EQ(entry->write(fields("01/03/2008", "4", "9", "")), MovementField::Type);
    EXPECT_EQ(entry->write(fields("01/03/2008", "4", "", "")), MovementField::Net);
    EXPECT_EQ(dialogs.messages.last(), QStringLiteral("Valor Inválido ..."));
    // With every field valid the write is accepted. The empty type is stored as 0 with no
    // description.
    EXPECT_FALSE(entry->write(fields("01/03/2008", "4", "", "20")).has_value());
    entry->enterList();
    EXPECT_EQ(stored(1), QStringList{"2008-03-01|4|0|||20|0|0"});
}

TEST_P(AcquisitionEntryTest, ARefusedWriteKeepsTheMovementAndSkipsTheRecalculation)
{
    // A trigger refuses any insert with document number 13. SQLite raises the error in the trigger
    // itself; PostgreSQL needs a function and a trigger that calls it.
    if (GetParam() == Backend::Sqlite) {
        exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON IMBIMOBAQUIS WHEN NEW.DOCNRO = 13 BEGIN "
                            "SELECT RAISE(ABORT, 'Movimento recusado'); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN IF NEW.DOCNRO = 13 THEN "
                            "RAISE EXCEPTION 'Movimento recusado'; END IF; RETURN NEW; END $$ "
                            "LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON IMBIMOBAQUIS FOR EACH ROW "
                            "EXECUTE FUNCTION recusa()"));
    }
    ASSERT_TRUE(succeeded(entry->open(1)));
    entry->enterList();
    // Typing succeeds because the database is reached only when the list is entered.
    ASSERT_TRUE(typeMovement(fields("01/03/2008", "13", "7", "400")));
    entry->enterList();
    // The handler saw exactly one error, and one error dialog was shown.
    ASSERT_EQ(updateErrors.size(), 1);
    EXPECT_TRUE(updateErrors.first().contains(QStringLiteral("Movimento recusado")));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(stored(1).isEmpty());
    EXPECT_DOUBLE_EQ(valAqui(1), 0);
    EXPECT_EQ(masterChanges, 0);
    // The refused row is still pending in the data set, so it is not lost.
    EXPECT_TRUE(movements.updatesPending());

    // Nothing was lost: once the database takes it, the next save writes it and recalculates.
    exec(QStringLiteral("DROP TRIGGER recusa") +
         (GetParam() == Backend::Postgres ? QStringLiteral(" ON IMBIMOBAQUIS") : QString()));
    // Once the trigger is gone, entering the list writes both pending rows in one save.
    ASSERT_TRUE(typeMovement(fields("02/03/2008", "14", "7", "100")));
    entry->enterList();
    EXPECT_EQ(stored(1).size(), 2);
    // 400 from the earlier refused row plus 100 from the new one gives 500.
    EXPECT_DOUBLE_EQ(valAqui(1), 500);
    EXPECT_EQ(masterChanges, 1);
    EXPECT_FALSE(movements.updatesPending());
}

// Runs every test of the suite once per configured backend.
INSTANTIATE_TEST_SUITE_P(Backends, AcquisitionEntryTest, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

// A new asset typed into the card as a user would: identification, a movement, a revaluation and the year's
// depreciation; after each save the record holds what the engine computes, and the year's run agrees.
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"
#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/forms/ui/DataGrid.h"
#include "tests/support/PrintQt.h"
#include "tests/ui/SessionForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

class AssetCardJourney : public ::testing::TestWithParam<Backend>
{
protected:
    AssetCardJourney() : session(GetParam()) {}

    void seed()
    {
        session.exec(QStringLiteral(
            "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
            "ALTERAR, "
            "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES ('RIRIVODEROV', "
            "'Fichas do Ruvovovided', 'Abertura de Bens', 1, 'ANA', 'S', 'S', 'N', 'S', 'N', 'S', 'N', 'N', "
            "'N')"));
        session.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, PATHFOTO, DIFPERC) "
                                    "VALUES (1, '2000', '%1', 0)")
                         .arg(photos.path()));
        session.exec(QStringLiteral(
            "INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES ('2008', '221001', 'Metalúrgica do "
            "Norte', "
            "'L'), ('2008', '423', 'Equipamento básico', 'I'), ('2008', '4231', 'Máquinas', 'L'), "
            "('2008', '4823', 'Amortizações acumuladas', 'L'), ('2008', '6423', 'Amortizações do exercício', "
            "'L')"));
        session.exec(QStringLiteral(
            "INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES ('CC01', 'Produção', '2008', 'L')"));
        session.exec(QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES "
                                    "(2260, 'Máquinas', 10, 12.5)"));
        session.exec(QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede')"));
        session.exec(QStringLiteral("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, ANOREAV, DECLEI) VALUES "
                                    "(7, 1.1, '2008', '31/98')"));
    }

    // Replaces the focused field's text by typing (masked fields from their start), then Enter.
    static void typeAndEnter(const QString& text)
    {
        auto* e = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(e, nullptr);
        if (e->inputMask().isEmpty()) {
            e->selectAll();
            press(Qt::Key_Delete);
        } else {
            e->setCursorPosition(0);
        }
        QTest::keyClicks(e, text);
        press(Qt::Key_Return);
    }

    // Into the card's field of column, as a click would take the focus there, then typed.
    void typeInto(const char* column, const QString& text)
    {
        QLineEdit* e = card->edit(QString::fromLatin1(column));
        ASSERT_NE(e, nullptr) << column;
        for (int i = 0; i < card->notebook()->count(); ++i)
            if (card->notebook()->widget(i)->isAncestorOf(e))
                card->notebook()->setCurrentIndex(i);
        e->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(focused(), e) << column;
        typeAndEnter(text);
        EXPECT_TRUE(session.dialogs.messages.isEmpty())
            << column << ": " << session.dialogs.messages.join(QLatin1Char(' ')).toStdString();
    }

    // The record's engine columns and the asset's history rows as stored, one line each.
    QStringList stored(int codigo) const
    {
        QStringList lines = session.rows(
            QStringLiteral("IMBIMOBMAS"),
            QStringLiteral("CODIGO, VALAQUI, VALORACTUAL, VALAMORACUM, VALAREINT, TOTREINT, TAXAACTUAL"));
        lines = lines.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(codigo)));
        lines +=
            session.rows(QStringLiteral("IMBIMOBREINT"),
                         QStringLiteral("CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, VALORACTUAL, "
                                        "EXERC_VALOR, ACUM_VALOR, ACUM_VALLIQ"));
        return lines;
    }

    // Whether the stored asset is what the engine computes from its own rows (nothing left to rewrite).
    void expectEngineFixedPoint(int codigo)
    {
        AssetGateway gateway(session.db());
        const Expected<std::optional<AssetState>> read = gateway.loadOne(codigo);
        ASSERT_TRUE(read && *read);
        AssetState computed = **read;
        DepreciationEngine engine(0);
        DepreciationEngine::updateImobAqui(computed, engine.calculaAqui(computed));
        engine.calculaReint(computed, false, QStringLiteral("2008"));
        EXPECT_FALSE(AssetGateway::differs(**read, computed));
    }

    double column(const QString& sql) const
    {
        QSqlQuery q(session.db());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString();
            return -1;
        }
        return q.value(0).toDouble();
    }

    PortugueseLocale portuguese;
    FormSession session;
    QTemporaryDir photos;
    std::unique_ptr<TIMBF021> card;
};

TEST_P(AssetCardJourney, ANewAssetGetsTheEnginesValuesAfterEachSaveAndTheYearsRunAgrees)
{
    seed();
    ASSERT_TRUE(session.open());
    card = std::make_unique<TIMBF021>(*session.ctx, &session.dialogs);
    ASSERT_TRUE(showActive(*card));
    ASSERT_EQ(focused(), card->grid());

    // Identification: the proposed code, then the fields a user fills in.
    QTest::mouseClick(card->button(TIMBF021::Command::Inserir), Qt::LeftButton);
    ASSERT_EQ(focused(), card->codeEdit());
    EXPECT_EQ(card->codeEdit()->text(), QStringLiteral("1"));
    press(Qt::Key_Return);
    typeInto("DESIGN", QStringLiteral("Fresadora CNC"));
    typeInto("SIGLA", QStringLiteral("FRESA"));
    typeInto("FORNEC", QStringLiteral("221001"));
    typeInto("CODOFIC", QStringLiteral("2260")); // a new record takes the code's rates and life
    typeInto("SUCURSAL", QStringLiteral("1"));
    typeInto("CCUSTO", QStringLiteral("CC01"));
    typeInto("TIPOIMOB", QStringLiteral("c"));
    typeInto("INIUTIL", QStringLiteral("01022008"));
    typeInto("AGRUPACONTA", QStringLiteral("423"));
    typeInto("POCAQUI", QStringLiteral("4231"));
    typeInto("POCAMORDEB", QStringLiteral("6423"));
    typeInto("POCAMORCRE", QStringLiteral("4823"));
    card->grid()->setFocus(Qt::MouseFocusReason); // back to the list: saved
    ASSERT_EQ(focused(), card->grid());
    EXPECT_EQ(
        session.rows(QStringLiteral("IMBIMOBMAS"),
                     QStringLiteral("CODIGO, DESIGN, SIGLA, TIPOIMOB, CODOFIC, TAXASATE89, TAXAACTUAL, "
                                    "VIDAUTIL, NROUNI, ESTADO, ALIENADO, REAVALIAVEL, AGRUPACONTA, ANOAQUI")),
        QStringList{QStringLiteral("1|Fresadora CNC|FRESA|C|2260|10|12.5|8|1|N|N|S|423|")});

    // A movement on page 2: 2,000.00 net, 460.00 deductible VAT.
    card->notebook()->setCurrentIndex(AssetMovementsPage::PageIndex);
    auto* movements = card->findChild<AssetMovementsPage*>();
    ASSERT_NE(movements, nullptr);
    ASSERT_EQ(focused(), movements->grid());
    press(Qt::Key_Insert);
    for (const char* text : {"01022008", "12", "", "", "2000", "460", "0"})
        typeAndEnter(QString::fromLatin1(text));
    ASSERT_EQ(focused(), movements->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join(' ').toStdString();
    EXPECT_DOUBLE_EQ(column(QStringLiteral("SELECT VALAQUI FROM IMBIMOBMAS WHERE CODIGO = 1")), 2000);
    EXPECT_DOUBLE_EQ(card->master().value(QStringLiteral("VALAQUI")).toDouble(), 2000);
    expectEngineFixedPoint(1);

    // A revaluation of the year on page 3 (norm 7, coefficient 1.1), then the year's depreciation.
    card->notebook()->setCurrentIndex(AssetHistoryPage::PageIndex);
    auto* history = card->findChild<AssetHistoryPage*>();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(focused(), history->grid());
    press(Qt::Key_Insert);
    typeAndEnter(QStringLiteral("2008"));
    typeAndEnter(QStringLiteral("7"));
    EXPECT_EQ(history->normLabel()->text(), QStringLiteral("31/98"));
    ASSERT_EQ(focused(), history->newRateEdit());
    typeAndEnter(QString());
    ASSERT_EQ(focused(), history->rateEdit());
    press(Qt::Key_Return); // the coefficient as the norm gave it: the entry is written
    ASSERT_EQ(focused(), history->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join(' ').toStdString();
    expectEngineFixedPoint(1);

    press(Qt::Key_Insert);
    typeAndEnter(QStringLiteral("2008"));
    typeAndEnter(QString()); // no norm: a depreciation entry, at the default rate
    ASSERT_EQ(focused(), history->rateEdit());
    EXPECT_EQ(history->rateEdit()->text(), QStringLiteral("12,5"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), history->monthsBox());
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), history->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join(' ').toStdString();
    expectEngineFixedPoint(1);
    // 12.5 % of 2,000.00: a revaluation counts in the gross value from the following year on.
    EXPECT_DOUBLE_EQ(
        column(QStringLiteral("SELECT EXERC_VALOR FROM IMBIMOBREINT WHERE CODIGO = 1 AND DETAIL = 2")), 250);
    EXPECT_DOUBLE_EQ(card->master().value(QStringLiteral("VALAMORACUM")).toDouble(), 250);
    const QStringList byCard = stored(1);

    // The year's Simulação over the company leaves every figure as the card left it.
    card->done(0);
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    selection.applyDefaults(session.ctx->session);
    CalculationRun run(session.db(), session.ctx->session, selection, &session.dialogs);
    ASSERT_EQ(run.processar(CalculationRun::Action::Simulacao, QStringLiteral("2008")),
              CalculationRun::Outcome::Done);
    EXPECT_EQ(stored(1), byCard);
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetCardJourney, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

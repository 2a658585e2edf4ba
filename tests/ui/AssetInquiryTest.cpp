// The asset inquiry on an open session, on both engines: what it shows and with which names, that nothing in
// it writes, the selection dialog's first and later showings, and the master set it leaves to the card.
#include "tests/support/PrintQt.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/AssetCostCentresPage.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "SrcRirivoderov/assets/ui/AssetMovementsPage.h"
#include "SrcRirivoderov/assets/ui/AssetPhotoPanel.h"
#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include "SrcRirivoderov/assets/ui/IMBP022.h"
#include "SrcRirivoderov/assets/ui/IMBP022A.h"
#include "SrcRirivoderov/assets/ui/PhotoView.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

using Command = TIMBF022::Command;
using F = SelectionField;

// User ANA, working year 2008 (date 2008-03-15). Three assets: the first with a debit account of the
// inquiry's range (66...) and a supplier past it (27...), two movements, a history row and a cost-centre
// share; the second with the card's debit account (64...) and a supplier of the inquiry's range; the third
// disposed of, so that the selection's defaults leave it out.
class AssetInquiry : public ::testing::TestWithParam<Backend>
{
protected:
    AssetInquiry() : session(GetParam()) {}

    void seed(bool withParameters = true)
    {
        if (withParameters)
            session.exec(QStringLiteral(
                "INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, PATHFOTO, DIFPERC) VALUES (1, '2000', '', 0)"));
        session.exec(QStringLiteral(
            "INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES "
            "('2008', '221002', 'Auto Lisboa', 'L'), ('2008', '271001', 'Metalúrgica do Norte', 'L'), "
            "('2008', '423', 'Equipamento básico', 'I'), ('2008', '4231', 'Máquinas e ferramentas', 'L'), "
            "('2008', '4823', 'Amortizações acumuladas', 'L'), ('2008', '6423', 'Amortizações 64', 'L'), "
            "('2008', '6623', 'Amortizações 66', 'L')"));
        session.exec(QStringLiteral("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES "
                                    "('10', 'Produção', '2008', 'L'), ('20', 'Administração', '2008', 'L')"));
        session.exec(QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES "
                                    "(2005, 'Edifícios industriais', 4, 5), (2260, 'Máquinas', 10, 12.5)"));
        session.exec(
            QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede'), (2, 'Porto')"));
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, SIGLA, FORNEC, NROUNI, TIPOIMOB, ESTADO, CODOFIC, "
            "TAXASATE89, TAXAACTUAL, VIDAUTIL, SUCURSAL, CCUSTO, INIUTIL, ALIENADO, DATALIENA, VALORALIENA, "
            "TOTREINT, REAVALIAVEL, QUOMIN, AGRUPACONTA, POCAQUI, POCAMORDEB, POCAMORCRE, VALAQUI, "
            "VALAMORACUM, VALORACTUAL, VALAREINT, VALRESIDUAL, DATAABERTURA, DATAULTAQUI, DATAULTAMOR, "
            "ANOAQUI) VALUES "
            "(1, 'Torno mecânico', 'TORNO', '271001', 1, 'C', 'N', 2260, 10, 12.5, 8, 1, '10', "
            "'2003-05-10 00:00:00', 'N', NULL, 0, 'N', 'S', 0, '423', '4231', '6623', '4823', 15000, 5625, "
            "9375, 15000, 0, '2003-05-02 00:00:00', '2005-01-20 00:00:00', '2007-12-31 00:00:00', '2003'), "
            "(2, 'Viatura ligeira', 'VIATURA', '221002', 1, 'C', 'U', 2005, 4, 5, 20, 2, '20', "
            "'2004-02-01 00:00:00', 'N', NULL, 0, 'N', 'N', 0, '423', '4231', '6423', '4823', 20000, 12000, "
            "8000, 20000, 500, '2004-02-01 00:00:00', NULL, NULL, ''), "
            "(3, 'Secretária', 'SECRETARIA', '221002', 2, 'C', 'N', 2260, 0, 10, 0, 1, '10', "
            "'2006-01-10 00:00:00', 'S', '2007-11-30 00:00:00', 100, 'N', 'S', 0, '423', '4231', '6623', "
            "'4823', 0, 0, 0, 0, 0, '2006-01-10 00:00:00', NULL, NULL, '')"));
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, CODDESCRI, VALLIQUIDO, "
            "VALIVADED, "
            "VALIVANDED) VALUES (1, '2005-01-20 00:00:00', 1, 'D1', 7, 'Reforço', 5000, 1050, 0), "
            "(1, '2003-05-10 00:00:00', 1, 'D1', 3, 'Compra', 10000, 2100, 0)"));
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBREINT (CODIGO, ANO, DETAIL, NORMLEG, EXERC_TAXA, DUODECIMOS, EXERC_VALOR, "
            "ACUM_VALOR, ACUM_VALLIQ) VALUES (1, '2007', 1, 0, 12.5, 12, 1875, 5625, 9375)"));
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBCCUSTO (CODIGO, CCUSTO, DESIGN, PERC) VALUES (1, '10', 'Produção', 100)"));
    }

    void openInquiry()
    {
        ASSERT_TRUE(session.open());
        form = std::make_unique<TIMBF022>(*session.ctx, &session.dialogs);
        ASSERT_TRUE(showActive(*form));
    }

    DataSet& assets() const { return session.ctx->modules->files.IMOBMAS; }
    QList<int> listed() const
    {
        QList<int> codes;
        for (int r = 0; assets().isOpen() && r < assets().rowCount(); ++r)
            codes << assets().value(r, QStringLiteral("CODIGO")).toInt();
        return codes;
    }
    // Everything the inquiry could have written, as the database holds it.
    QStringList stored() const
    {
        return session.rows(QStringLiteral("IMBIMOBMAS"),
                            QStringLiteral("CODIGO, DESIGN, SIGLA, FORNEC, ALIENADO, VALORALIENA, NOMEFOTO, "
                                           "POCAMORDEB, ANOAQUI")) +
               session.rows(QStringLiteral("IMBIMOBAQUIS"), QStringLiteral("CODIGO, DOCNRO, VALLIQUIDO")) +
               session.rows(QStringLiteral("IMBIMOBREINT"),
                            QStringLiteral("CODIGO, ANO, DETAIL, EXERC_VALOR")) +
               session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CODIGO, CCUSTO, PERC"));
    }

    // Shows the selection dialog from "&Seleccione" and runs act on it; act's last step closes it.
    void select(const std::function<void(TIMBF022A&)>& act)
    {
        const int activations = form->activationCount();
        ModalAnswer<TIMBF022A> answer([&](TIMBF022A& dialog) {
            // The dialog's showing starts (defaults or empty fields) when it is first activated.
            ASSERT_TRUE(waitFor([&] { return dialog.activationCount() > 0; }));
            act(dialog);
            dialog.closeButton()->click();
        });
        form->button(Command::Seleccione)->click();
        EXPECT_EQ(answer.answered(), 1);
        // Back in the inquiry: it is active again and has counted it.
        EXPECT_TRUE(waitFor([&] { return form->activationCount() > activations; }));
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }

    // Types text into a field of the selection dialog and leaves it with Enter.
    static void typeInto(AssetSelectionPanel* panel, F f, const QString& text)
    {
        QLineEdit* e = panel->field(f);
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }

    PortugueseLocale portuguese;
    FormSession session;
    std::unique_ptr<TIMBF022> form;
};

// The first asset as the inquiry shows it: the card's fields under the inquiry's captions, names from its own
// account ranges, one value panel, the pages' lists, and only the four commands.
TEST_P(AssetInquiry, ShowsTheRecordWithItsOwnCaptionsNamesAndCommands)
{
    seed();
    openInquiry();
    ASSERT_TRUE(form->dataOpen());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Consulta de Bens do Ruvovovided"));
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->edit(QStringLiteral("DESIGN"))->text(), QStringLiteral("Torno mecânico"));
    EXPECT_EQ(form->edit(QStringLiteral("INIUTIL"))->text(), QStringLiteral("10/05/2003"));

    const QList<QPair<const char*, const char*>> captions{{"DATALIENA", "na data : "},
                                                          {"VALORALIENA", "c/ o Valor : "},
                                                          {"QUOMIN", "Quota Mínima : "},
                                                          {"REAVALIAVEL", "Reavaliavel? : "},
                                                          {"AGRUPACONTA", "Quebra em Reltórios : "},
                                                          {"POCAMORDEB", "POC - Amortizações (Deb)  : "},
                                                          {"TAXAACTUAL", "Taxa Actual : "}};
    for (const auto& [column, caption] : captions)
        EXPECT_EQ(form->caption(QLatin1String(column))->text(), QString::fromUtf8(caption)) << column;
    QStringList pages;
    for (int i = 0; i < form->notebook()->count(); ++i)
        pages << form->notebook()->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Identificação", "Contabilidade", "Valores de Aquisição",
                                  "Amortiz./Reavaliações", "Distribuição por C.Custo"}));
    // Page 1 in the inquiry's order.
    const QWidget* page1 = form->page(1);
    QList<int> rows;
    for (const char* column : {"POCAQUI", "POCAMORCRE", "POCAMORDEB", "AGRUPACONTA"})
        rows << form->edit(QLatin1String(column))->mapTo(page1, QPoint()).y();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));

    // Names: the debit account among 66..., the supplier only up to 26999999999999.
    struct Shown
    {
        int asset;
        const char* pocamordeb;
        const char* fornec;
        const char* codofic;
        double valAqui;
    };
    const ValueFormatter money = ValueFormatter::forLocaleName(session.ctx->config.currencyLocale);
    for (const Shown& s : {Shown{1, "Amortizações 66", "", "Máquinas", 15000},
                           Shown{2, "", "Auto Lisboa", "Edifícios industriais", 20000}}) {
        SCOPED_TRACE(s.asset);
        ASSERT_TRUE(assets().locate({{QStringLiteral("CODIGO"), s.asset}}));
        EXPECT_EQ(form->codeEdit()->text(), QString::number(s.asset));
        EXPECT_EQ(form->nameLabel(QStringLiteral("POCAMORDEB"))->text(), QString::fromUtf8(s.pocamordeb));
        EXPECT_EQ(form->nameLabel(QStringLiteral("FORNEC"))->text(), QString::fromUtf8(s.fornec));
        EXPECT_EQ(form->nameLabel(QStringLiteral("CODOFIC"))->text(), QString::fromUtf8(s.codofic));
        EXPECT_EQ(form->nameLabel(QStringLiteral("POCAQUI"))->text(),
                  QStringLiteral("Máquinas e ferramentas"));
        EXPECT_EQ(form->panelValue(QStringLiteral("VALAQUI"))->text(), money.currency(s.valAqui));
    }
    ASSERT_TRUE(assets().locate({{QStringLiteral("CODIGO"), 1}}));
    EXPECT_EQ(form->panelValue(QStringLiteral("DATAABERTURA"))->text(), QStringLiteral("02/05/2003"));
    EXPECT_EQ(form->panelValue(QStringLiteral("DATAULTAMOR"))->text(), QStringLiteral("31/12/2007"));

    // The detail pages list the asset's rows.
    form->notebook()->setCurrentIndex(2);
    auto* movements = form->findChild<AssetMovementsPage*>();
    ASSERT_NE(movements, nullptr);
    EXPECT_EQ(movements->grid()->model()->rowCount(), 2);
    form->notebook()->setCurrentIndex(3);
    auto* history = form->findChild<AssetHistoryPage*>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->grid()->model()->rowCount(), 1);
    QStringList titles;
    for (int c = 0; c < history->grid()->model()->columnCount(); ++c)
        titles << history->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(titles.contains(QStringLiteral("ValorActual"))) << titles.join('|').toStdString();
    EXPECT_EQ(titles.value(titles.size() - 1), QStringLiteral("Nov.Taxa%"));

    // Only the inquiry's own commands are offered, on the form, its pages and its photograph.
    QStringList commands;
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->isVisibleTo(form.get()) && !b->text().isEmpty() &&
            !b->parentWidget()->inherits("DataNavigator"))
            commands << b->text();
    commands.sort();
    EXPECT_EQ(commands, (QStringList{"&Alfab.", "&Numer", "&Seleccione", "&Terminar"}));
    EXPECT_EQ(form->button(Command::Seleccione)->toolTip(), QStringLiteral("Seleccione a sua Consulta"));
    EXPECT_TRUE(session.dialogs.messages.isEmpty()) << session.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

// The photograph of the record shown, from the parameters' folder; a record without one shows an empty view.
TEST_P(AssetInquiry, ShowsEachRecordsPhotograph)
{
    seed();
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(photos.filePath(QStringLiteral("1.Bmp"))));
    QSqlQuery q(session.db());
    q.prepare(QStringLiteral("UPDATE IMBPARGER SET PATHFOTO = ? WHERE REGISTO = 1"));
    q.addBindValue(photos.path());
    ASSERT_TRUE(q.exec());
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET NOMEFOTO = '1.Bmp' WHERE CODIGO = 1"));
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET NOMEFOTO = '2.Bmp' WHERE CODIGO = 2")); // no such file
    openInquiry();
    const PhotoView* viewer = form->photoPanel()->viewer();
    EXPECT_TRUE(viewer->hasPhoto());
    EXPECT_EQ(viewer->photoSize(), QSize(16, 12));
    for (int asset : {2, 3}) {
        ASSERT_TRUE(assets().locate({{QStringLiteral("CODIGO"), asset}}));
        EXPECT_FALSE(viewer->hasPhoto()) << asset;
    }
    ASSERT_TRUE(assets().locate({{QStringLiteral("CODIGO"), 1}}));
    EXPECT_TRUE(viewer->hasPhoto());
}

// Typing into a field, the record list and each page's list, and their command keys, change nothing: the
// master stays unedited and the database holds what it held.
TEST_P(AssetInquiry, NothingTypedOrPressedIsWritten)
{
    seed();
    const QStringList before = stored();
    openInquiry();

    for (const char* column : {"DESIGN", "FORNEC", "ALIENADO", "VALORALIENA", "INIUTIL", "POCAMORDEB"}) {
        SCOPED_TRACE(column);
        QLineEdit* e = form->edit(QLatin1String(column));
        const QString shown = e->text();
        form->showPage(form->caption(QLatin1String(column))->parentWidget() == form->page(1) ? 1 : 0);
        e->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), e);
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClicks(e, QStringLiteral("9X"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(e->text(), shown);
        EXPECT_EQ(assets().state(), DataSet::State::Browse);
    }
    form->grid()->setFocus(Qt::OtherFocusReason);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_A, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(form->grid(), key);
    EXPECT_EQ(assets().state(), DataSet::State::Browse);

    // The pages' Ins, F1 and Del start nothing and leave their fields shut.
    for (int page : {2, 3, 4}) {
        SCOPED_TRACE(page);
        form->notebook()->setCurrentIndex(page);
        QTest::qWait(10);
        for (Qt::Key key : {Qt::Key_Insert, Qt::Key_F1, Qt::Key_Delete}) {
            if (QWidget* list = focused())
                QTest::keyClick(list, key);
        }
        for (QLineEdit* e : form->page(page)->findChildren<QLineEdit*>())
            EXPECT_FALSE(e->isEnabled() && !e->isReadOnly()) << e->objectName().toStdString();
    }
    EXPECT_FALSE(assets().updatesPending());
    EXPECT_TRUE(session.dialogs.confirmations.isEmpty());
    form->close();
    EXPECT_EQ(stored(), before);
}

// A selection that matches no asset empties the list and every shown value; Terminar still closes and puts
// the query for all assets back, and the card opened afterwards lists them all.
TEST_P(AssetInquiry, AnEmptySelectionBlanksEverythingAndClosingRestoresAllAssets)
{
    seed();
    openInquiry();
    select([](TIMBF022A& dialog) {
        typeInto(dialog.panel(), F::CodigoFrom, QStringLiteral("900"));
        typeInto(dialog.panel(), F::CodigoTo, QStringLiteral("901"));
    });
    EXPECT_TRUE(assets().isOpen());
    EXPECT_EQ(listed(), QList<int>{});
    EXPECT_EQ(form->grid()->model()->rowCount(), 0);
    EXPECT_EQ(form->codeEdit()->text(), QString());
    for (const char* column : {"DESIGN", "SIGLA", "FORNEC", "INIUTIL", "TAXAACTUAL", "POCAQUI"})
        EXPECT_EQ(form->edit(QLatin1String(column))->text(), QString()) << column;
    for (const char* coded : {"FORNEC", "CODOFIC", "SUCURSAL", "CCUSTO", "POCAQUI", "POCAMORDEB"})
        EXPECT_EQ(form->nameLabel(QLatin1String(coded))->text(), QString()) << coded;
    for (const char* value : {"VALAQUI", "VALRESIDUAL", "VALAMORACUM", "DATAABERTURA", "DATAULTAMOR"})
        EXPECT_EQ(form->panelValue(QLatin1String(value))->text(), QString()) << value;
    form->notebook()->setCurrentIndex(2);
    EXPECT_EQ(form->findChild<AssetMovementsPage*>()->grid()->model()->rowCount(), 0);

    form->button(Command::Terminar)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(assets().sql(), TDTFILES::AllAssets);
    EXPECT_EQ(assets().sql(), QStringLiteral("Select * From IMBIMOBMAS Order By CODIGO"));
    EXPECT_FALSE(assets().isOpen());

    TIMBF021 card(*session.ctx, &session.dialogs);
    ASSERT_TRUE(showActive(card));
    ASSERT_TRUE(card.dataOpen());
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(card.grid()->model()->rowCount(), 3);
    card.close();
}

// The selection dialog starts with the defaults while the inquiry has been activated once, and with empty
// fields after the inquiry came back from it; closing sets the counter to 0.
TEST_P(AssetInquiry, TheSelectionStartsWithTheDefaultsOnlyOnTheFirstShowing)
{
    seed();
    openInquiry();
    EXPECT_EQ(form->activationCounter(), 1);

    QString codigoTo, alienado;
    select([&](TIMBF022A& dialog) {
        codigoTo = dialog.panel()->field(F::CodigoTo)->text();
        alienado = dialog.panel()->field(F::Alienado)->text();
    });
    EXPECT_EQ(codigoTo, QStringLiteral("999999999"));
    EXPECT_EQ(alienado, QStringLiteral("N"));
    // The defaults ran at once: the disposed asset is out, and the inquiry shows the first one left.
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), form->grid());
    const int afterFirst = form->activationCounter();
    EXPECT_GE(afterFirst, 2);

    select([&](TIMBF022A& dialog) {
        codigoTo = dialog.panel()->field(F::CodigoTo)->text();
        alienado = dialog.panel()->field(F::Alienado)->text();
    });
    EXPECT_EQ(codigoTo, QString());
    EXPECT_EQ(alienado, QString());
    EXPECT_EQ(listed(), (QList<int>{1, 2})); // nothing was run
    EXPECT_GT(form->activationCounter(), afterFirst);

    form->close();
    EXPECT_EQ(form->activationCounter(), 0);
    EXPECT_EQ(assets().sql(), TDTFILES::AllAssets);
}

// "&Numer" and "&Alfab." list every asset, as the card's searches do, and show the one picked when the
// selection in force holds it; one it leaves out keeps the record that was shown.
TEST_P(AssetInquiry, SearchesListEveryAssetAndFindOnlyWhatTheSelectionHolds)
{
    seed();
    openInquiry();
    select([](TIMBF022A&) {}); // the defaults: the disposed asset 3 is left out
    ASSERT_EQ(listed(), (QList<int>{1, 2}));
    struct Case
    {
        Command command;
        QStringList firstColumn;
        int pick;
        int shown;
    };
    const QStringList byCode{"1", "2", "3"};
    const QStringList byName{"Secretária", "Torno mecânico", "Viatura ligeira"};
    for (const Case& c : {Case{Command::Numer, byCode, 1, 2}, Case{Command::Alfab, byName, 1, 1},
                          Case{Command::Alfab, byName, 0, 1}, Case{Command::Numer, byCode, 2, 1},
                          Case{Command::Alfab, byName, 2, 2}}) {
        SCOPED_TRACE(form->button(c.command)->text().toStdString() + " row " + std::to_string(c.pick));
        QStringList first;
        ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
            const DataSetModel* model = dialog.grid()->dataModel();
            for (int r = 0; r < model->rowCount(); ++r)
                first << model->index(r, 0).data().toString();
            dialog.grid()->selectRow(c.pick);
            dialog.accept();
        });
        const int activations = form->activationCount();
        form->button(c.command)->click();
        ASSERT_EQ(answer.answered(), 1);
        ASSERT_TRUE(waitFor([&] { return form->activationCount() > activations; }));
        EXPECT_EQ(first, c.firstColumn);
        EXPECT_EQ(form->codeEdit()->text(), QString::number(c.shown));
        EXPECT_EQ(focused(), form->grid());
    }
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
}

// Without the general parameters' row the inquiry beeps, says so and opens nothing; only Terminar works.
TEST_P(AssetInquiry, WithoutGeneralParametersItSaysSoAndOpensNothing)
{
    seed(false);
    openInquiry();
    EXPECT_FALSE(form->dataOpen());
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes ...")});
    EXPECT_GE(session.dialogs.beeps, 1);
    EXPECT_FALSE(assets().isOpen());
    EXPECT_FALSE(session.ctx->modules->tabelas.CODOFIC.isOpen());
    for (Command c : {Command::Seleccione, Command::Numer, Command::Alfab})
        EXPECT_FALSE(form->button(c)->isEnabled());
    EXPECT_FALSE(form->grid()->isEnabled());
    EXPECT_EQ(form->codeEdit()->text(), QString());
    ASSERT_TRUE(form->button(Command::Terminar)->isEnabled());
    form->button(Command::Terminar)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(session.dialogs.messages.size(), 1);
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetInquiry, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

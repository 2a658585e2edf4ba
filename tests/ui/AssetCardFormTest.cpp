// The asset card on an open session: opening, the list's edit and save, insertion, checks, official codes,
// lookups, searches, deletion, the export and refused writes.
#include "tests/support/PrintQt.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/Succeeded.h"
#include "tests/support/XlsxReader.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include "SrcRirivoderov/assets/ui/ImportReportWindow.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/ValueFormatter.h"
#include "tests/ui/ModalAnswer.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

using Command = TIMBF021::Command;

const QString Records = QStringLiteral("IMBIMOBMAS");

// The card on a session of user ANA (working year 2008, date 2008-03-15) over a small company: three assets
// (the first with two movements, the second disposed of, the third with accounts of another year), the
// chart of accounts of 2008 and 2007, cost centres, official codes and branches.
class AssetCard : public ::testing::Test
{
protected:
    explicit AssetCard(Backend backend = Backend::Sqlite) : session(backend) {}

    void SetUp() override { ASSERT_TRUE(photos.isValid()); }

    // The rights row of "Abertura de Bens" (inserir, eliminar, scanner) and of the two table programs.
    void grantCard(const char* inserir = "S", const char* eliminar = "S", const char* scanner = "N")
    {
        QSqlQuery q(session.db());
        q.prepare(
            QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                           "INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                           "VALUES ('RIRIVODEROV', 'Fichas do Ruvovovided', 'Abertura de Bens', 1, 'ANA', "
                           "'S', ?, 'N', ?, 'N', 'S', 'N', 'N', ?)"));
        for (const char* v : {inserir, eliminar, scanner})
            q.addBindValue(QString::fromLatin1(v));
        ASSERT_TRUE(q.exec());
    }

    void seedParameters(const char* anoArranque = "2000")
    {
        QSqlQuery q(session.db());
        q.prepare(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, PATHFOTO, DIFPERC) "
                                 "VALUES (1, ?, ?, 0)"));
        q.addBindValue(QString::fromLatin1(anoArranque));
        q.addBindValue(photos.path());
        ASSERT_TRUE(q.exec());
    }

    void seedTables()
    {
        session.exec(QStringLiteral(
            "INSERT INTO PLANOIDENT (ANO, CONTA, NOME, TIPO) VALUES "
            "('2008', '221001', 'Metalúrgica do Norte', 'L'), ('2008', '221002', 'Auto Lisboa', 'L'), "
            "('2008', '42', 'Imobilizações corpóreas', 'I'), ('2008', '423', 'Equipamento básico', 'I'), "
            "('2008', '4231', 'Máquinas e ferramentas', 'L'), ('2008', '4823', 'Amortizações acumuladas', "
            "'L'), "
            "('2008', '6423', 'Amortizações do exercício', 'L'), ('2007', '4261', 'Mobiliário 2007', 'L')"));
        session.exec(
            QStringLiteral("INSERT INTO CCUSTO (CODIGO, DESIGN, ANO, TIPO) VALUES "
                           "('CC01', 'Produção', '2008', 'L'), ('CC02', 'Administração', '2008', 'L'), "
                           "('CC09', 'Antigo', '2007', 'L')"));
        session.exec(
            QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, TAXAATE90, TAXAACTUAL) VALUES "
                           "(2005, 'Edifícios industriais', 4, 5), (2375, 'Computadores', 25, 33.33), "
                           "(2260, 'Máquinas', 10, 12.5), (100, 'Terrenos', 0, 0)"));
        session.exec(
            QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede'), (2, 'Porto')"));
    }

    void seedAssets()
    {
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, SIGLA, FORNEC, NROUNI, TIPOIMOB, ESTADO, CODOFIC, "
            "TAXASATE89, "
            "TAXAACTUAL, VIDAUTIL, SUCURSAL, CCUSTO, ALIENADO, DATALIENA, VALORALIENA, TOTREINT, "
            "REAVALIAVEL, "
            "AGRUPACONTA, POCAQUI, POCAMORDEB, POCAMORCRE, VALAQUI, VALAMORACUM, VALORACTUAL, VALAREINT, "
            "VALRESIDUAL, DATAABERTURA, DATAULTAQUI, DATAULTAMOR, NOMEFOTO, ANOAQUI) VALUES "
            "(1, 'Torno mecânico', 'TORNO', '221001', 1, 'C', 'N', 2260, 10, 12.5, 8, 1, 'CC01', 'N', NULL, "
            "0, "
            "'N', 'S', '423', '4231', '6423', '4823', 15000, 5625, 9375, 15000, 0, '2003-05-02 00:00:00', "
            "'2005-01-20 00:00:00', '2007-12-31 00:00:00', NULL, '2003'), "
            "(2, 'Viatura ligeira', 'VIATURA', '221002', 1, 'C', 'U', 2005, 4, 5, 20, 2, 'CC02', 'S', "
            "'2007-11-30 00:00:00', 4500, 'N', 'N', '42', '4231', '6423', '4823', 20000, 12000, 8000, 20000, "
            "500, '2004-02-01 00:00:00', NULL, NULL, NULL, ''), "
            "(3, 'Secretária', 'SECRETARIA', '999999', 2, 'C', 'N', 0, 0, 0, 0, 1, 'CC01', 'N', NULL, 0, "
            "'N', "
            "'S', '4261', '4261', '4261', '4261', 0, 0, 0, 0, 0, '2008-01-10 00:00:00', NULL, NULL, NULL, "
            "'')"));
        session.exec(QStringLiteral(
            "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, CODDESCRI, VALLIQUIDO, "
            "VALIVADED, "
            "VALIVANDED) VALUES (1, '2005-01-20 00:00:00', 1, 'D1', 7, 'Reforço', 5000, 1050, 0), "
            "(1, '2003-05-10 00:00:00', 1, 'D1', 3, 'Compra', 10000, 2100, 0)"));
    }

    // Everything above, the rights given, the session open and the card shown with the focus in the list.
    void openCard()
    {
        ASSERT_TRUE(session.open());
        form = std::make_unique<TIMBF021>(*session.ctx, &session.dialogs);
        ASSERT_TRUE(showActive(*form));
    }
    void openSeeded()
    {
        grantCard();
        session.grantAll();
        seedParameters();
        seedTables();
        seedAssets();
        openCard();
        ASSERT_EQ(focused(), form->grid());
    }

    QLineEdit* edit(const char* column) const { return form->edit(QString::fromLatin1(column)); }
    QString name(const char* column) const { return form->nameLabel(QString::fromLatin1(column))->text(); }
    DataSet& master() const { return session.ctx->modules->files.IMOBMAS; }
    void click(Command c) { QTest::mouseClick(form->button(c), Qt::LeftButton); }
    // Moves the list to a record, with the focus in the list.
    void showAsset(int codigo)
    {
        ASSERT_EQ(focused(), form->grid());
        ASSERT_TRUE(master().locate({{QStringLiteral("CODIGO"), codigo}}));
    }
    // From the list (on asset codigo) into a field by the mouse-free way: Enter from the list reaches
    // Descrição; then the focus is put where the field is.
    void enterField(const char* column)
    {
        QLineEdit* e = edit(column);
        ASSERT_NE(e, nullptr) << column;
        if (form->notebook()->isAncestorOf(e))
            form->notebook()->setCurrentWidget(pageOf(e));
        e->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), e) << column;
    }
    QWidget* pageOf(QWidget* w) const
    {
        for (int i = 0; i < form->notebook()->count(); ++i)
            if (form->notebook()->widget(i)->isAncestorOf(w))
                return form->notebook()->widget(i);
        return nullptr;
    }
    // Replaces the focused field's text by typing.
    void retype(const QString& text)
    {
        auto* e = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        press(Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // Into a field without the check of the field being left (as the tests of one field at a time need).
    void jumpTo(const char* column)
    {
        QLineEdit* e = edit(column);
        form->focusWithoutChecks(edit("DESIGN"));
        if (QWidget* page = pageOf(e))
            form->notebook()->setCurrentWidget(page);
        form->focusWithoutChecks(e);
        ASSERT_EQ(focused(), e) << column;
    }
    void backToList() { form->grid()->setFocus(Qt::OtherFocusReason); }
    // After a dialog the card is the active window again (the offscreen platform activates it later).
    bool backFromDialog() { return QTest::qWaitForWindowActive(form.get()); }
    QStringList stored(const char* columns) const
    {
        return session.rows(Records, QString::fromLatin1(columns));
    }

    PortugueseLocale portuguese;
    FormSession session;
    QTemporaryDir photos;
    std::unique_ptr<TIMBF021> form;
};

// Every caption of the card is whole at the default font and the widgets of a page do not overlap; with
// RUVO_SCREENSHOT_DIR set, each page is also saved there as a picture.
TEST_F(AssetCard, CaptionsAreWholeAndNothingOverlaps)
{
    openSeeded();
    form->resize(1280, 800);
    QTest::qWait(50);
    const QByteArray shots = qgetenv("RUVO_SCREENSHOT_DIR");
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        form->notebook()->setCurrentIndex(page);
        QTest::qWait(20);
        QList<QWidget*> shown;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != form.get())
                continue;
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            if (auto* button = qobject_cast<QToolButton*>(w); button && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
            if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w))
                shown << w;
        }
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a(shown[i]->mapTo(form.get(), QPoint(0, 0)), shown[i]->size());
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect b(shown[j]->mapTo(form.get(), QPoint(0, 0)), shown[j]->size());
                EXPECT_FALSE(a.intersects(b))
                    << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
            }
        }
        EXPECT_LE(form->sizeHint().width(), 1280);
        EXPECT_LE(form->minimumSizeHint().height(), 800);
        if (!shots.isEmpty())
            form->grab().save(
                QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("card-page%1.png").arg(page)));
    }
}

TEST_F(AssetCard, OpensOnTheFirstRecordWithItsNamesValuesAndDates)
{
    openSeeded();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Abertura de Bens"));
    EXPECT_EQ(form->statusText(1), QStringLiteral("Ruvovovided (ensaio)"));
    EXPECT_EQ(form->statusText(0),
              QStringLiteral("Teclas <INS> Procura Numérica, <CTRL+INS> Procura Alfabética"));
    QStringList tabs;
    for (int i = 0; i < form->notebook()->count(); ++i)
        tabs << form->notebook()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Identificação"), QStringLiteral("Acum.Inic./Contabilidade"),
                                 QStringLiteral("Val. Aquisição"), QStringLiteral("Amortiz./Reavaliações"),
                                 QStringLiteral("Distribuição C.Custo")}));
    EXPECT_EQ(form->notebook()->currentIndex(), 0);
    QStringList titles;
    for (int c = 0; c < form->grid()->model()->columnCount(); ++c)
        titles << form->grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Código Bem"), QStringLiteral("Designação do Bem"),
                                   QStringLiteral("T.I."), QStringLiteral("T.R"), QStringLiteral("Aquis.")}));
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(form->codeEdit()->isEnabled());
    EXPECT_EQ(edit("DESIGN")->text(), QStringLiteral("Torno mecânico"));
    EXPECT_EQ(form->currentAsset(), 1);

    struct Name
    {
        const char* column;
        const char* name;
    };
    for (const Name& n :
         {Name{"FORNEC", "Metalúrgica do Norte"}, Name{"CODOFIC", "Máquinas"}, Name{"SUCURSAL", "Sede"},
          Name{"CCUSTO", "Produção"}, Name{"AGRUPACONTA", "Equipamento básico"},
          Name{"POCAQUI", "Máquinas e ferramentas"}, Name{"POCAMORDEB", "Amortizações do exercício"},
          Name{"POCAMORCRE", "Amortizações acumuladas"}})
        EXPECT_EQ(name(n.column), QString::fromUtf8(n.name)) << n.column;

    // The sums of the two movements, the record's values in the currency format and its dates.
    const ValueFormatter money = ValueFormatter::forLocaleName(session.ctx->config.currencyLocale);
    struct Shown
    {
        const char* value;
        QString text;
    };
    for (const Shown& v :
         {Shown{"VALLIQUIDO", money.currency(15000)}, Shown{"VALIVADED", money.currency(3150)},
          Shown{"VALIVANDED", money.currency(0)}, Shown{"VALAQUI", money.currency(15000)},
          Shown{"VALAMORACUM", money.currency(5625)}, Shown{"VALORACTUAL", money.currency(9375)},
          Shown{"VALAREINT", money.currency(15000)}, Shown{"VALRESIDUAL", money.currency(0)},
          Shown{"DATAABERTURA", QStringLiteral("02/05/2003")},
          Shown{"DATAULTAQUI", QStringLiteral("20/01/2005")},
          Shown{"DATAULTAMOR", QStringLiteral("31/12/2007")}, Shown{"DATAULTREAV", QString()}})
        EXPECT_EQ(form->panelValue(QLatin1String(v.value))->text(), v.text) << v.value;

    // Moving in the list shows the other record: no movements, no sums.
    press(Qt::Key_Down);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(form->currentAsset(), 2);
    EXPECT_EQ(name("CODOFIC"), QStringLiteral("Edifícios industriais"));
    EXPECT_EQ(form->panelValue(QStringLiteral("VALLIQUIDO"))->text(), money.currency(0));
    EXPECT_EQ(form->panelValue(QStringLiteral("VALRESIDUAL"))->text(), money.currency(500));
    EXPECT_EQ(edit("DATALIENA")->text(), QStringLiteral("30/11/2007"));
}

// Accounts of another year and a supplier that is not in the plan show empty names; saving keeps them.
TEST_F(AssetCard, CodesThatNameNothingThisYearShowEmptyNamesAndAreKept)
{
    openSeeded();
    const QStringList before = stored("CODIGO, FORNEC, AGRUPACONTA, POCAQUI, POCAMORDEB, POCAMORCRE");
    showAsset(3);
    for (const char* column : {"FORNEC", "AGRUPACONTA", "POCAQUI", "POCAMORDEB", "POCAMORCRE"})
        EXPECT_EQ(name(column), QString()) << column;
    EXPECT_EQ(name("CODOFIC"), QString()); // code 0: none
    EXPECT_EQ(name("SUCURSAL"), QStringLiteral("Sede"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    backToList();
    EXPECT_EQ(stored("CODIGO, FORNEC, AGRUPACONTA, POCAQUI, POCAMORDEB, POCAMORCRE"), before);
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(AssetCard, RightsShowTheButtons)
{
    struct Case
    {
        const char* trace;
        bool row; // a row for "Abertura de Bens"
        const char* inserir;
        const char* eliminar;
        const char* scanner;
        bool tables; // rows for the two table programs
        bool insertShown, deleteShown, scan, tablesEnabled;
    };
    const Case cases[] = {
        {"all", true, "S", "S", "S", true, true, true, true, true},
        {"insert only", true, "S", "N", "N", false, true, false, false, false},
        {"lower case is no right", true, "s", "S", "N", true, false, true, false, true},
        {"no row", false, "S", "S", "S", false, false, false, false, false},
    };
    seedParameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        form.reset();
        session.ctx.reset();
        session.exec(QStringLiteral("DELETE FROM APLICACAODET"));
        if (c.row)
            grantCard(c.inserir, c.eliminar, c.scanner);
        if (c.tables)
            session.grantAll();
        openCard();
        EXPECT_EQ(form->button(Command::Inserir)->isVisible(), c.insertShown);
        EXPECT_EQ(form->button(Command::Cancelar)->isVisible(), c.insertShown);
        EXPECT_EQ(form->button(Command::Eliminar)->isVisible(), c.deleteShown);
        EXPECT_EQ(form->button(Command::Importar)->isVisible(), c.insertShown);
        EXPECT_TRUE(form->button(Command::Terminar)->isVisible());
        EXPECT_EQ(form->mayInsert(), c.insertShown);
        EXPECT_EQ(form->mayDelete(), c.deleteShown);
        EXPECT_EQ(form->mayScan(), c.scan);
        EXPECT_EQ(form->button(Command::CodigosOficiais)->isEnabled(), c.tablesEnabled);
        EXPECT_EQ(form->button(Command::Sucursais)->isEnabled(), c.tablesEnabled);
    }
}

TEST_F(AssetCard, WithoutValidGeneralParametersTheCardCanOnlyBeClosed)
{
    struct Case
    {
        const char* anoArranque; // nullptr: no row
        const char* message;
    };
    const Case cases[] = {{nullptr, "Parâmetros Gerais Inexistentes ..."},
                          {"1899", "Ano de Arranque Ruvovovided Inválido ..."},
                          {"", "Ano de Arranque Ruvovovided Inválido ..."}};
    grantCard();
    seedAssets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        form.reset();
        session.ctx.reset();
        session.dialogs = RecordingDialogs();
        session.exec(QStringLiteral("DELETE FROM IMBPARGER"));
        if (c.anoArranque)
            seedParameters(c.anoArranque);
        openCard();
        EXPECT_EQ(session.dialogs.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(session.dialogs.beeps, 1);
        EXPECT_FALSE(form->dataOpen());
        EXPECT_FALSE(master().isOpen());
        EXPECT_FALSE(form->button(Command::Inserir)->isEnabled());
        EXPECT_FALSE(form->button(Command::Exportar)->isEnabled());
        EXPECT_FALSE(edit("DESIGN")->isEnabled());
        EXPECT_TRUE(form->button(Command::Terminar)->isEnabled());
        click(Command::Terminar);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(AssetCard, AnEmptyTableBeepsWhenTheListIsLeftAndProposesCodeOne)
{
    grantCard();
    seedParameters();
    openCard();
    ASSERT_EQ(focused(), form->grid());
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(session.dialogs.beeps, 1);
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    click(Command::Inserir);
    EXPECT_EQ(focused(), form->codeEdit());
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->inserting());
    EXPECT_EQ(form->statusText(0), QStringLiteral("Tecla <INS> Procurar Contabilidade ..."));
    EXPECT_EQ(form->caption(QStringLiteral("CODIGO"))->palette().color(QPalette::Window),
              FormColors::focusedCaption());
}

// Inserir proposes the last code + 1; a code that exists ends the insertion on that record.
TEST_F(AssetCard, RetypingAnExistingCodeEndsTheInsertionOnThatRecord)
{
    openSeeded();
    click(Command::Inserir);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("4"));
    for (Command c : {Command::Inserir, Command::Eliminar, Command::Terminar, Command::Numer, Command::Alfab})
        EXPECT_FALSE(form->button(c)->isEnabled());
    EXPECT_FALSE(form->navigator()->isEnabled());
    EXPECT_TRUE(edit("DESIGN")->text().isEmpty()) << "the new row shows empty fields";
    retype(QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Registo já foi Aberto ... <ENTER>")});
    EXPECT_EQ(session.dialogs.beeps, 1);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_FALSE(form->inserting());
    EXPECT_EQ(master().value(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(edit("DESIGN")->text(), QStringLiteral("Viatura ligeira"));
    EXPECT_TRUE(form->button(Command::Inserir)->isEnabled());
    EXPECT_EQ(master().rowCount(), 3);
    EXPECT_FALSE(master().updatesPending());
}

// Text that is not a code keeps the focus in Código with the conversion message, whatever is typed.
TEST_F(AssetCard, CodesThatAreNotWholeNumbersAreConversionErrors)
{
    openSeeded();
    click(Command::Inserir);
    for (const char* typed : {"12a", "99999999999", "1,5", " "}) {
        SCOPED_TRACE(typed);
        session.dialogs.errors.clear();
        const int beeps = session.dialogs.beeps;
        retype(QString::fromLatin1(typed));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), form->codeEdit());
        if (QString::fromLatin1(typed).trimmed().isEmpty()) {
            EXPECT_TRUE(session.dialogs.errors.isEmpty());
            EXPECT_EQ(session.dialogs.beeps, beeps + 1);
        } else {
            EXPECT_EQ(session.dialogs.errors,
                      QStringList{FieldText::notAWholeNumberMessage(QString::fromLatin1(typed))});
        }
    }
    click(Command::Cancelar);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_EQ(stored("CODIGO"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(AssetCard, CancelarDropsTheChangesAndSavesNothing)
{
    openSeeded();
    const QStringList before = stored("CODIGO, DESIGN, SIGLA, ANOAQUI");
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    retype(QStringLiteral("Outra coisa"));
    press(Qt::Key_Return);
    retype(QString()); // an empty Descr.Reduzida: Cancelar is the way out without its check
    click(Command::Cancelar);
    EXPECT_EQ(focused(), form->grid());
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
    EXPECT_EQ(edit("DESIGN")->text(), QStringLiteral("Torno mecânico"));
    EXPECT_EQ(edit("SIGLA")->text(), QStringLiteral("TORNO"));
    EXPECT_FALSE(form->cancelling());
    EXPECT_TRUE(form->button(Command::Terminar)->isEnabled());
    EXPECT_EQ(stored("CODIGO, DESIGN, SIGLA, ANOAQUI"), before);
    EXPECT_FALSE(master().updatesPending());
}

// Out of the list the list's commands are off; Descrição and Descr.Reduzida bring page 0 back, the second
// remarks line goes on to page 1, and a tab is not changed while the field being left refuses its value.
TEST_F(AssetCard, TheListsCommandsAndTheNotebookFollowTheFocus)
{
    openSeeded();
    const QList<Command> listCommands{Command::Inserir, Command::Eliminar, Command::Terminar, Command::Numer,
                                      Command::Alfab};
    form->notebook()->setCurrentIndex(1);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    EXPECT_EQ(master().state(), DataSet::State::Edit);
    for (Command c : listCommands)
        EXPECT_FALSE(form->button(c)->isEnabled());
    EXPECT_FALSE(form->navigator()->isEnabled());
    EXPECT_TRUE(form->button(Command::Exportar)->isEnabled());
    press(Qt::Key_Return);
    EXPECT_EQ(form->notebook()->currentIndex(), 0) << "leaving Descrição shows page 0";
    ASSERT_EQ(focused(), edit("SIGLA"));
    form->notebook()->setCurrentIndex(1);
    press(Qt::Key_Return);
    EXPECT_EQ(form->notebook()->currentIndex(), 0);
    EXPECT_EQ(focused(), edit("FORNEC")) << "Enter goes on to page 0's first field";
    jumpTo("OBSERV2");
    EXPECT_EQ(form->statusText(0), QString());
    press(Qt::Key_Return);
    EXPECT_EQ(form->notebook()->currentIndex(), 1);
    EXPECT_EQ(focused(), edit("AGRUPACONTA"));

    // A refused value keeps its page: the tab click goes nowhere.
    jumpTo("CCUSTO");
    retype(QStringLiteral("ZZ"));
    QTabBar* tabs = form->notebook()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("C.Custo Inexistente")});
    EXPECT_EQ(form->notebook()->currentIndex(), 0);
    EXPECT_EQ(focused(), edit("CCUSTO"));
    retype(QStringLiteral("CC02"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(form->notebook()->currentIndex(), 1);

    backToList();
    for (Command c : listCommands)
        EXPECT_TRUE(form->button(c)->isEnabled());
    EXPECT_TRUE(form->navigator()->isEnabled());
    EXPECT_EQ(session.rows(Records, QStringLiteral("CODIGO, CCUSTO")).value(0), QStringLiteral("1|CC02"));
}

// Closing drops what was typed and not saved by coming back to the list, and closes the sets it opened.
TEST_F(AssetCard, ClosingDropsWhatWasNotSaved)
{
    openSeeded();
    press(Qt::Key_Return);
    retype(QStringLiteral("Nao gravado"));
    form->close();
    EXPECT_EQ(session.rows(Records, QStringLiteral("CODIGO, DESIGN")).value(0),
              QStringLiteral("1|Torno mecânico"));
    EXPECT_FALSE(master().isOpen());
    EXPECT_FALSE(master().updatesPending());
    for (DataSet* set : {&session.ctx->modules->tabelas.IMBPARGER, &session.ctx->modules->tabelas.CODOFIC,
                         &session.ctx->modules->tabelas.CCUSTO, &session.ctx->modules->files.IMOBAQUIS})
        EXPECT_FALSE(set->isOpen());
}

// Each field's check on leaving: the message (none for the one-letter fields and the units), the conversion
// errors, the names found, the hints.
TEST_F(AssetCard, FieldChecksOnLeaving)
{
    openSeeded();
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    enum Outcome
    {
        Accepted,
        Refused,   // beep and the message (none when empty)
        Conversion // the conversion error
    };
    struct Case
    {
        const char* column;
        const char* typed;
        Outcome outcome;
        const char* message; // or the name shown when accepted (nullptr: not checked)
        const char* hint = nullptr;
    };
    const Case cases[] = {
        {"DESIGN", "", Refused, "Designação Inválida ..."},
        {"SIGLA", "", Refused, "Siglaação Inválida ..."},
        {"FORNEC", "999", Refused, "Fornecedor Inexistente", "Tecla <INS> Procurar ..."},
        {"FORNEC", "221002", Accepted, "Auto Lisboa"},
        {"FORNEC", "", Accepted, ""},
        {"CODOFIC", "1,5", Conversion, "'1,5' não é um número inteiro válido", "Tecla <INS> Procurar ..."},
        {"CODOFIC", "99999999999", Conversion, "'99999999999' não é um número inteiro válido"},
        {"SUCURSAL", "0", Refused, "Sucursal Inválida"},
        {"SUCURSAL", "", Refused, "Sucursal Inválida"},
        {"SUCURSAL", "7", Refused, "Sucursal Inexistente"},
        {"SUCURSAL", "x", Conversion, "'x' não é um número inteiro válido"},
        {"SUCURSAL", "2", Accepted, "Porto"},
        {"CCUSTO", "", Refused, "C.Custo Inválido"},
        {"CCUSTO", "CC09", Refused, "C.Custo Inexistente"}, // a cost centre of 2007
        {"CCUSTO", "CC02", Accepted, "Administração"},
        {"NROUNI", "0", Refused, ""},
        {"NROUNI", "", Refused, ""},
        {"NROUNI", "99999999999", Conversion, "'99999999999' não é um número inteiro válido"},
        {"NROUNI", "3", Accepted, nullptr},
        {"TIPOIMOB", "x", Refused, "", "[C]-Corpóreo [I]-Incorpóreo"},
        {"TIPOIMOB", "i", Accepted, nullptr},
        {"ESTADO", "a", Refused, "", "[N]-Novo [U]-Usado"},
        {"ESTADO", "u", Accepted, nullptr},
        {"INIUTIL", "31022008", Conversion, "'31/02/2008' não é uma data válida"},
        {"INIUTIL", "15032001", Accepted, nullptr},
        {"VIDAUTIL", "40000", Conversion, "'40000' não é um número inteiro válido"},
        {"TOTREINT", "x", Refused, "", "[S]-Sim [N]-Não"},
        {"REAVALIAVEL", "?", Refused, ""},
        {"AGRUPACONTA", "", Refused, "Conta Inválida", "Tecla <INS> Procurar"},
        {"AGRUPACONTA", "4231", Refused, "Conta Inválida"}, // an account of type L
        {"AGRUPACONTA", "42", Accepted, "Imobilizações corpóreas"},
        {"POCAQUI", "", Accepted, ""},
        {"POCAQUI", "6423", Refused, "Conta Inválida"}, // outside 42...
        {"POCAMORDEB", "4231", Refused, "Conta Inválida"},
        {"POCAMORDEB", "6423", Accepted, "Amortizações do exercício"},
        {"POCAMORCRE", "4261", Refused, "Conta Inválida"}, // an account of 2007
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.typed + "'");
        QLineEdit* e = edit(c.column);
        jumpTo(c.column);
        if (c.hint) {
            EXPECT_EQ(form->statusText(0), QString::fromUtf8(c.hint));
        }
        EXPECT_EQ(form->caption(QLatin1String(c.column))->palette().color(QPalette::Window),
                  FormColors::focusedCaption());
        RecordingDialogs& d = session.dialogs;
        const int beeps = d.beeps;
        const qsizetype messages = d.messages.size(), errors = d.errors.size();
        retype(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        switch (c.outcome) {
        case Accepted:
            EXPECT_NE(focused(), e);
            EXPECT_EQ(d.beeps, beeps);
            EXPECT_EQ(d.messages.size(), messages);
            EXPECT_EQ(d.errors.size(), errors);
            if (c.message && form->nameLabel(QLatin1String(c.column))) {
                EXPECT_EQ(name(c.column), QString::fromUtf8(c.message));
            }
            break;
        case Refused:
            EXPECT_EQ(focused(), e);
            EXPECT_EQ(d.beeps, beeps + 1);
            if (*c.message) {
                EXPECT_EQ(d.messages.mid(messages), QStringList{QString::fromUtf8(c.message)});
            } else {
                EXPECT_EQ(d.messages.size(), messages);
            }
            break;
        case Conversion:
            EXPECT_EQ(focused(), e);
            EXPECT_EQ(d.errors.mid(errors), QStringList{QString::fromUtf8(c.message)});
            break;
        }
    }
    EXPECT_EQ(edit("TIPOIMOB")->text(), QStringLiteral("I")) << "one letter, upper case";
    click(Command::Cancelar);
    EXPECT_FALSE(master().updatesPending());
}

TEST_F(AssetCard, OfficialCodeRatesAndUsefulLife)
{
    struct Case
    {
        const char* trace;
        bool inserting;
        const char* vidaUtil; // typed before the code; nullptr: not typed
        const char* code;
        const char* message; // nullptr: accepted
        double taxasAte89, taxaActual;
        QVariant vidaUtilAfter;
        const char* name;
    };
    const Case cases[] = {
        {"new, 33.33 gives 3", true, nullptr, "2375", nullptr, 25, 33.33, 3, "Computadores"},
        {"new, 12.5 gives 8", true, "20", "2260", nullptr, 10, 12.5, 8, "Máquinas"},
        {"new, rate 0 keeps what was typed", true, "7", "100", nullptr, 0, 0, 7, "Terrenos"},
        {"new, unknown code: rates 0 and the focus stays", true, "7", "4444", "Código Oficial Inexistente", 0,
         0, 7, ""},
        {"new, no code", true, "7", "", nullptr, 0, 0, 7, ""},
        {"existing record keeps its rates", false, nullptr, "2375", nullptr, 10, 12.5, 8, "Computadores"},
    };
    openSeeded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        if (c.inserting) {
            click(Command::Inserir);
            ASSERT_EQ(focused(), form->codeEdit());
            retype(QStringLiteral("50"));
            press(Qt::Key_Return);
            ASSERT_EQ(focused(), edit("DESIGN"));
        } else {
            showAsset(1);
            press(Qt::Key_Return);
        }
        if (c.vidaUtil) {
            jumpTo("VIDAUTIL");
            retype(QString::fromLatin1(c.vidaUtil));
            press(Qt::Key_Return);
        }
        jumpTo("CODOFIC");
        retype(QString::fromLatin1(c.code));
        press(Qt::Key_Return);
        if (c.message) {
            EXPECT_EQ(focused(), edit("CODOFIC"));
            EXPECT_EQ(session.dialogs.messages.value(session.dialogs.messages.size() - 1),
                      QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(focused(), edit("SUCURSAL"));
        }
        EXPECT_DOUBLE_EQ(master().value(QStringLiteral("TAXASATE89")).toDouble(), c.taxasAte89);
        EXPECT_DOUBLE_EQ(master().value(QStringLiteral("TAXAACTUAL")).toDouble(), c.taxaActual);
        EXPECT_EQ(master().value(QStringLiteral("VIDAUTIL")).toInt(), c.vidaUtilAfter.toInt());
        EXPECT_EQ(edit("VIDAUTIL")->text(), c.vidaUtilAfter.toString());
        EXPECT_EQ(name("CODOFIC"), QString::fromUtf8(c.name));
        click(Command::Cancelar);
        ASSERT_EQ(focused(), form->grid());
    }
    EXPECT_EQ(master().rowCount(), 3);
}

// Picking a code from its list copies its two rates into an existing record too, and its name.
TEST_F(AssetCard, PickingAnOfficialCodeCopiesItsRates)
{
    openSeeded();
    press(Qt::Key_Return);
    enterField("CODOFIC");
    QStringList titles;
    ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Localizar"));
        for (int c = 0; c < dialog.grid()->model()->columnCount(); ++c)
            titles << dialog.grid()->model()->headerData(c, Qt::Horizontal).toString();
        const DataSetModel* model = dialog.grid()->dataModel();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == QLatin1String("2375"))
                dialog.grid()->selectRow(r);
        dialog.accept();
    });
    press(Qt::Key_Insert);
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Código"), QStringLiteral("Designação"),
                                   QStringLiteral("Taxa Actual")}));
    ASSERT_TRUE(backFromDialog());
    EXPECT_EQ(focused(), edit("CODOFIC"));
    EXPECT_EQ(edit("CODOFIC")->text(), QStringLiteral("2375"));
    EXPECT_EQ(name("CODOFIC"), QStringLiteral("Computadores"));
    EXPECT_DOUBLE_EQ(master().value(QStringLiteral("TAXASATE89")).toDouble(), 25);
    EXPECT_DOUBLE_EQ(master().value(QStringLiteral("TAXAACTUAL")).toDouble(), 33.33);
    EXPECT_EQ(master().value(QStringLiteral("VIDAUTIL")).toInt(), 8) << "the useful life is the record's";
    // Leaving the field afterwards keeps them: an existing record's rates are not reset.
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(master().value(QStringLiteral("TAXAACTUAL")).toDouble(), 33.33);
}

// Suppliers are listed by name within their range; a pick fills the field and the name.
TEST_F(AssetCard, FieldLookupsListTheirTableAndFillTheName)
{
    openSeeded();
    press(Qt::Key_Return);
    struct Case
    {
        const char* column;
        QStringList titles;
        QStringList keys; // the first column, in the list's order
        int pick;
        const char* picked;
        const char* name;
    };
    const Case cases[] = {
        {"FORNEC",
         {QStringLiteral("Nome da Conta"), QStringLiteral("Conta Nº")},
         {QStringLiteral("Auto Lisboa"), QStringLiteral("Metalúrgica do Norte")},
         0,
         "221002",
         "Auto Lisboa"},
        {"CCUSTO",
         {QStringLiteral("CC Nº"), QStringLiteral("Centro de Custo")},
         {QStringLiteral("CC01"), QStringLiteral("CC02")},
         1,
         "CC02",
         "Administração"},
        {"SUCURSAL",
         {QStringLiteral("Código"), QStringLiteral("Nome da Sucursal")},
         {QStringLiteral("1"), QStringLiteral("2")},
         1,
         "2",
         "Porto"},
        {"AGRUPACONTA",
         {QStringLiteral("Conta Nº"), QStringLiteral("Nome da Conta")},
         {QStringLiteral("42"), QStringLiteral("423")},
         0,
         "42",
         "Imobilizações corpóreas"},
        {"POCAQUI",
         {QStringLiteral("Conta Nº"), QStringLiteral("Nome da Conta")},
         {QStringLiteral("4231"), QStringLiteral("4823")},
         1,
         "4823",
         "Amortizações acumuladas"},
        {"POCAMORDEB",
         {QStringLiteral("Conta Nº"), QStringLiteral("NOME")},
         {QStringLiteral("6423")},
         0,
         "6423",
         "Amortizações do exercício"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        jumpTo(c.column);
        QStringList titles, keys;
        ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
            const DataSetModel* model = dialog.grid()->dataModel();
            for (int i = 0; i < model->columnCount(); ++i)
                titles << model->headerData(i, Qt::Horizontal).toString();
            for (int r = 0; r < model->rowCount(); ++r)
                keys << model->index(r, 0).data().toString();
            dialog.grid()->selectRow(c.pick);
            dialog.accept();
        });
        press(Qt::Key_Insert);
        ASSERT_EQ(answer.answered(), 1);
        ASSERT_TRUE(backFromDialog());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(edit(c.column)->text(), QString::fromLatin1(c.picked));
        EXPECT_EQ(master().value(QLatin1String(c.column)).toString(), QString::fromLatin1(c.picked));
        EXPECT_EQ(name(c.column), QString::fromUtf8(c.name));
        EXPECT_EQ(focused(), edit(c.column));
    }
    EXPECT_TRUE(session.dialogs.messages.isEmpty());
}

// "Abertura de Sucursais" opens the branches form; the lookup then lists what that form left: here nothing,
// so the pick fails with the message and the (empty) code.
TEST_F(AssetCard, TheBranchesButtonOpensItsFormAndTheLookupSeesWhatItLeft)
{
    openSeeded();
    session.exec(QStringLiteral("DELETE FROM IMBSUCURSAL"));
    QString opened;
    {
        ModalAnswer<QDialog> close([&](QDialog& dialog) {
            opened = dialog.objectName() + QLatin1Char(' ') + dialog.windowTitle();
            dialog.close();
        });
        click(Command::Sucursais);
    }
    ASSERT_TRUE(backFromDialog());
    EXPECT_EQ(opened, QStringLiteral("TIMBF004 Sucursais"));
    ASSERT_EQ(focused(), form->grid());
    press(Qt::Key_Return);
    enterField("SUCURSAL");
    ModalAnswer<LookupDialog> answer([](LookupDialog& dialog) {
        EXPECT_EQ(dialog.grid()->model()->rowCount(), 0);
        dialog.reject();
    });
    press(Qt::Key_Insert);
    ASSERT_TRUE(backFromDialog());
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Sucursal Inexistente")});
    EXPECT_EQ(focused(), edit("SUCURSAL"));
    EXPECT_EQ(edit("SUCURSAL")->text(), QString()) << "the key of no row";
}

TEST_F(AssetCard, SearchesByNumberAndByName)
{
    openSeeded();
    struct Case
    {
        const char* trace;
        std::function<void()> start;
        QStringList titles;
        QStringList firstColumn;
        int pick;
        int codigo;
    };
    const Case cases[] = {
        {"Ins",
         [] { press(Qt::Key_Insert); },
         {QStringLiteral("Código do Bem"), QStringLiteral("Designação do Bem")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         2,
         3},
        {"Ctrl+Ins",
         [] { press(Qt::Key_Insert, Qt::ControlModifier); },
         {QStringLiteral("Designação do Bem"), QStringLiteral("Código do Bem")},
         {QStringLiteral("Secretária"), QStringLiteral("Torno mecânico"), QStringLiteral("Viatura ligeira")},
         2,
         2},
        {"&Alfab.",
         [this] { click(Command::Alfab); },
         {QStringLiteral("Designação do Bem"), QStringLiteral("Código do Bem")},
         {QStringLiteral("Secretária"), QStringLiteral("Torno mecânico"), QStringLiteral("Viatura ligeira")},
         1,
         1},
        {"&Numer",
         [this] { click(Command::Numer); },
         {QStringLiteral("Código do Bem"), QStringLiteral("Designação do Bem")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        QStringList titles, first;
        ModalAnswer<LookupDialog> answer([&](LookupDialog& dialog) {
            const DataSetModel* model = dialog.grid()->dataModel();
            for (int i = 0; i < model->columnCount(); ++i)
                titles << model->headerData(i, Qt::Horizontal).toString();
            for (int r = 0; r < model->rowCount(); ++r)
                first << model->index(r, 0).data().toString();
            dialog.grid()->selectRow(c.pick);
            dialog.accept();
        });
        c.start();
        ASSERT_EQ(answer.answered(), 1);
        ASSERT_TRUE(backFromDialog());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(first, c.firstColumn);
        EXPECT_EQ(master().value(QStringLiteral("CODIGO")).toInt(), c.codigo);
        EXPECT_EQ(form->codeEdit()->text(), QString::number(c.codigo));
        EXPECT_EQ(focused(), form->grid());
    }
    EXPECT_FALSE(master().updatesPending());
}

// The list's menu offers both searches.
TEST_F(AssetCard, TheListMenuOffersBothSearches)
{
    openSeeded();
    QStringList entries;
    QTimer::singleShot(100, [&] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : m->actions())
                entries << a->text();
            m->close();
        }
    });
    const QPoint at(5, 5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, form->grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form->grid()->viewport(), &e);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Localização Numérica"),
                                    QStringLiteral("Localização Alfabética")}));
}

// What the pages get from the card: a page plugged in hears when it is shown and when the asset changes; the
// master is applied with its pending edit, and re-read after a recalculation with the panels following.
TEST_F(AssetCard, ThePagesHostContract)
{
    openSeeded();
    auto* movements = new QWidget;
    int entered = 0;
    QList<int> assets;
    form->plugPage(2, movements, {[&] { ++entered; }, [&] { assets << form->currentAsset(); }});
    EXPECT_TRUE(form->page(2)->isAncestorOf(movements));
    form->showPage(2);
    EXPECT_EQ(entered, 1);
    form->showPage(0);
    press(Qt::Key_Down);
    EXPECT_EQ(assets.value(assets.size() - 1), 2);
    EXPECT_EQ(&static_cast<AssetCardHost&>(*form).form(), form.get());
    EXPECT_EQ(&form->master(), &master());

    // The photograph's name goes out with the pending record.
    press(Qt::Key_Return);
    ASSERT_EQ(master().state(), DataSet::State::Edit);
    retype(QStringLiteral("Carrinha"));
    ASSERT_TRUE(succeeded(master().setValue(QStringLiteral("NOMEFOTO"), QStringLiteral("2.jpg"))));
    EXPECT_TRUE(form->applyMaster());
    EXPECT_EQ(session.rows(Records, QStringLiteral("CODIGO, DESIGN, NOMEFOTO")).value(1),
              QStringLiteral("2|Carrinha|2.jpg"));

    // A recalculation wrote the record: the card reads it again on the same asset.
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET VALAMORACUM = 13000 WHERE CODIGO = 2"));
    form->masterChanged();
    EXPECT_EQ(form->currentAsset(), 2);
    EXPECT_EQ(master().value(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_EQ(form->panelValue(QStringLiteral("VALAMORACUM"))->text(),
              ValueFormatter::forLocaleName(session.ctx->config.currencyLocale).currency(13000));
}

// What the card writes, on each engine.
class AssetCardWrites : public AssetCard, public ::testing::WithParamInterface<Backend>
{
protected:
    AssetCardWrites() : AssetCard(GetParam()) {}

    QVariant storedValue(int codigo, const char* column) const
    {
        QSqlQuery q(session.db());
        q.prepare(QStringLiteral("SELECT %1 FROM IMBIMOBMAS WHERE CODIGO = ?").arg(QLatin1String(column)));
        q.addBindValue(codigo);
        if (!q.exec() || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }
    QDate storedDate(int codigo, const char* column) const
    {
        return ValueFormatter::toDate(storedValue(codigo, column));
    }
};

// Coming back to the list writes the record with ANOAQUI from its earliest movement, whatever the order of
// the movements' entry; the columns the card does not touch keep their values.
TEST_P(AssetCardWrites, SavingWritesTheRecordWithTheYearOfItsFirstMovement)
{
    openSeeded();
    showAsset(2);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    retype(QStringLiteral("Viatura comercial"));
    press(Qt::Key_Return);
    backToList();
    EXPECT_EQ(storedValue(2, "DESIGN").toString(), QStringLiteral("Viatura comercial"));
    EXPECT_EQ(storedValue(2, "ANOAQUI").toString(), QString()) << "no movements";
    EXPECT_EQ(storedDate(2, "DATALIENA"), QDate(2007, 11, 30));
    EXPECT_DOUBLE_EQ(storedValue(2, "VALORALIENA").toDouble(), 4500);
    EXPECT_EQ(storedDate(2, "DATAABERTURA"), QDate(2004, 2, 1));
    EXPECT_EQ(master().value(QStringLiteral("CODIGO")).toInt(), 2) << "the list stays on the record";

    session.exec(QStringLiteral(
        "INSERT INTO IMBIMOBAQUIS (CODIGO, DATA, CODDES, DIARIO, DOCNRO, VALLIQUIDO, VALIVADED, VALIVANDED) "
        "VALUES (2, '2006-02-01 00:00:00', 1, 'D1', 9, 100, 0, 0), (2, '2003-05-10 00:00:00', 1, 'D1', 8, "
        "20000, "
        "0, 0)"));
    press(Qt::Key_Return);
    backToList();
    EXPECT_EQ(storedValue(2, "ANOAQUI").toString(), QStringLiteral("2003"));
    EXPECT_EQ(master().value(QStringLiteral("ANOAQUI")).toString(), QStringLiteral("2003"));
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(master().updatesPending());
}

TEST_P(AssetCardWrites, InsertingWritesTheNewRecordWithItsDefaults)
{
    openSeeded();
    click(Command::Inserir);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("4"));
    retype(QStringLiteral("10"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DESIGN"));
    EXPECT_FALSE(edit("DATALIENA")->isEnabled());
    EXPECT_FALSE(edit("VALORALIENA")->isEnabled());
    EXPECT_EQ(form->panelValue(QStringLiteral("DATAABERTURA"))->text(), QStringLiteral("15/03/2008"));
    EXPECT_EQ(form->currentAsset(), 10);
    retype(QStringLiteral("Compressor"));
    press(Qt::Key_Return);
    retype(QStringLiteral("COMPR"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("FORNEC"));
    jumpTo("CODOFIC");
    retype(QStringLiteral("2375"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("SUCURSAL"));
    retype(QStringLiteral("1"));
    press(Qt::Key_Return);
    retype(QStringLiteral("CC01"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("NROUNI"));
    EXPECT_EQ(edit("NROUNI")->text(), QStringLiteral("1"));
    backToList();
    ASSERT_EQ(focused(), form->grid());
    EXPECT_FALSE(form->inserting());
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('|')).toStdString();

    QStringList row;
    for (const char* column : {"DESIGN", "SIGLA", "NROUNI", "ESTADO", "ALIENADO", "TOTREINT", "REAVALIAVEL",
                               "ANOAQUI", "CODOFIC", "VIDAUTIL", "SUCURSAL", "CCUSTO"})
        row << storedValue(10, column).toString();
    EXPECT_EQ(row.join(QLatin1Char('|')), QStringLiteral("Compressor|COMPR|1|N|N|N|S||2375|3|1|CC01"));
    EXPECT_DOUBLE_EQ(storedValue(10, "TAXAACTUAL").toDouble(), 33.33);
    EXPECT_DOUBLE_EQ(storedValue(10, "TAXASATE89").toDouble(), 25);
    EXPECT_EQ(storedDate(10, "DATAABERTURA"), QDate(2008, 3, 15));
    EXPECT_EQ(master().value(QStringLiteral("CODIGO")).toInt(), 10);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(form->codeEdit()->isEnabled());
    EXPECT_EQ(master().rowCount(), 4);
}

// "N" empties the disposal; with "S" the value must be given.
TEST_P(AssetCardWrites, DisposalDateAndValueFollowAlienado)
{
    openSeeded();
    showAsset(2);
    press(Qt::Key_Return);
    jumpTo("ALIENADO");
    EXPECT_EQ(form->statusText(0), QStringLiteral("[S]-Sim [N]-Não"));
    retype(QStringLiteral("n"));
    EXPECT_EQ(edit("ALIENADO")->text(), QStringLiteral("N"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), edit("VALRESIDUAL"));
    EXPECT_FALSE(edit("DATALIENA")->isEnabled());
    EXPECT_FALSE(edit("VALORALIENA")->isEnabled());
    EXPECT_EQ(edit("DATALIENA")->text(), QString());
    EXPECT_EQ(edit("VALORALIENA")->text(), FieldText::amountText(0));
    backToList();
    EXPECT_TRUE(storedValue(2, "DATALIENA").isNull());
    EXPECT_DOUBLE_EQ(storedValue(2, "VALORALIENA").toDouble(), 0);
    EXPECT_EQ(storedValue(2, "ALIENADO").toString(), QStringLiteral("N"));

    // Disposed of again: entering Alienado opens the date and the value, which must not be empty or 0.
    press(Qt::Key_Return);
    jumpTo("ALIENADO");
    EXPECT_TRUE(edit("DATALIENA")->isEnabled());
    retype(QStringLiteral("S"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("DATALIENA"));
    QTest::keyClicks(edit("DATALIENA"), QStringLiteral("01/02/2008"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), edit("VALORALIENA"));
    for (const char* refused : {"", "0", "0,00"}) {
        SCOPED_TRACE(refused);
        session.dialogs.messages.clear();
        retype(QString::fromLatin1(refused));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), edit("VALORALIENA"));
        EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Valor de Alienação Inválido")});
    }
    retype(QStringLiteral("1200,555"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), edit("VALRESIDUAL"));
    EXPECT_EQ(edit("VALORALIENA")->text(), QStringLiteral("1200,56"));
    backToList();
    EXPECT_EQ(storedDate(2, "DATALIENA"), QDate(2008, 2, 1));
    EXPECT_DOUBLE_EQ(storedValue(2, "VALORALIENA").toDouble(), 1200.56);
}

TEST_P(AssetCardWrites, DeletionRefusesAnAssetWithMovementsAndRemovesThePhotograph)
{
    QFile photo(photos.filePath(QStringLiteral("2.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    grantCard();
    session.grantAll();
    seedParameters();
    seedTables();
    seedAssets();
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET NOMEFOTO = '2.jpg' WHERE CODIGO = 2"));
    session.exec(QStringLiteral("UPDATE IMBIMOBMAS SET NOMEFOTO = 'desaparecida.jpg' WHERE CODIGO = 3"));
    openCard();

    struct Case
    {
        int codigo;
        bool answer;
        QStringList messages; // shown, beeps with each
        bool deleted;
    };
    const Case cases[] = {
        {1, true, {QStringLiteral("Elimine 1º os Valores Aquisação ...")}, false}, // it has movements
        {2, false, {}, false},                                                     // No
        {2, true, {}, true},                                                       // its photograph goes too
        {3, true, {}, true},                                                       // a missing photograph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        RecordingDialogs& d = session.dialogs;
        d = RecordingDialogs();
        d.answer = c.answer;
        showAsset(c.codigo);
        click(Command::Eliminar);
        EXPECT_EQ(d.messages, c.messages);
        EXPECT_EQ(d.beeps, c.messages.size());
        EXPECT_EQ(d.confirmations.size(), c.messages.isEmpty() ? 1 : 0);
        if (!d.confirmations.isEmpty()) {
            EXPECT_EQ(d.confirmations.first(), QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
        }
        EXPECT_TRUE(d.errors.isEmpty()) << d.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(storedValue(c.codigo, "CODIGO").toString() == QLatin1String("<no row>"), c.deleted);
        EXPECT_EQ(focused(), form->grid());
    }
    EXPECT_FALSE(QFile::exists(photos.filePath(QStringLiteral("2.jpg"))));
    EXPECT_EQ(stored("CODIGO"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBAQUIS"), QStringLiteral("CODIGO")).size(), 2);
    EXPECT_EQ(form->codeEdit()->text(), QStringLiteral("1"));
}

// A write the database refuses (another user took the code meanwhile) goes to the update-error handling and
// the typed record stays, to be written once the way is clear.
TEST_P(AssetCardWrites, ARefusedWriteGoesToTheUpdateErrorHandlingAndLosesNothing)
{
    openSeeded();
    click(Command::Inserir);
    retype(QStringLiteral("10"));
    press(Qt::Key_Return);
    retype(QStringLiteral("Compressor"));
    press(Qt::Key_Return);
    retype(QStringLiteral("COMPR"));
    press(Qt::Key_Return);
    session.exec(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN) VALUES (10, 'Doutro utilizador')"));
    backToList();
    ASSERT_EQ(session.updateErrors.size(), 1);
    EXPECT_EQ(session.updateErrors.first().kind, UpdateKind::Inserted);
    EXPECT_EQ(session.updateErrors.first().field(QStringLiteral("DESIGN"))->newValue.toString(),
              QStringLiteral("Compressor"));
    EXPECT_EQ(session.dialogs.errors.size(), 1);
    EXPECT_EQ(storedValue(10, "DESIGN").toString(), QStringLiteral("Doutro utilizador"));
    EXPECT_TRUE(master().updatesPending()) << "the new record is still there to be written";

    session.exec(QStringLiteral("DELETE FROM IMBIMOBMAS WHERE CODIGO = 10"));
    EXPECT_TRUE(form->applyMaster());
    EXPECT_EQ(storedValue(10, "DESIGN").toString(), QStringLiteral("Compressor"));
    EXPECT_EQ(storedValue(10, "SIGLA").toString(), QStringLiteral("COMPR"));
    EXPECT_FALSE(master().updatesPending());
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetCardWrites, ::testing::ValuesIn(testBackends()), BackendName());

// Column letters of a sheet: 1 is A, 27 is AA.
QString columnLetters(int n)
{
    QString s;
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return s;
}

TEST_F(AssetCard, ExportWritesEveryRecordWithTheHeadingsAndEveryColumn)
{
    openSeeded();
    QTemporaryDir folder;
    QList<QUrl> opened;
    form->setSpreadsheetTarget(folder.path(), [&](const QUrl& url) {
        opened << url;
        return true;
    });
    click(Command::Exportar);
    ASSERT_FALSE(form->lastExport().isEmpty()) << session.dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(form->lastExport())});
    EXPECT_EQ(form->statusText(0), QString());
    const std::optional<XlsxSheet> sheet = readXlsxSheet(form->lastExport());
    ASSERT_TRUE(sheet);
    const auto text = [&](const QString& ref) {
        return sheet->cell(ref) ? sheet->cell(ref)->text : QString();
    };
    EXPECT_EQ(text(QStringLiteral("A1")), session.ctx->session.companyName);
    EXPECT_EQ(text(QStringLiteral("A2")),
              QStringLiteral("BDE Alias: ") + session.ctx->session.accountingAlias);
    EXPECT_EQ(text(QStringLiteral("A3")), QStringLiteral("Tabela: Fichas do Ruvovovided"));
    QStringList titles;
    for (int c = 1; sheet->cell(columnLetters(c) + QLatin1Char('4')); ++c)
        titles << text(columnLetters(c) + QLatin1Char('4'));
    const QStringList expected{QStringLiteral("Código do Bem"),
                               "DESIGN",
                               "SIGLA",
                               "FORNEC",
                               "NROUNI",
                               "TIPOIMOB",
                               "ESTADO",
                               "CODOFIC",
                               "TAXASATE89",
                               "TAXAACTUAL",
                               "VIDAUTIL",
                               "UTILPREVISTA",
                               "QUOMIN",
                               "INIUTIL",
                               "SUCURSAL",
                               "CCUSTO",
                               "ALIENADO",
                               "DATALIENA",
                               "VALORALIENA",
                               "TOTREINT",
                               "POCAQUI",
                               "POCAMORDEB",
                               "POCAMORCRE",
                               "AGRUPACONTA",
                               "OBSERV1",
                               "OBSERV2",
                               "VALAQUI",
                               "VALAMORACUM",
                               "VALORACTUAL",
                               "VALAREINT",
                               "VALRESIDUAL",
                               "DATAABERTURA",
                               "DATAULTAMOR",
                               "DATAULTREAV",
                               "DATAULTAQUI",
                               "PATHFOTO",
                               "NOMEFOTO",
                               "REAVALIAVEL",
                               QStringLiteral("Simul_Exerc"),
                               QStringLiteral("Ano Aquisição"),
                               "SUMUL_VALLIQ",
                               "INIAMORACUM",
                               "INIVALORACTUAL",
                               "INIVALAREINT"};
    EXPECT_EQ(titles, expected);
    // One row per record in code order, numbers as numbers.
    for (int r = 0; r < 3; ++r) {
        const std::optional<XlsxCell> code = sheet->cell(QStringLiteral("A%1").arg(5 + r));
        ASSERT_TRUE(code);
        EXPECT_TRUE(code->isNumber);
        EXPECT_EQ(code->number, r + 1);
    }
    EXPECT_EQ(text(QStringLiteral("B5")), QStringLiteral("Torno mecânico"));
    EXPECT_EQ(text(columnLetters(40) + QStringLiteral("5")), QStringLiteral("2003"));
    ASSERT_TRUE(sheet->cell(QStringLiteral("AA6")));
    EXPECT_DOUBLE_EQ(sheet->cell(QStringLiteral("AA6"))->number, 20000);
}

} // namespace

// "Importar": a file with a refused row shows the report window (whose grid can be saved as a spreadsheet)
// and writes nothing; the same file corrected is imported, the card showing the new records.
TEST_F(AssetCard, ImportarReportsRefusedRowsAndImportsAllOrNothing)
{
    openSeeded();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto csv = [&](const QString& name, const QStringList& lines) {
        return writeTextLines(dir.filePath(name), lines);
    };
    const QString title = QStringLiteral("Código do Bem;DESIGN;SIGLA;TIPOIMOB;SUCURSAL;CCUSTO;AGRUPACONTA");
    const QString faulty =
        csv(QStringLiteral("bens.csv"), {title, QStringLiteral("10;Fresadora;FRES;C;1;CC01;423"),
                                         QStringLiteral("11;;PRENSA;C;1;CC09;423")});
    QString chosen = faulty;
    const QString saved = dir.filePath(QStringLiteral("recusas.xlsx"));
    form->setImportFiles([&](QWidget*) { return chosen; }, [&](QWidget*) { return saved; });

    QStringList shown;
    ModalAnswer<ImportReportWindow> answer([&](ImportReportWindow& w) {
        QTableWidget* grid = w.grid();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->item(r, c)->text();
            shown << cells.join(QLatin1Char('|'));
        }
        const QByteArray shots = qgetenv("RUVO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("import-report.png")));
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        w.accept();
    });
    const QStringList before = session.rows(Records, QStringLiteral("CODIGO"));
    click(Command::Importar);
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("bens.csv|3|DESIGN||Designação Inválida ..."),
                                  QStringLiteral("bens.csv|3|CCUSTO|CC09|C.Custo Inexistente")}));
    EXPECT_EQ(session.rows(Records, QStringLiteral("CODIGO")), before);
    // The saved report holds the grid's rows under the titles.
    const std::optional<XlsxSheet> read = readXlsxSheet(saved);
    ASSERT_TRUE(read.has_value());
    const XlsxSheet& report = *read;
    EXPECT_EQ(report.cell(QStringLiteral("A4")).value_or(XlsxCell{}).text, QStringLiteral("Ficheiro"));
    EXPECT_EQ(report.cell(QStringLiteral("E5")).value_or(XlsxCell{}).text,
              QStringLiteral("Designação Inválida ..."));
    EXPECT_EQ(report.cell(QStringLiteral("B6")).value_or(XlsxCell{}).number, 3);

    chosen = csv(QStringLiteral("bens-ok.csv"), {title, QStringLiteral("10;Fresadora;FRES;C;1;CC01;423"),
                                                 QStringLiteral("11;Prensa;PRENSA;c;1;CC02;423")});
    session.dialogs = RecordingDialogs();
    click(Command::Importar);
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Importação concluída: 2 bem(ns).")});
    EXPECT_TRUE(session.dialogs.errors.isEmpty())
        << session.dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(session.rows(Records, QStringLiteral("CODIGO, DESIGN, TIPOIMOB")).mid(3),
              (QStringList{QStringLiteral("10|Fresadora|C"), QStringLiteral("11|Prensa|C")}));
    EXPECT_TRUE(master().locate({{QStringLiteral("CODIGO"), 11}}));
}

// After the register's file "Importar" asks for the acquisition values, the history and the cost-centre
// shares, each optional; the shares chosen are checked with the cost-centre page's messages and written with
// the records.
TEST_F(AssetCard, ImportarTakesTheOptionalFilesAndWritesTheShares)
{
    openSeeded();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto csv = [&](const QString& name, const QStringList& lines) {
        return writeTextLines(dir.filePath(name), lines);
    };
    const QString records =
        csv(QStringLiteral("bens.csv"),
            {QStringLiteral("Código do Bem;DESIGN;SIGLA;TIPOIMOB;SUCURSAL;CCUSTO;AGRUPACONTA"),
             QStringLiteral("10;Fresadora;FRES;C;1;CC01;423")});
    QString shares =
        csv(QStringLiteral("cc.csv"), {QStringLiteral("CODIGO;CCUSTO;PERC"), QStringLiteral("10;CC01;70"),
                                       QStringLiteral("10;CC09;30")});
    QStringList asked;
    form->setImportFiles([&](QWidget*) { return records; }, [&](QWidget*) { return QString(); },
                         [&](QWidget*, const QString& caption) {
                             asked << caption;
                             return caption == TIMBF021::sharesCaption() ? shares : QString();
                         });
    QStringList shown;
    ModalAnswer<ImportReportWindow> answer([&](ImportReportWindow& w) {
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.grid()->columnCount(); ++c)
                cells << w.grid()->item(r, c)->text();
            shown << cells.join(QLatin1Char('|'));
        }
        w.accept();
    });
    click(Command::Importar);
    EXPECT_EQ(asked, (QStringList{TIMBF021::movementsCaption(), TIMBF021::historyCaption(),
                                  TIMBF021::sharesCaption()}));
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("cc.csv|3|CCUSTO|CC09|Centro de Custo Inexistente ...")});
    EXPECT_EQ(session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CODIGO")), QStringList());

    shares = csv(QStringLiteral("cc-ok.csv"), {QStringLiteral("CODIGO;CCUSTO;PERC"),
                                               QStringLiteral("10;CC01;70"), QStringLiteral("10;CC02;30")});
    session.dialogs = RecordingDialogs();
    click(Command::Importar);
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(session.dialogs.messages, QStringList{QStringLiteral("Importação concluída: 1 bem(ns).")});
    EXPECT_EQ(
        session.rows(QStringLiteral("IMBIMOBCCUSTO"), QStringLiteral("CCUSTO, CODIGO, DESIGN, PERC")),
        (QStringList{QStringLiteral("CC01|10|Produção|70"), QStringLiteral("CC02|10|Administração|30")}));
}

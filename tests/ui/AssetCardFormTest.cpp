// The asset card on an open session: opening, the list's edit and save, insertion, checks, official codes,
// lookups, searches, deletion, the export and refused writes.
#include "tests/support/PrintQt.h"
#include "tests/support/XlsxReader.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/LookupDialog.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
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
    void backToList() { form->grid()->setFocus(Qt::OtherFocusReason); }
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
// RUVO_SCREENSHOTS set, each page is also saved there as a picture.
TEST_F(AssetCard, CaptionsAreWholeAndNothingOverlaps)
{
    openSeeded();
    form->resize(1280, 800);
    QTest::qWait(50);
    const QByteArray shots = qgetenv("RUVO_SCREENSHOTS");
    for (int page : {0, 1}) {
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

} // namespace

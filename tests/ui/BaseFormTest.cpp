// The base form: Enter as Tab, captions and hints, checks on leaving a field, conversions, activation,
// lookup.
#include "tests/support/PrintQt.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/ui/FormTesting.h"

#include "platform/forms/FormColors.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/DataFieldLink.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/LookupDialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

QColor captionColour(const QLabel* label)
{
    return label->palette().color(QPalette::Window);
}

// A form with four fields in tab order: a name (checked: not empty), an amount, a flag and a number.
class FieldsForm : public BaseForm
{
public:
    explicit FieldsForm(Dialogs* dialogs) : BaseForm(FormEnvironment{dialogs, QStringLiteral("RUVO 1.12")})
    {
        auto* layout = new QFormLayout;
        body()->addLayout(layout);
        const char* names[] = {"Nome", "Valor", "Activo", "Quantidade"};
        for (int i = 0; i < 4; ++i) {
            captions[i] = new QLabel(QString::fromUtf8(names[i]), this);
            edits[i] = new QLineEdit(this);
            edits[i]->setObjectName(QString::fromUtf8(names[i]));
            layout->addRow(captions[i], edits[i]);
        }
        FieldSetup name{captions[0], QStringLiteral("Nome do bem")};
        name.check = [this](const QString& text) -> Expected<void> {
            ++nameChecks;
            if (text.trimmed().isEmpty())
                return unexpected(QStringLiteral("O nome é obrigatório"));
            return {};
        };
        addField(edits[0], name);
        addField(edits[1], FieldSetup{captions[1], QStringLiteral("Valor de aquisição"), FieldKind::Amount});
        addField(edits[2], FieldSetup{captions[2], QStringLiteral("S/N"), FieldKind::Flag});
        FieldSetup quantity{captions[3], QStringLiteral("Quantidade"), FieldKind::WholeNumber};
        quantity.check = [this](const QString& text) -> Expected<void> {
            ++quantityChecks;
            if (text.toInt() > 10)
                return unexpected(QStringLiteral("No máximo 10"));
            return {};
        };
        addField(edits[3], quantity);
        edits[0]->setText(QStringLiteral("Viatura"));
    }

    int rightsChecks = 0;
    int opens = 0;
    int nameChecks = 0;
    int quantityChecks = 0;
    QLabel* captions[4];
    QLineEdit* edits[4];

protected:
    void rightsCheck() override { ++rightsChecks; }
    Expected<void> openData() override
    {
        ++opens;
        return {};
    }
};

TEST(BaseForm, EnterMovesToTheNextFieldInTabOrderAndWrapsAndIsDiscarded)
{
    RecordingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    ASSERT_EQ(focused(), form.edits[0]);
    QSignalSpy returns(form.edits[0], &QLineEdit::returnPressed);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form.edits[1]);
    EXPECT_EQ(returns.count(), 0); // the field never saw the key
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focused(), form.edits[2]);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form.edits[3]);
    press(Qt::Key_Return); // the last field wraps to the first control
    EXPECT_EQ(focused(), form.edits[0]);
    // Escape does not close the form; it closes by its own button.
    press(Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST(BaseForm, TheFocusedFieldsCaptionIsLightYellowAndItsHintShows)
{
    RecordingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    const QColor blue(0xAF, 0xCA, 0xE4), yellow(0xFF, 0xFF, 0x80);
    EXPECT_EQ(form.palette().color(QPalette::Window), blue);
    EXPECT_EQ(captionColour(form.captions[0]), yellow);
    EXPECT_EQ(captionColour(form.captions[1]), blue);
    // Panel 0 carries the product tag, panel 1 the hint of the field that has the focus.
    EXPECT_EQ(form.statusText(0), QStringLiteral("RUVO 1.12"));
    EXPECT_EQ(form.statusText(1), QStringLiteral("Nome do bem"));
    press(Qt::Key_Tab);
    EXPECT_EQ(captionColour(form.captions[0]), blue);
    EXPECT_EQ(captionColour(form.captions[1]), yellow);
    EXPECT_EQ(form.hintText(), QStringLiteral("Valor de aquisição"));

    // A form that shows hints in panel 0 carries the product tag in panel 1.
    form.setHintPanel(HintPanel::First);
    EXPECT_EQ(form.statusText(1), QStringLiteral("RUVO 1.12"));
    press(Qt::Key_Tab);
    EXPECT_EQ(form.statusText(0), QStringLiteral("S/N"));
    EXPECT_EQ(form.statusText(1), QStringLiteral("RUVO 1.12"));

    // Detached handlers: nothing is painted or checked any more.
    form.DisableEvents();
    EXPECT_EQ(captionColour(form.captions[2]), blue);
    EXPECT_EQ(form.hintText(), QString());
    form.edits[3]->setFocus();
    EXPECT_EQ(captionColour(form.captions[3]), blue);
}

TEST(BaseForm, AFailingCheckBeepsShowsItsMessageAndKeepsTheFocus)
{
    RecordingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    form.edits[0]->clear();
    form.edits[3]->setText(QStringLiteral("99")); // would fail too, but is never entered
    const int checksBefore = form.nameChecks;
    // Leaving by Tab, by Enter and by a mouse click on another field: each time the check refuses.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.edits[0]);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), form.edits[0]);
    QTest::mouseClick(form.edits[3], Qt::LeftButton);
    EXPECT_EQ(focused(), form.edits[0]);
    EXPECT_EQ(form.nameChecks - checksBefore, 3);
    EXPECT_EQ(dialogs.beeps, 3);
    EXPECT_EQ(dialogs.messages, QStringList(3, QStringLiteral("O nome é obrigatório")));
    EXPECT_EQ(form.quantityChecks, 0);
    EXPECT_EQ(captionColour(form.captions[0]), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(captionColour(form.captions[3]), QColor(0xAF, 0xCA, 0xE4));
    EXPECT_EQ(form.hintText(), QStringLiteral("Nome do bem"));

    // The form's cancel gets out without the check.
    form.focusWithoutChecks(form.edits[2]);
    EXPECT_EQ(focused(), form.edits[2]);
    EXPECT_EQ(form.nameChecks - checksBefore, 3);
    EXPECT_EQ(dialogs.messages.size(), 3);

    // With a valid value the user goes on.
    form.edits[0]->setFocus();
    QTest::keyClicks(form.edits[0], QStringLiteral("Predio"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.edits[1]);
    EXPECT_EQ(dialogs.messages.size(), 3);
}

// Messages shown in a real window of their own: the window takes the focus and gives it back, as a message
// box does. The focus moves that causes must not count as leaving or entering fields.
class FocusStealingDialogs : public RecordingDialogs
{
public:
    void information(const QString& text) override
    {
        RecordingDialogs::information(text);
        showBox();
    }
    void error(const QString& text) override
    {
        RecordingDialogs::error(text);
        showBox();
    }

private:
    void showBox()
    {
        QWidget* before = QApplication::activeWindow();
        QWidget box;
        auto* ok = new QLineEdit(&box);
        ok->setFocus();
        EXPECT_TRUE(showActive(box));
        EXPECT_EQ(QApplication::focusWidget(), ok);
        box.close();
        if (before) {
            before->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(before));
        }
    }
};

TEST(BaseForm, AMessageBoxTakingTheFocusDoesNotRunChecksAgain)
{
    FocusStealingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    form.edits[0]->clear();
    form.edits[3]->setText(QStringLiteral("99"));
    const int nameChecks = form.nameChecks;
    QTest::mouseClick(form.edits[3], Qt::LeftButton);
    EXPECT_EQ(focused(), form.edits[0]);
    EXPECT_EQ(form.nameChecks - nameChecks, 1);
    EXPECT_EQ(form.quantityChecks, 0);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("O nome é obrigatório")});

    // A conversion error shown the same way: one message, the focus stays in the number field.
    form.edits[0]->setText(QStringLiteral("Predio"));
    form.edits[3]->setFocus();
    ASSERT_EQ(focused(), form.edits[3]);
    form.edits[3]->setText(QStringLiteral("abc"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.edits[3]);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'abc' não é um número inteiro válido")});
    EXPECT_EQ(form.quantityChecks, 0); // the check does not run on text that does not convert
    EXPECT_EQ(dialogs.messages.size(), 1);
    // The activations the message windows caused repeated the rights check, never the opening.
    EXPECT_GE(form.activationCount(), 3);
    EXPECT_EQ(form.rightsChecks, form.activationCount());
    EXPECT_EQ(form.opens, 1);
}

TEST(BaseForm, AmountsAreRoundedAndFlagsUpperCasedAsTyped)
{
    PortugueseLocale portuguese;
    RecordingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    form.edits[1]->setFocus();
    QTest::keyClicks(form.edits[1], QStringLiteral("1,005"));
    press(Qt::Key_Return);
    EXPECT_EQ(form.edits[1]->text(), QStringLiteral("1,01"));
    EXPECT_EQ(focused(), form.edits[2]);
    QTest::keyClicks(form.edits[2], QStringLiteral("s"));
    EXPECT_EQ(form.edits[2]->text(), QStringLiteral("S"));
    QTest::keyClicks(form.edits[2], QStringLiteral("n")); // one letter
    EXPECT_EQ(form.edits[2]->text(), QStringLiteral("S"));

    // An amount that is not a number: the standard error message, the focus stays.
    form.edits[1]->setFocus();
    form.edits[1]->setText(QStringLiteral("12,3x"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.edits[1]);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'12,3x' não é um número válido")});
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_EQ(form.edits[1]->text(), QStringLiteral("12,3x"));
}

TEST(BaseForm, EveryActivationShowsTheTagAndChecksRightsButOpensOnce)
{
    RecordingDialogs dialogs;
    FieldsForm form(&dialogs);
    ASSERT_TRUE(showActive(form));
    EXPECT_EQ(form.activationCount(), 1);
    EXPECT_EQ(form.rightsChecks, 1);
    EXPECT_EQ(form.opens, 1);
    EXPECT_TRUE(form.eventsEnabled());

    QWidget other;
    ASSERT_TRUE(showActive(other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.activationCount(), 2);
    EXPECT_EQ(form.rightsChecks, 2);
    EXPECT_EQ(form.opens, 1);
    EXPECT_EQ(form.statusText(0), QStringLiteral("RUVO 1.12"));
    EXPECT_EQ(focused(), form.edits[0]); // the focus came back, no field was left
    EXPECT_EQ(form.nameChecks, 0);
}

// Data-aware fields and the lookup over the code table.
TEST(BaseForm, DataAwareFieldsShowTheCurrentRowAndEditTheBuffer)
{
    PortugueseLocale portuguese;
    CodeTable table;
    ASSERT_TRUE(table.dataSet.open());
    RecordingDialogs dialogs;
    BaseForm form(FormEnvironment{&dialogs, {}});
    auto* description = new QLineEdit(&form);
    auto* rate = new QLineEdit(&form);
    form.body()->addWidget(description);
    form.body()->addWidget(rate);
    form.bindField(description, &table.dataSet, QStringLiteral("DESCRI"), FieldSetup{});
    form.bindField(rate, &table.dataSet, QStringLiteral("TAXA"), FieldSetup{nullptr, {}, FieldKind::Amount});
    ASSERT_TRUE(showActive(form));
    EXPECT_EQ(description->text(), QStringLiteral("Edifícios"));
    EXPECT_EQ(rate->text(), QStringLiteral("5,00"));
    table.dataSet.last();
    EXPECT_EQ(description->text(), QStringLiteral("Mobiliário"));
    EXPECT_EQ(rate->text(), QStringLiteral("12,50"));

    // Typing edits the row (the edit starts by itself); leaving the amount writes the rounded value.
    description->setFocus();
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("Moveis"));
    EXPECT_EQ(table.dataSet.state(), DataSet::State::Edit);
    EXPECT_EQ(table.dataSet.value(QStringLiteral("DESCRI")).toString(), QStringLiteral("Moveis"));
    press(Qt::Key_Return);
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("12,345"));
    press(Qt::Key_Return);
    EXPECT_EQ(rate->text(), QStringLiteral("12,35"));
    EXPECT_DOUBLE_EQ(table.dataSet.value(QStringLiteral("TAXA")).toDouble(), 12.35);
    // Nothing reaches the database until the cache is applied; cancelling shows the row as it was.
    EXPECT_EQ(table.stored(), originalRows());
    table.dataSet.cancel();
    EXPECT_EQ(description->text(), QStringLiteral("Mobiliário"));
    EXPECT_EQ(rate->text(), QStringLiteral("12,50"));
}

TEST(BaseForm, ALookupCopiesTheKeyOfItsCurrentRowHoweverItCloses)
{
    enum class Ending
    {
        Confirm,
        Cancel,
        CloseWindow
    };
    for (Ending ending : {Ending::Confirm, Ending::Cancel, Ending::CloseWindow}) {
        SCOPED_TRACE(int(ending));
        CodeTable table;
        RecordingDialogs dialogs;
        BaseForm form(FormEnvironment{&dialogs, {}});
        auto* code = new QLineEdit(&form);
        form.body()->addWidget(code);
        form.addField(code, FieldSetup{});
        form.setLookup(code, LookupSetup{&table.dataSet,
                                         {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                          {QStringLiteral("DESCRI"), QStringLiteral("Descrição")}},
                                         QStringLiteral("CODIGO")});
        ASSERT_TRUE(showActive(form));
        ASSERT_EQ(focused(), code);
        QString title;
        int columns = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<LookupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            columns = dialog->grid()->model()->columnCount();
            // The user moves to the second row, then ends the search.
            QTest::keyClick(dialog->grid(), Qt::Key_Down);
            if (ending == Ending::Confirm)
                dialog->accept();
            else if (ending == Ending::Cancel)
                dialog->reject();
            else
                dialog->close();
        });
        press(Qt::Key_Insert); // opens the lookup (the closed data set is opened for it)
        EXPECT_EQ(title, QStringLiteral("Localizar"));
        EXPECT_EQ(columns, 2);
        EXPECT_EQ(code->text(), QStringLiteral("2"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(focused(), code);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

TEST(BaseForm, TheFieldMenuOffersTheLookup)
{
    CodeTable table;
    RecordingDialogs dialogs;
    BaseForm form(FormEnvironment{&dialogs, {}});
    auto* plain = new QLineEdit(&form);
    auto* code = new QLineEdit(&form);
    form.addField(plain, FieldSetup{});
    form.setLookup(code, LookupSetup{&table.dataSet, {}, QStringLiteral("CODIGO")});
    std::unique_ptr<QMenu> plainMenu(form.createFieldMenu(plain));
    EXPECT_EQ(plainMenu->findChild<QAction*>(QStringLiteral("LookupAction")), nullptr);
    std::unique_ptr<QMenu> menu(form.createFieldMenu(code));
    QAction* find = menu->findChild<QAction*>(QStringLiteral("LookupAction"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Localizar"));
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    find->trigger();
    EXPECT_EQ(code->text(), QStringLiteral("1")); // the first row was current
}

} // namespace

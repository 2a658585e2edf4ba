// The confirmation box of the programs, with Qt's Portuguese translations loaded as at start: its buttons
// read in Portuguese.
#include "platform/base/QtTranslations.h"
#include "platform/forms/WidgetDialogs.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Succeeded.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(StandardButtons, ConfirmationReadsSimAndNao)
{
    const Expected<QStringList> installed = QtTranslations::install(*QCoreApplication::instance());
    ASSERT_TRUE(succeeded(installed)) << "the package qt6-translations-l10n is missing";
    QStringList texts;
    // Reads the open box's buttons, then answers No.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        box->button(QMessageBox::No)->click();
    });
    WidgetDialogs dialogs;
    const bool answer = dialogs.confirm(QStringLiteral("Confirma?"));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    // Other tests of this program expect Qt's texts as they are.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());

    EXPECT_FALSE(answer);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    EXPECT_EQ(cancel, QStringLiteral("Cancelar"));
}

// The new version's question dialog.
#include "platform/updater/ui/UpdateQuestionDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The labels, news box and buttons are all created with this dialog as parent, so the dialog
// deletes them when it goes.
UpdateQuestionDialog::UpdateQuestionDialog(const UpdateOffer& offer, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateQuestionDialog"));
    setWindowTitle(QStringLiteral("Actualização disponível"));
    auto* layout = new QVBoxLayout(this);
    // arg() with two strings fills %1 with offer.newVersion and %2 with offer.currentVersion, so
    // the heading names the new version first.
    auto* heading =
        new QLabel(QStringLiteral("Está disponível a versão %1 do programa (versão instalada: %2).")
                       .arg(offer.newVersion, offer.currentVersion),
                   this);
    heading->setObjectName(QStringLiteral("LabelVersao"));
    // The label's own font is copied so that only the weight changes and its family and size stay.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    // With empty news the news box is left out, and the dialog shows only the heading, the
    // question and the buttons.
    if (!offer.news.isEmpty()) {
        auto* news = new QPlainTextEdit(offer.news, this);
        news->setObjectName(QStringLiteral("Novidades"));
        news->setReadOnly(true);
        news->setMinimumSize(420, 160);
        layout->addWidget(news);
    }
    layout->addWidget(new QLabel(QStringLiteral("Deseja descarregar e instalar a nova versão agora?"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    buttons->button(QDialogButtonBox::Yes)->setText(QStringLiteral("&Sim"));
    buttons->button(QDialogButtonBox::No)->setText(QStringLiteral("&Não"));
    // Não is the default button, so pressing Enter declines.
    buttons->button(QDialogButtonBox::No)->setDefault(true);
    // Only Sim leads to accept(); Não, Escape or closing the window end in reject().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

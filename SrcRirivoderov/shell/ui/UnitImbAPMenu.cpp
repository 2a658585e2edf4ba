// The splash window: black, borderless, centred, with the product picture, the web address and the title.
#include "SrcRirivoderov/shell/ui/UnitImbAPMenu.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

// The splash is black with yellow text (255, 255, 0). Its three labels stack the picture, the bold
// title and the given web address, in that order.
TIMBAPMENU::TIMBAPMENU(const QString& webAddress, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TIMBAPMENU"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    auto* picture = new QLabel(QStringLiteral("▦"), this);
    picture->setAlignment(Qt::AlignCenter);
    QFont big = picture->font();
    big.setPointSize(48);
    picture->setFont(big);
    auto* title = new QLabel(QStringLiteral("Gestão do Ruvovovided"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(20);
    tf.setBold(true);
    title->setFont(tf);
    auto* web = new QLabel(webAddress, this);
    web->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addWidget(web);
    // The size is set before centring because the move uses rect(). For a 460 by 260 window,
    // rect().center() is (229, 129). On an available area of 1920 by 1040 at the origin, the
    // centre (960, 520) puts the top-left at (731, 391). Without a primary screen the window keeps
    // the position Qt gives it.
    resize(460, 260);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The version upgrade window.
#include "SrcRirivoderov/shell/ui/GERPVERSAO.h"

#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/data/VersionUpgrade.h"
#include "platform/forms/FormColors.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
    }
    return l;
}

} // namespace

// The window is application-modal, stays on top and is filled with the form background colour. The
// four success labels start hidden, and the minimum width comes from the longest of them, so
// showing them does not resize the window.
TGERFVERSAO::TGERFVERSAO(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TGERFVERSAO"));
    setWindowTitle(Caption);
    setWindowModality(Qt::ApplicationModal);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColors::background());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 18, 24, 18);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    m_previousCaption =
        label(this, QStringLiteral("LabelVersaoAnterior"), QStringLiteral("Versão  Anterior : "), true);
    m_previous = label(this, QStringLiteral("VersaoAnterior"), QString(), true);
    grid->addWidget(m_previousCaption, 0, 0, Qt::AlignRight);
    grid->addWidget(m_previous, 0, 1, Qt::AlignLeft);
    auto* done = label(this, QStringLiteral("LabelFinalizada"),
                       QStringLiteral("Actualização da Versão finalizada"), true);
    auto* success = label(this, QStringLiteral("LabelSucesso"), QStringLiteral("com Sucesso !!! "), true);
    auto* newCaption = label(this, QStringLiteral("LabelNovaVersao"), QStringLiteral("Nova Versão :"), true);
    m_newVersion = label(this, QStringLiteral("NovaVersao"), QString(), true);
    grid->addWidget(done, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(success, 2, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(newCaption, 3, 0, Qt::AlignRight);
    grid->addWidget(m_newVersion, 3, 1, Qt::AlignLeft);
    m_success = {done, success, newCaption, m_newVersion};
    for (QLabel* l : m_success)
        l->hide();
    outer->addLayout(grid, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status = new QLabel(status);
    m_status->setObjectName(QStringLiteral("StatusPanel0"));
    status->addWidget(m_status, 1);
    outer->addWidget(status);
    // Room for the longest text, so the window keeps its size when the success labels show.
    setMinimumWidth(done->sizeHint().width() + 80);
}

std::function<void(const QString&)> TGERFVERSAO::progress()
{
    // The callback holds a QPointer rather than this, so a call after the window is deleted does
    // nothing.
    return [window = QPointer<TGERFVERSAO>(this)](const QString& version) {
        if (window)
            window->stepReached(version);
    };
}

// The first step sets the status, shows and records whatever VersionUpgrade::previousVersion
// gives, fits the size, centres the window and shows it. Every step, the first included, then
// shows and records version, so the first call adds two entries to versionsShown.
void TGERFVERSAO::stepReached(const QString& version)
{
    if (!m_shown) {
        m_shown = true;
        m_status->setText(Processing);
        m_previous->setText(VersionUpgrade::previousVersion(version));
        m_versionsShown << m_previous->text();
        for (QLabel* l : m_success)
            l->hide();
        adjustSize();
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        // The window is centred over the owner's window while that is visible, otherwise over its
        // own screen's available area.
        const QRect area = over && over->isVisible() ? over->frameGeometry()
                           : screen()                ? screen()->availableGeometry()
                                                     : QRect();
        // An invalid area, with neither a visible owner window nor a screen, leaves the position
        // unchanged.
        if (area.isValid())
            move(area.center() - rect().center());
        show();
        paintNow();
    }
    m_previous->setText(version);
    m_versionsShown << version;
    paintNow();
}

void TGERFVERSAO::finish(bool upgraded)
{
    // Returns without closing when no step ran, so a window that was never shown is left
    // untouched.
    if (!m_shown)
        return;
    // On failure the window closes with the last version still showing. On success the
    // previous-version row is hidden and the success labels show the program version, painted
    // before close().
    if (upgraded) {
        m_status->setText(QStringLiteral(" "));
        m_previousCaption->hide();
        m_previous->hide();
        m_newVersion->setText(SessionContext::ProgramVersion);
        for (QLabel* l : m_success)
            l->show();
        paintNow();
    }
    close();
}

void TGERFVERSAO::paintNow()
{
    // The upgrade runs on this thread: let the window paint between steps, without taking the user's input.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TGERFVERSAO::statusText() const
{
    return m_status->text();
}

QString TGERFVERSAO::previousVersionText() const
{
    return m_previous->text();
}

QString TGERFVERSAO::newVersionText() const
{
    return m_newVersion->text();
}

bool TGERFVERSAO::successShown() const
{
    // The first success label is checked for all four, since they are only ever shown and hidden
    // together.
    return !m_success.isEmpty() && !m_success.first()->isHidden();
}

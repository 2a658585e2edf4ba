// The report preview window.
#include "platform/report/ui/ReportPreview.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ui/PageCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Ascending fixed zooms: the combo lists them, and zoomIn and zoomOut step through them.
const double ZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
}

ReportPreview::ReportPreview(LaidOutReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report))
{
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Pré-visualização") : m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* st = style();
    m_first = bar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primeira"), this,
                             &ReportPreview::firstPage);
    m_first->setToolTip(QStringLiteral("Primeira página"));
    m_previous = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Anterior"),
                                this, &ReportPreview::previousPage);
    m_previous->setToolTip(QStringLiteral("Página anterior"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setAccessibleName(QStringLiteral("Página"));
    // With no pages the range is 0 to 1 so the box can show 0; otherwise it runs from 1 to the
    // page count.
    m_pageBox->setRange(m_report.pageCount() > 0 ? 1 : 0, std::max(1, m_report.pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" de %1 ").arg(m_report.pageCount()), bar);
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Seguinte"), this,
                            &ReportPreview::nextPage);
    m_next->setToolTip(QStringLiteral("Página seguinte"));
    m_last = bar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última"), this,
                            &ReportPreview::lastPage);
    m_last->setToolTip(QStringLiteral("Última página"));
    // Navigation shows its pictures only (the names are in the tool tips), so that print and save stay in
    // view on small screens.
    for (QAction* a : {m_first, m_previous, m_next, m_last})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addSeparator();
    bar->addAction(QStringLiteral("−"), this, &ReportPreview::zoomOut)->setToolTip(QStringLiteral("Reduzir"));
    m_zoomBox = new QComboBox(bar);
    // Items 0 and 1 are the fitting modes; each later item carries its zoom as item data.
    m_zoomBox->addItem(QStringLiteral("Largura da página"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"));
    for (double z : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(int(std::lround(z * 100))), z);
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("+"), this, &ReportPreview::zoomIn)->setToolTip(QStringLiteral("Ampliar"));
    bar->addSeparator();
    m_print = bar->addAction(QStringLiteral("Imprimir..."), this, &ReportPreview::print);
    m_save = bar->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Gravar como..."),
                            this, &ReportPreview::save);
    bar->addSeparator();
    bar->addAction(st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Fechar"), this,
                   &QDialog::accept);

    // The canvas gets no parent here; setWidget makes the scroll area own it.
    m_canvas = new PageCanvas(m_report);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_canvas);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // m_empty and m_scroll share the layout; refresh shows exactly one of them.
    m_empty = new QLabel(QStringLiteral("O relatório não tem páginas."), this);
    m_empty->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_empty, 1);

    // A value below 1 only occurs with no pages, where there is nothing to go to.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v >= 1)
            goToPage(v - 1);
    });
    // activated fires only on a user's choice, so refresh setting the index does not come back
    // here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoomMode(ZoomMode::PageWidth);
        else if (index == 1)
            setZoomMode(ZoomMode::WholePage);
        else
            setZoom(m_zoomBox->itemData(index).toDouble());
    });
    resize(900, 700);
    // Sets the initial enabled states and combo text for page 0 in page-width mode.
    refresh();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_canvas->page();
}

void ReportPreview::goToPage(int index)
{
    if (m_report.pageCount() == 0)
        return;
    // Clamping keeps previous on the first page and next on the last where they are; e.g. index 7
    // with 5 pages goes to index 4.
    index = std::clamp(index, 0, m_report.pageCount() - 1);
    m_canvas->setPage(index);
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    refresh();
}

void ReportPreview::firstPage()
{
    goToPage(0);
}

void ReportPreview::previousPage()
{
    goToPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    goToPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    goToPage(m_report.pageCount() - 1);
}

double ReportPreview::zoom() const
{
    return m_canvas->zoom();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    // The mode is kept so later resizes refit the page.
    m_mode = mode;
    applyZoomMode();
    refresh();
}

void ReportPreview::setZoom(double zoom)
{
    // An explicit zoom leaves the fitting modes, so resizing the window no longer changes it.
    m_mode = ZoomMode::Fixed;
    m_canvas->setZoom(zoom);
    refresh();
}

void ReportPreview::zoomIn()
{
    // Picks the first step above the current zoom, with 1e-6 slack so a zoom equal to a step is
    // not picked again; e.g. 0.9 goes to 1.0 and 1.0 to 1.25.
    for (double z : ZoomSteps)
        if (z > zoom() + 1e-6) {
            setZoom(z);
            return;
        }
    // Past the last step, 4.0 goes to 5.0 and so on; the canvas caps the zoom at 8.
    setZoom(zoom() * 1.25);
}

void ReportPreview::zoomOut()
{
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < zoom() - 1e-6) {
            setZoom(*it);
            return;
        }
    // Below the first step, 0.25 goes to 0.2, down to the canvas floor of 0.05.
    setZoom(zoom() / 1.25);
}

void ReportPreview::applyZoomMode()
{
    // Fixed mode leaves the zoom alone; the two fitting modes recompute it from the viewport size.
    const QSize area = m_scroll->viewport()->size();
    if (m_mode == ZoomMode::PageWidth) {
        // The vertical scroll bar appears once the page is taller than the window: leave room for it.
        const int bar = m_scroll->verticalScrollBar()->isVisible()
                            ? 0
                            : m_scroll->verticalScrollBar()->sizeHint().width();
        // When the bar is already visible the viewport already excludes it, so bar is 0 and
        // nothing more is taken off.
        m_canvas->setZoom(m_canvas->zoomForWidth(area.width() - bar));
    } else if (m_mode == ZoomMode::WholePage) {
        m_canvas->setZoom(m_canvas->zoomForPage(area));
    }
}

void ReportPreview::refresh()
{
    const int pages = m_report.pageCount();
    // currentPage is 0 even with no pages, so all navigation is disabled then.
    const int page = currentPage();
    m_scroll->setVisible(pages > 0);
    m_empty->setVisible(pages == 0);
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < pages);
    m_last->setEnabled(page + 1 < pages);
    m_print->setEnabled(pages > 0);
    m_save->setEnabled(pages > 0);
    // Typing a page number only makes sense with more than one page.
    m_pageBox->setEnabled(pages > 1);
    {
        // Blocked so setting the shown value does not call goToPage and refresh again.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(pages > 0 ? page + 1 : 0);
    }
    const QSignalBlocker block(m_zoomBox);
    if (m_mode == ZoomMode::PageWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_mode == ZoomMode::WholePage)
        m_zoomBox->setCurrentIndex(1);
    else {
        // A fixed zoom shows as its rounded percentage, e.g. 1.333 as "133 %"; a value not yet
        // listed is appended once and kept, so later refreshes find it.
        const QString text = QStringLiteral("%1 %").arg(int(std::lround(zoom() * 100)));
        int index = m_zoomBox->findText(text);
        if (index < 0) {
            m_zoomBox->addItem(text, zoom());
            index = m_zoomBox->count() - 1;
        }
        m_zoomBox->setCurrentIndex(index);
    }
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window maximises on every show, and the zoom is refitted to the new viewport.
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    applyZoomMode();
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Each resize refits the page in page-width and whole-page modes.
    applyZoomMode();
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Home:
        // Home and End without Ctrl fall through to the dialog's own handling.
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    case Qt::Key_Plus:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        break;
    }
    // Other keys go to QDialog.
    QDialog::keyPressEvent(event);
}

bool ReportPreview::printTo(QPrinter& printer, int fromPage, int toPage)
{
    const int pages = m_report.pageCount();
    if (pages == 0)
        return false;
    // A zero or negative bound on either side prints every page.
    if (fromPage <= 0 || toPage <= 0) {
        fromPage = 1;
        toPage = pages;
    }
    fromPage = std::clamp(fromPage, 1, pages);
    // toPage is clamped from fromPage, so an inverted range prints one page: 3 to 2 of 5 prints
    // page 3 only, and a start of 9 prints page 5.
    toPage = std::clamp(toPage, fromPage, pages);
    // The whole sheet is ours: the layout already keeps the report's margins.
    printer.setFullPage(true);
    // The sheet is A4 for A4 reports and Letter for any other paper, with no margins.
    printer.setPageLayout(QPageLayout(
        QPageSize(m_report.page.paper == PageSetup::Paper::A4 ? QPageSize::A4 : QPageSize::Letter),
        m_report.page.orientation == PageSetup::Orientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0)));
    printer.setDocName(m_report.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const PageRenderer renderer(m_report);
    // Printer resolution is in dots per inch; e.g. 1200 dpi gives about 47.2 dots per millimetre.
    const double pxPerMm = printer.resolution() / 25.4;
    // With the full page, the painter's origin is the paper's corner.
    for (int p = fromPage; p <= toPage; ++p) {
        // newPage goes between pages, never before the first, or a blank sheet would come out
        // first.
        if (p > fromPage)
            printer.newPage();
        renderer.draw(painter, p - 1, pxPerMm);
    }
    // The result is whether the painter finished without error.
    return painter.end();
}

Expected<QStringList> ReportPreview::saveAs(const QString& path, ExportFormat format)
{
    return ReportExport::write(m_report, format, path);
}

void ReportPreview::print()
{
    if (m_report.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The dialog offers pages 1 to the page count, and the current page as a choice.
    dialog.setMinMax(1, m_report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = 0;
    // All pages leaves from and to at 0, which printTo reads as every page; the current page
    // becomes a 1-based range of one.
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage() + 1;
    }
    if (!printTo(printer, from, to))
        QMessageBox::warning(this, QStringLiteral("Imprimir"),
                             QStringLiteral("Não foi possível imprimir o relatório."));
}

void ReportPreview::save()
{
    if (m_report.pageCount() == 0)
        return;
    QStringList filters;
    const QList<ExportFormat> formats = ReportExport::all();
    for (ExportFormat f : formats)
        filters << ReportExport::filter(f);
    // filters follows the order of formats, so a filter's index picks its format.
    QString selected = filters.front();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Gravar como"), QString(),
                                                filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    const ExportFormat format =
        ReportExport::formatForSave(&path, formats.value(std::max(0, int(filters.indexOf(selected)))));
    // Only a failure is shown; the list of files written is not used here.
    if (const Expected<QStringList> saved = saveAs(path, format); !saved)
        QMessageBox::warning(this, QStringLiteral("Gravar como"), saved.error());
}

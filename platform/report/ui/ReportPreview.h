// The report preview window: opens maximised at page width; pages, zoom, print and save in every format.
#pragma once

#include "platform/report/LaidOutReport.h"
#include "platform/report/ReportExport.h"

#include <QDialog>

class PageCanvas;
class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode
    {
        PageWidth,
        WholePage,
        Fixed
    };

    // Takes the laid-out report (moved in, kept for the window's life).
    explicit ReportPreview(LaidOutReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const LaidOutReport& report() const { return m_report; }
    int currentPage() const; // 0-based
    void goToPage(int index);
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);
    void setZoom(double zoom); // fixed zoom; 1.0 is real size
    double zoom() const;
    PageCanvas* canvas() const { return m_canvas; }

    // Draws pages from..to (1-based, inclusive; 0 and 0 for all) on a printer set up by the caller.
    bool printTo(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // Writes the report in one format and gives the files written; PNG and SVG write one file per page.
    Expected<QStringList> saveAs(const QString& path, ExportFormat format);

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    // The system's print dialog, then printing.
    void print();
    // The save dialog with every format, then writing.
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyZoomMode();
    void refresh();

    LaidOutReport m_report;
    ZoomMode m_mode = ZoomMode::PageWidth;
    PageCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_print = nullptr;
    QAction* m_save = nullptr;
    QLabel* m_empty = nullptr;
};

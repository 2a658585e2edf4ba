// The report preview window: opens maximised at page width, moves between pages, zooms, prints and saves.
#include "platform/report/ui/ReportPreview.h"
#include "SrcRirivoderov/tables/IMBPR003.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ui/PageCanvas.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The official-codes report over 130 rows: three Letter pages.
LaidOutReport officialCodes(int rows = 130)
{
    // Only this frame's texts feed the report heading, and `printedAt` is fixed, so every run lays
    // out the same pages.
    ReferenceTableReport::Frame frame;
    frame.companyName = QStringLiteral("Metalúrgica do Vouga, S.A.");
    frame.reportNotice = QStringLiteral("Processado por computador");
    frame.printedAt = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    // The column names follow the order of each row's values: code, designation, three group
    // codes, then two rates.
    TableDataSource data({"CODIGO", "DESIGN", "CODTAB", "CODDIV", "CODGRP", "TAXAATE90", "TAXAACTUAL"});
    // The row count decides the page count. The default 130 rows give the three pages the first
    // test asserts. Row i carries code i*5, so the last row has code 650 and designation "... nº
    // 130", which the print test looks for on page 3.
    for (int i = 1; i <= rows; ++i)
        data.addRow(
            {i * 5, QStringLiteral("Construções e equipamentos nº %1").arg(i), "1", "2", "3", 10.0, 12.5});
    // The definition is built on the frame, then laid out over the data source; the laid-out
    // result is what `ReportPreview` takes.
    return ReportLayout::layOut(TIMBFPR003::definition().build(frame), &data);
}

// Gives each test its own temporary directory for the screenshot, the printed PDF and the saved
// exports.
class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With `RUVO_KEEP_TEST_FILES` set, the directory survives the test and its path is
        // printed, so the files can be opened afterwards.
        if (qEnvironmentVariableIsSet("RUVO_KEEP_TEST_FILES")) {
            dir.setAutoRemove(false);
            std::cout << "files in " << dir.path().toStdString() << std::endl;
        }
    }
    QTemporaryDir dir;
};

TEST_F(Preview, OpensMaximisedAtPageWidthOnTheFirstPage)
{
    ReportPreview preview(officialCodes());
    ASSERT_EQ(preview.report().pageCount(), 3);
    preview.show();
    // Lets the window reach its maximised size and lay out before any width is read. Without it,
    // the viewport width could be the one from before maximising.
    QTest::qWait(50);
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.windowTitle(), "Códigos Oficiais");
    EXPECT_EQ(preview.zoomMode(), ReportPreview::ZoomMode::PageWidth);
    EXPECT_EQ(preview.currentPage(), 0);
    // The sheet fills the visible width of the scroll area (within a few pixels).
    const auto* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The canvas must lie within 4 pixels below the viewport width. For example, a 1000 pixel
    // viewport allows a canvas of 996 to 1000 pixels.
    const int room = scroll->viewport()->width();
    EXPECT_LE(preview.canvas()->width(), room);
    EXPECT_GE(preview.canvas()->width(), room - 4)
        << "canvas " << preview.canvas()->width() << " of " << room;
    EXPECT_EQ(preview.findChild<QComboBox*>()->currentText(), "Largura da página");

    // What the user sees: the window's picture, also kept for a look when asked.
    const QImage shot = preview.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(dir.filePath("preview.png"));
    // The sheet is white and the page's text is drawn on it: the picture holds white and dark pixels.
    int white = 0, dark = 0;
    // Samples every third pixel each way, so about one ninth of the pixels are read. The white
    // bound is a quarter of those samples: a 900x600 shot gives 300*200 = 60000 samples and needs
    // more than 900*600/9/4 = 15000 white ones.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3) {
            const int g = qGray(shot.pixel(x, y));
            white += g > 250;
            dark += g < 80;
        }
    EXPECT_GT(white, shot.width() * shot.height() / 9 / 4);
    EXPECT_GT(dark, 100);
}

TEST_F(Preview, MovesBetweenPagesByButtonsKeysAndTheNumberBox)
{
    ReportPreview preview(officialCodes());
    preview.show();
    // The spin box counts pages from 1, while `currentPage()` counts from 0.
    auto* box = preview.findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(box->maximum(), 3);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(box->value(), 2);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.nextPage(); // stays on the last page
    EXPECT_EQ(preview.currentPage(), 2);
    // From the last page, PageUp goes back one page, and Ctrl+Home then returns to the first.
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 0);
    // Setting the box moves both the preview and the canvas; box value 3 is page index 2.
    box->setValue(3);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.canvas()->page(), 2);
}

TEST_F(Preview, ZoomsInStepsAndBackToThePageWidth)
{
    ReportPreview preview(officialCodes());
    preview.show();
    QTest::qWait(20);
    // Kept so the return to PageWidth mode at the end can be compared with the opening width.
    const int widthAtPageWidth = preview.canvas()->width();
    // A fixed factor switches the mode from PageWidth to Fixed.
    preview.setZoom(1.0);
    EXPECT_EQ(preview.zoomMode(), ReportPreview::ZoomMode::Fixed);
    const int real = preview.canvas()->width();
    // One step in from 1.0 gives 1.25, and two steps out give 0.75, which the combo box shows as
    // "75 %".
    preview.zoomIn();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(preview.canvas()->width(), real);
    preview.zoomOut();
    preview.zoomOut();
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);
    EXPECT_EQ(preview.findChild<QComboBox*>()->currentText(), "75 %");
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    // WholePage scales the sheet so its whole height fits the viewport.
    EXPECT_LE(preview.canvas()->height(), preview.findChild<QScrollArea*>()->viewport()->height());
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    // Back in PageWidth mode, the width is taken again from the viewport and must land within 20
    // pixels of the opening width.
    EXPECT_NEAR(preview.canvas()->width(), widthAtPageWidth, 20);
}

TEST_F(Preview, PrintsTheChosenPagesThroughAPrinter)
{
    // The check reads the PDF's text through `pdftotext`, so the test is skipped where that
    // program is absent.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    ReportPreview preview(officialCodes());
    // A printer writing PDF stands for the system's printer: the same painting reaches both.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    // Pages 2 to 3 count from 1 and include both ends: the text holds pages 2 and 3 and not page
    // 1.
    ASSERT_TRUE(preview.printTo(printer, 2, 3));
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", dir.filePath("impresso.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // `pdftotext` ends each page with a form feed, so two form feeds mean exactly two printed
    // pages.
    EXPECT_EQ(text.count('\f'), 2) << "two pages";
    EXPECT_FALSE(text.contains("Página : 1"));
    EXPECT_TRUE(text.contains("Página : 2"));
    EXPECT_TRUE(text.contains("Página : 3"));
    EXPECT_TRUE(text.contains("Construções e equipamentos nº 130"));
}

TEST_F(Preview, SavesInEveryFormat)
{
    // 20 rows keep each export small, yet every file must still exceed 100 bytes.
    ReportPreview preview(officialCodes(20));
    for (ExportFormat f : ReportExport::all()) {
        const QString path = dir.filePath("codofic." + ReportExport::suffix(f));
        // `saveAs` returns the list of files it wrote; for each format here that is exactly the
        // one path asked for.
        const Expected<QStringList> saved = preview.saveAs(path, f);
        EXPECT_TRUE(saved) << saved.error().toStdString();
        EXPECT_EQ(saved.value_or(QStringList()), QStringList{path});
        EXPECT_GT(QFileInfo(path).size(), 100) << path.toStdString();
    }
}

TEST_F(Preview, AnEmptyReportSaysSoAndOffersNothingToPrint)
{
    // A default-built `LaidOutReport` has no pages.
    ReportPreview preview{LaidOutReport()};
    preview.show();
    const QList<QLabel*> labels = preview.findChildren<QLabel*>();
    // The message counts only on a visible label, not on one that merely exists.
    const bool said = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisible() && l->text() == "O relatório não tem páginas.";
    });
    EXPECT_TRUE(said);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("nada.pdf"));
    // With no page range given, printing an empty report fails, and the PDF file is never created.
    EXPECT_FALSE(preview.printTo(printer));
    EXPECT_FALSE(QFile::exists(dir.filePath("nada.pdf")));
}

} // namespace

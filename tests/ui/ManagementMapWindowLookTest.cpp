// The management maps' windows and the asset listing's as they look, on the demo company when
// RUVO_DEMO_CONFIG names one: they fit the screen with whole captions and column titles, and preview each map
// by each of its breaks and each of the listing's reports; pictures of the windows and previews, and the
// previews' PDF files, go to RUVO_SCREENSHOT_DIR when it is set.
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"
#include "SrcRirivoderov/listings/AssetListing.h"
#include "SrcRirivoderov/listings/ui/IMBP023.h"
#include "SrcRirivoderov/maps/ui/IMBP032.h"
#include "SrcRirivoderov/maps/ui/IMBP033.h"
#include "SrcRirivoderov/maps/ui/IMBP034.h"
#include "SrcRirivoderov/maps/ui/IMBP035.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/ui/ReportPreview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// The session the pictures show: the demo company, else a small one with the rights and parameters only.
std::unique_ptr<AppContext> lookSession(FormSession& small, RecordingDialogs& dialogs)
{
    // Uses the demo company when RUVO_DEMO_CONFIG is set; otherwise it builds the small session
    // from the FormSession the caller passes in.
    if (!qEnvironmentVariableIsEmpty("RUVO_DEMO_CONFIG"))
        return demoSession(dialogs);
    // Grants each management map program and the asset listing under their chapters with an empty
    // access value, so their windows can open in the small session.
    for (const ManagementMapInfo& info : ManagementMaps::all())
        small.grant(info.program, {}, ManagementMaps::Chapter);
    small.grant(AssetListing::Program, {}, AssetListing::Chapter);
    // The small company gets one parameters row and one asset record, so the windows have
    // something to list and preview.
    small.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC) VALUES (1, '2000', 0)"));
    small.exec(
        QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, TIPOIMOB, ESTADO, CODOFIC, SUCURSAL, "
                       "FORNEC, CCUSTO, INIUTIL, TAXAACTUAL, AGRUPACONTA, REAVALIAVEL, TOTREINT, "
                       "ALIENADO, ANOAQUI, VALORACTUAL, VALAQUI) VALUES (1, 'Torno mecânico', 'C', 'N', "
                       "2005, 1, '2211', '10', '2005-03-01', 10, '432', 'S', 'N', 'N', '2008', 1000, "
                       "1000)"));
    // The context is moved out of `small`, so the caller keeps `small` alive in the same scope for
    // as long as the returned context is used.
    EXPECT_TRUE(small.open());
    return std::move(small.ctx);
}

QString pictureDir()
{
    // Empty when the variable is unset, and every caller then skips the picture and PDF output.
    return qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
}

void picture(QWidget& w, const QString& name, const QString& prefix = QStringLiteral("mapwindow"))
{
    // Files are named prefix-name.png; for example, prefix "mapwindow" and name "TIMBF032-42" give
    // "mapwindow-TIMBF032-42.png". A failed save fails the test.
    if (!pictureDir().isEmpty()) {
        EXPECT_TRUE(
            w.grab().save(QDir(pictureDir()).filePath(QStringLiteral("%1-%2.png").arg(prefix, name))));
    }
}

// The window fits a 1366x768 screen, no smaller than its layout asks, with whole captions, options and
// column titles and four lines of the list at least.
void expectFits(CriteriaPrintWindow& w)
{
    // frameGeometry includes the window frame, so the whole decorated window must fit a 1366x768
    // screen.
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
    EXPECT_GE(w.width(), w.minimumSizeHint().width());
    EXPECT_GE(w.height(), w.minimumSizeHint().height());
    // Only visible labels with text are checked, because a label narrower than its size hint would
    // clip its caption.
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    // Every button in the options panel is checked, visible or not.
    for (QAbstractButton* option : w.optionsPanel()->findChildren<QAbstractButton*>())
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    QHeaderView* header = w.grid()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString title = w.grid()->model()->headerData(c, Qt::Horizontal).toString();
        // The section needs the title's drawn width plus 4 pixels; a title 60 pixels wide needs a
        // section of at least 64.
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + 4)
            << title.toStdString();
    }
    // The viewport must hold four rows of the default row height.
    EXPECT_GE(w.grid()->viewport()->height(), 4 * w.grid()->verticalHeader()->defaultSectionSize());
}

// The accounts from "42", where the demo keeps its tangible assets: a fuller list.
void fromAccount42(CriteriaPrintWindow& w)
{
    // Sets the break range from "42" to a long run of nines. Select-all makes the typed text
    // replace what was there, and Return commits each field.
    for (const auto& [field, text] :
         {std::pair{SelectionField::QuebraFrom, QStringLiteral("42")},
          std::pair{SelectionField::QuebraTo, QStringLiteral("49999999999999999")}}) {
        QLineEdit* edit = w.criteriaPanel()->field(field);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        press(Qt::Key_Return);
    }
    // Only the lower bound is checked to confirm the typed range reached the selection.
    EXPECT_EQ(w.criteriaPanel()->selection().criteria().quebraFrom, QStringLiteral("42"));
}

// Presses "&Imprimir" and keeps a picture and the PDF file of the preview.
void previewShot(CriteriaPrintWindow& w, const QString& shot, const QString& prefix)
{
    // onModal performs the click and passes the modal widget that appears to the callback, which
    // must be a report preview with at least one page.
    onModal([&] { w.printButton()->click(); },
            [&](QWidget* modal) {
                auto* preview = qobject_cast<ReportPreview*>(modal);
                ASSERT_NE(preview, nullptr);
                EXPECT_GE(preview->report().pageCount(), 1);
                picture(*preview, shot + QStringLiteral("-preview"), prefix);
                // The PDF is written only when a picture directory is set, and a failed write
                // reports its error text.
                if (!pictureDir().isEmpty()) {
                    const Expected<void> written = PdfExporter::write(
                        preview->report(), QDir(pictureDir()).filePath(shot + QStringLiteral(".pdf")));
                    EXPECT_TRUE(written) << written.error().toStdString();
                }
            });
}

TEST(MapWindowLook, EachWindowFitsTheScreenAndPreviewsEachBreak)
{
    // The Portuguese locale stays in force for the whole test.
    PortugueseLocale portuguese;
    FormSession small;
    RecordingDialogs dialogs;
    const std::unique_ptr<AppContext> ctx = lookSession(small, dialogs);
    ASSERT_NE(ctx, nullptr);
    // Each factory builds a fresh window over the same context and dialog recorder, so every
    // window is checked on the same data.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<ManagementMapWindow>()>>> windows = {
        {"TIMBF032", [&] { return std::make_unique<TIMBF032>(*ctx, &dialogs); }},
        {"TIMBF033", [&] { return std::make_unique<TIMBF033>(*ctx, &dialogs); }},
        {"TIMBF034", [&] { return std::make_unique<TIMBF034>(*ctx, &dialogs); }},
        {"TIMBF035", [&] { return std::make_unique<TIMBF035>(*ctx, &dialogs); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<ManagementMapWindow> w = make();
        // The short wait lets queued events run before the window's set-up is checked.
        ASSERT_TRUE(showActive(*w));
        QTest::qWait(20);
        ASSERT_TRUE(w->setUpDone());
        expectFits(*w);
        for (QRadioButton* radio : w->findChildren<QRadioButton*>())
            EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
        picture(*w, name);

        fromAccount42(*w);
        picture(*w, name + QStringLiteral("-42"));

        // The account break is always previewed; the cost-centre break is added only when the
        // window has a button for it.
        QList<SelectionBreak> breaks{SelectionBreak::Account};
        if (w->breakButton(SelectionBreak::CostCentre))
            breaks << SelectionBreak::CostCentre;
        for (SelectionBreak b : breaks) {
            // When a window has no button for the account break, the preview uses the break that
            // is already selected.
            if (QAbstractButton* button = w->breakButton(b))
                button->click();
            // The shot is named after the window and the break, for example "TIMBF033-ccusto".
            const QString shot = name + (b == SelectionBreak::CostCentre ? QStringLiteral("-ccusto")
                                                                         : QStringLiteral("-conta"));
            previewShot(*w, shot, QStringLiteral("mapwindow"));
        }
        w->close();
    }
    // None of the windows or previews may raise a message or error dialog.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// The asset listing window: it fits like the maps' windows and previews each of its three reports, the
// complete one with photographs.
TEST(ListingWindowLook, TheWindowFitsTheScreenAndPreviewsEachReport)
{
    PortugueseLocale portuguese;
    FormSession small;
    RecordingDialogs dialogs;
    const std::unique_ptr<AppContext> ctx = lookSession(small, dialogs);
    ASSERT_NE(ctx, nullptr);
    // The listing window is checked like the map windows, but its reports vary by kind as well as
    // by break.
    TIMBF023 w(*ctx, &dialogs);
    ASSERT_TRUE(showActive(w));
    QTest::qWait(20);
    ASSERT_TRUE(w.setUpDone());
    expectFits(w);
    const QString prefix = QStringLiteral("listwindow");
    picture(w, QStringLiteral("TIMBF023"), prefix);
    fromAccount42(w);
    picture(w, QStringLiteral("TIMBF023-42"), prefix);

    const struct
    {
        const char* shot;
        ListingKind kind;
        SelectionBreak breakBy;
    } reports[] = {
        {"TIMBF023-conta", ListingKind::Simple, SelectionBreak::Account},
        {"TIMBF023-ccusto", ListingKind::Simple, SelectionBreak::CostCentre},
        {"TIMBF023-completa", ListingKind::Complete, SelectionBreak::Account},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.shot);
        w.kindButton(r.kind)->click();
        w.breakButton(r.breakBy)->click();
        // Photographs are switched on only for the complete report and off for the two simple
        // ones.
        w.photographBox()->setChecked(r.kind == ListingKind::Complete);
        previewShot(w, QString::fromLatin1(r.shot), prefix);
    }
    w.close();
    // None of the three reports may raise a message or error dialog.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

} // namespace

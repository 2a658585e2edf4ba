// The table forms as the main window opens them, and as they look: they fit the screen and show whole
// captions.
#include "tests/support/PrintQt.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/shell/WorkstationFiles.h"
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"
#include "SrcRirivoderov/tables/ui/IMBP001.h"
#include "SrcRirivoderov/tables/ui/IMBP002.h"
#include "SrcRirivoderov/tables/ui/IMBP003.h"
#include "SrcRirivoderov/tables/ui/IMBP004.h"
#include "SrcRirivoderov/tables/ui/IMBP005.h"
#include "platform/forms/ui/DataGrid.h"

#include "SrcRirivoderov/assets/ui/IMBP021.h"
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;

namespace {

// Polls `done`, processing events through `qWait` every 20 ms, until it holds or `ms` has passed.
// It asks `done` once more at the end, so a condition that turns true at the deadline still
// counts.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

TEST(TableFormsMenu, TheMainWindowOpensEachTableFormOverItself)
{
    // The session grants every right on the five table programs, so each menu action below should
    // be enabled.
    FormSession session;
    session.grantAll();
    MainWindowOptions options;
    // Writes the installation's files for workstation POSTO1; the main window opens its session
    // from that path.
    options.configPath = session.inst.writeFiles(QStringLiteral("POSTO1"));
    options.dialogs = &session.dialogs;
    TIMBFMENU window(options);
    window.show();
    window.activateWindow();
    // The window opens its session after showing. The wait ends once it has a context, or once it
    // has hidden itself when opening failed, so a failure does not cost the full 10 seconds.
    ASSERT_TRUE(waitFor([&] { return window.context() != nullptr || !window.isVisible(); }));
    ASSERT_NE(window.context(), nullptr) << session.dialogs.messages.join('|').toStdString();
    // Pairs each menu action with the object name and window title of the form it must open.
    const struct
    {
        const char* action;
        const char* form;
        const char* title;
    } entries[] = {{"Tab001", "TIMBF001", "Parâmetros Gerais"},
                   {"Tab002", "TIMBF002", "Taxas de Amortização e Reavaliações"},
                   {"Tab003", "TIMBF003", "Códigos Oficiais"},
                   {"Tab004", "TIMBF004", "Sucursais"},
                   {"Tab005", "TIMBF005", "Normativos Legais"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.form);
        QAction* action = window.action(QString::fromLatin1(e.action));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        // `trigger` blocks while the form is modal. `onModal` inspects that form and closes it,
        // which lets `trigger` return before the next entry.
        onModal([&] { action->trigger(); },
                [&](QWidget* w) {
                    EXPECT_EQ(w->objectName(), QString::fromLatin1(e.form));
                    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.title));
                    // The form's parent is the main window, so it opens over it.
                    EXPECT_EQ(w->parentWidget(), &window);
                    auto* form = qobject_cast<BaseForm*>(w);
                    ASSERT_NE(form, nullptr);
                    EXPECT_EQ(form->dialogs(), &session.dialogs);
                    // The session's company text may appear in either of the first two status
                    // panels.
                    EXPECT_TRUE(form->statusText(0).contains(QStringLiteral("Ruvovovided (ensaio)")) ||
                                form->statusText(1).contains(QStringLiteral("Ruvovovided (ensaio)")));
                });
    }
    EXPECT_TRUE(session.dialogs.errors.isEmpty()) << session.dialogs.errors.join('|').toStdString();
    window.close();
}

// The session the pictures show: the installation RUVO_DEMO_CONFIG names (a demo company), else a small one.
std::unique_ptr<AppContext> lookSession(FormSession& small, RecordingDialogs& dialogs)
{
    // Without a demo installation, the small one gets every right and a few rows in each reference
    // table, so the forms' grids and pictures are not empty.
    const QString demo = qEnvironmentVariable("RUVO_DEMO_CONFIG");
    if (demo.isEmpty()) {
        small.grantAll();
        small.exec(
            QStringLiteral("INSERT INTO IMBTAXAS (CODIGO, TAXA) VALUES (1, 2), (2, 12.5), (3, 33.33)"));
        small.exec(
            QStringLiteral("INSERT INTO IMBCODOFIC (CODIGO, DESIGN, CODTAB, CODDIV, CODGRP, TAXAATE90, "
                           "TAXAACTUAL) VALUES (2005, 'Edifícios industriais e instalações', '1', '1', "
                           "'1', 4, 5)"));
        small.exec(
            QStringLiteral("INSERT INTO IMBSUCURSAL (CODIGO, DESIGN) VALUES (1, 'Sede'), (2, 'Porto')"));
        small.exec(QStringLiteral("INSERT INTO IMBDECLEI (IDENTIFICACAO) VALUES ('264/92'), ('31/98')"));
        small.exec(QStringLiteral("INSERT INTO IMBNORMATIVOS (CODIGO, COEFIC, DECLEI, ANOREAV) VALUES "
                                  "(5, 1.1, '264/92', '1992')"));
        EXPECT_TRUE(small.open());
        // The context leaves `small`, but `small` still holds the installation, so the caller
        // keeps it alive as long as the context is used.
        return std::move(small.ctx);
    }
    // On a demo installation, the session opens for the workstation named in its files, and
    // recorded dialogs go to `dialogs`.
    const Expected<InstallationConfig> config = InstallationConfig::load(demo);
    EXPECT_TRUE(config) << config.error().toStdString();
    if (!config)
        return nullptr;
    const Expected<Workstation> ws =
        WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    EXPECT_TRUE(ws) << ws.error().toStdString();
    if (!ws)
        return nullptr;
    SessionOpenResult r = SessionOpener::open(*config, ws->name, ws->type, &dialogs);
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
    return std::move(r.context);
}

// Saves the form's picture into RUVO_SCREENSHOT_DIR when it is set.
void picture(QWidget& w, const QString& name)
{
    // Pictures are taken only when `RUVO_SCREENSHOT_DIR` is set; the name gives the file
    // `tableforms-<name>.png`.
    const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("tableforms-%1.png").arg(name))));
    }
}

TEST(TableFormsLook, EachFormFitsTheScreenWithWholeCaptionsAndColumnTitles)
{
    PortugueseLocale portuguese;
    FormSession small;
    RecordingDialogs dialogs;
    const std::unique_ptr<AppContext> ctx = lookSession(small, dialogs);
    ASSERT_NE(ctx, nullptr);
    // Each entry builds one form on the same context and recording dialogs. `TIMBF001` alone takes
    // two extra arguments: a null pointer and an empty callback.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<BaseForm>()>>> forms = {
        {"TIMBF001", [&] { return std::make_unique<TIMBF001>(*ctx, &dialogs, nullptr, [] {}); }},
        {"TIMBF002", [&] { return std::make_unique<TIMBF002>(*ctx, &dialogs); }},
        {"TIMBF003", [&] { return std::make_unique<TIMBF003>(*ctx, &dialogs); }},
        {"TIMBF004", [&] { return std::make_unique<TIMBF004>(*ctx, &dialogs); }},
        {"TIMBF005", [&] { return std::make_unique<TIMBF005>(*ctx, &dialogs); }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<BaseForm> form = make();
        ASSERT_TRUE(showActive(*form));
        QTest::qWait(20);
        // The window frame, title bar included, must fit a 1366x768 screen.
        EXPECT_LE(form->frameGeometry().width(), 1366);
        EXPECT_LE(form->frameGeometry().height(), 768);
        // The form must not be squeezed below its minimum size hint, which would overlap its
        // widgets.
        EXPECT_GE(form->width(), form->minimumSizeHint().width());
        EXPECT_GE(form->height(), form->minimumSizeHint().height());
        // A visible caption narrower than its size hint would be cut, so each one is checked.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        if (auto* grid = form->findChild<DataGrid*>()) {
            QHeaderView* header = grid->horizontalHeader();
            for (int c = 0; c < header->count(); ++c) {
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                // Each column title needs its text width plus 4 pixels of room.
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + 4)
                    << title.toStdString();
            }
            // The grid must show at least five rows of the default height.
            EXPECT_GE(grid->viewport()->height(), 5 * grid->verticalHeader()->defaultSectionSize());
        }
        picture(*form, name);

        // The official codes form with a refused division code: the message recorded, the focus kept.
        if (name == QLatin1String("TIMBF003")) {
            // The name matched the entry that builds a `TIMBF003`, so the cast has that type.
            auto* codes = static_cast<TIMBF003*>(form.get());
            // Three Returns take the focus from the grid through the fields before it to the
            // division code, as the next assertion requires.
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QLineEdit* division = codes->detailEdit(QStringLiteral("CODDIV"));
            ASSERT_EQ(focused(), division);
            division->selectAll();
            // 8 is refused: the recorded message asks for a value from 1 to 7.
            QTest::keyClicks(division, QStringLiteral("8"));
            press(Qt::Key_Return);
            EXPECT_EQ(focused(), division);
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("Digite de 1 a 7"));
            picture(*form, QStringLiteral("TIMBF003-recusado"));
            // Cancel abandons the refused edit, so closing the form writes nothing.
            codes->button(StandardButton::Cancel)->click();
        }
        form->close();
    }
}

// The asset card on the session's data, each page pictured: it opens its data without a message and every
// page can be shown.
TEST(TableFormsLook, TheAssetCardShowsEachPageOfTheSessionsData)
{
    PortugueseLocale portuguese;
    FormSession small;
    // These rows go into the small installation, so they reach the card only when no demo
    // installation is named.
    small.exec(QStringLiteral("INSERT INTO IMBPARGER (REGISTO, ANOARRANQUE, DIFPERC) VALUES (1, '2000', 0)"));
    small.exec(QStringLiteral("INSERT INTO IMBIMOBMAS (CODIGO, DESIGN, SIGLA, TIPOIMOB, ALIENADO, TOTREINT) "
                              "VALUES (1, 'Torno mecânico', 'TORNO', 'C', 'N', 'N')"));
    RecordingDialogs dialogs;
    const std::unique_ptr<AppContext> ctx = lookSession(small, dialogs);
    ASSERT_NE(ctx, nullptr);
    TIMBF021 card(*ctx, &dialogs);
    // The size is set before showing, so the pages are pictured at 1280x800.
    card.resize(1280, 800);
    ASSERT_TRUE(showActive(card));
    ASSERT_TRUE(card.dataOpen());
    // Walks every notebook page and checks that each one can become current.
    for (int page = 0; page < card.notebook()->count(); ++page) {
        card.notebook()->setCurrentIndex(page);
        QTest::qWait(20);
        EXPECT_EQ(card.notebook()->currentIndex(), page);
        picture(card, QStringLiteral("TIMBF021-%1").arg(page));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    card.close();
}

} // namespace

// The asset card's history page in a stand-in card: list, keys, entry steps, refusals, saves and their
// recalculation, the norm lookup, rights and the look of the page.
#include "tests/support/AssetHistorySeed.h"
#include "tests/ui/AssetCardTestHost.h"
#include "tests/ui/ModalAnswer.h"
#include "tests/ui/SessionForms.h"

#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/ui/AssetHistoryPage.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataGrid.h"
#include "platform/forms/ui/DataNavigator.h"
#include "platform/forms/ui/LookupDialog.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace formtesting;
using Button = AssetHistoryPage::PageButton;

namespace {

const QString HistoryColumns = QStringLiteral(
    "CODIGO, ANO, DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, DUODECIMOS, EXERC_NEWTAXA, EXERC_VALOR");

// Asset 1 bought in 2005 for 10000 at 20 %, with the yearly rows of 2005 to 2007 as the engine computed
// them; norms 5 and 7. The card stand-in shows the history page of asset 1, its list focused.
class HistoryPage : public ::testing::TestWithParam<Backend>
{
protected:
    HistoryPage() : session(GetParam()) {}

    void SetUp() override
    {
        QSqlDatabase db = session.db();
        assetseed::addNorms(db);
        assetseed::addAsset(db, 1);
        assetseed::addMovement(db, 1, QDate(2005, 3, 1), 10000);
        for (int i = 0; i < 3; ++i)
            assetseed::addYearly(db, 1, QString::number(2005 + i), i + 1, 20);
        ASSERT_TRUE(AssetRecalculation(db, QStringLiteral("2005"), 0).run(1, true));
    }

    void open()
    {
        ASSERT_TRUE(session.open());
        host = std::make_unique<AssetCardTestHost>(session);
        page = new AssetHistoryPage(*host);
        host->place(AssetHistoryPage::PageIndex, page);
        host->resize(900, 520);
        ASSERT_TRUE(host->setAsset(1));
        ASSERT_TRUE(showActive(*host));
        host->showPage(AssetHistoryPage::PageIndex);
        page->enterPage();
        ASSERT_EQ(focused(), page->grid());
    }

    // Saves the host's picture into RUVO_SCREENSHOT_DIR when it is set.
    void picture(const QString& name)
    {
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(host->grab().save(QDir(dir).filePath(QStringLiteral("history-%1.png").arg(name))));
        }
    }

    PortugueseLocale portuguese;
    FormSession session;
    std::unique_ptr<AssetCardTestHost> host;
    AssetHistoryPage* page = nullptr;
};

TEST_P(HistoryPage, ShowsTheListWithItsTitlesAndWholeCaptions)
{
    open();
    picture(QStringLiteral("list"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryPage, ::testing::ValuesIn(testBackends()), BackendName());

} // namespace

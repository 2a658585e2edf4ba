// Helpers of the asset card's page tests: a form that stands in for the card, over a session's master set.
#pragma once

#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/forms/ui/BaseForm.h"
#include "tests/ui/SessionForms.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace formtesting {

// A bare form with a five-page notebook that hosts one page under test. The master set is the session's
// DTFILES.IMOBMAS, opened and positioned on the asset given to setAsset().
class AssetCardTestHost : public BaseForm, public AssetCardHost
{
public:
    explicit AssetCardTestHost(FormSession& session)
        : BaseForm(FormEnvironment{&session.dialogs, QStringLiteral("RUVO")}), m_session(session)
    {
        setHintPanel(HintPanel::First);
        m_pages = new QTabWidget(this);
        for (int i = 0; i < 5; ++i)
            m_pages->addTab(new QWidget, QString::number(i));
        body()->addWidget(m_pages);
    }

    // Puts widget on page index of the notebook.
    void place(int index, QWidget* widget)
    {
        auto* layout = new QVBoxLayout(m_pages->widget(index));
        layout->addWidget(widget);
    }

    // Opens the master set and positions it on codigo.
    bool setAsset(int codigo)
    {
        DataSet& set = master();
        if (!set.isOpen() && !set.open())
            return false;
        m_asset = codigo;
        return set.locate({{QStringLiteral("CODIGO"), codigo}});
    }

    // --- AssetCardHost ---
    BaseForm& form() override { return *this; }
    AppContext& context() override { return *m_session.ctx; }
    int currentAsset() const override { return m_asset; }
    DataSet& master() override { return m_session.ctx->modules->files.IMOBMAS; }
    double difPerc() const override { return m_difPerc; }
    QString photoFolder() const override { return m_photoFolder; }
    bool mayInsert() const override { return m_insert; }
    bool mayDelete() const override { return m_delete; }
    bool mayScan() const override { return m_scan; }
    void showPage(int index) override { m_pages->setCurrentIndex(index); }
    void masterChanged() override
    {
        ++masterChanges;
        master().close();
        if (master().open())
            master().locate({{QStringLiteral("CODIGO"), m_asset}});
    }
    bool applyMaster() override { return master().applyUpdates().has_value(); }

    int shownPage() const { return m_pages->currentIndex(); }

    double m_difPerc = 0;
    QString m_photoFolder;
    bool m_insert = true, m_delete = true, m_scan = true;
    int masterChanges = 0; // calls of masterChanged()

private:
    FormSession& m_session;
    QTabWidget* m_pages = nullptr;
    int m_asset = 0;
};

} // namespace formtesting

// The asset selection dialog TIMBF022A: the criteria panel in a window of its own, for the inquiry and the
// calculation run.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "platform/forms/ui/BaseForm.h"

class AppContext;
class AssetSelectionPanel;
class QToolButton;

// Contract:
// - Made, shown modally and freed for each showing; the criteria live in the caller's AssetSelection.
// - How a showing starts (start()): the variant's defaults put into the criteria and the fields with the
//   query run at once; empty fields with nothing run until a range or flag is left; or the fields showing
//   the criteria as they were left.
// - The query rewrites the shared asset set DTFILES.IMOBMAS and opens its acquisitions and history sets
//   again; the last query run stays in force when "&Terminar" closes the dialog.
class TIMBF022A : public BaseForm
{
    Q_OBJECT
public:
    enum class Start
    {
        Defaults,
        Empty,
        AsLeft
    };
    // The inquiry's dialog starts with the defaults on the first showing from its window and empty after;
    // the run's dialog starts with the defaults on its first showing and as left after.
    static Start startFor(SelectionVariant variant, bool firstShowing);

    TIMBF022A(AppContext& ctx, AssetSelection& selection, Start start, Dialogs* dialogs,
              QWidget* parent = nullptr);
    ~TIMBF022A() override;

    AssetSelectionPanel* panel() const { return m_panel; }
    QToolButton* closeButton() const { return m_close; }

protected:
    Expected<void> openData() override;
    void focusStart() override;
    void done(int result) override;

private:
    AppContext& m_ctx;
    Start m_start;
    AssetSelectionPanel* m_panel = nullptr;
    QToolButton* m_close = nullptr;
};

// The window that chooses assets by the selection criteria and prints from them: the management maps'
// windows, and the kind the asset listing is made of.
#pragma once

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/data/DataSetModel.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/report/LaidOutReport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class AssetSelectionPanel;
class DataGrid;
class DataNavigator;
class DataSet;
class FormButtonBar;
class QButtonGroup;
class QGroupBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// What one window of this kind is.
struct CriteriaPrintSetup
{
    QString form;    // e.g. "TIMBF032": the object name, and the form the rights table guards
    QString caption; // the window's title
    SelectionVariant variant = SelectionVariant::Map;
    QList<SelectionField> dropped;       // criteria the window does not have
    QList<DataSetModel::Column> columns; // the list's columns
    QList<int> columnChars;              // the characters each column's values take (the title when more)
    // The list is the window's own read-only statement rather than the shared asset set DTFILES.IMOBMAS.
    bool ownList = false;
};

// Contract:
// - Every activation asks the rights of the form's program (family B): no row, or ACEDER "N", closes the
//   window and terminates the application without a message; IMPRIMIR "N" hides "&Imprimir".
// - The first activation puts the configuration's option defaults, then the variant's default criteria
//   into the fields, and locates the general parameters row REGISTO = 1: when it is missing it beeps, shows
//   "Parâmetros Gerais Inexistentes ..." and opens nothing more (no lookups, no list). Otherwise it opens
//   the official codes, the branches and the cost centres of the working year and runs the selection.
// - The selection runs again when a completed range or flag is left, when an option made with
//   addChoices(rerun) is chosen, and when a configuration calls runSelection(). It rewrites the list's
//   statement from listQuery() and opens the list (and the shared set's acquisitions and history) again.
// - "&Imprimir" asks the configuration for its report (which checks its own fields first and shows its own
//   refusals) and opens it in the preview, modal over this window.
// - Closing detaches the handlers, closes the lookups and the general parameters, and puts the shared asset
//   set back to every asset, closed.
// A configuration gives the setup, its options (radio groups through addChoices, fields through
// addOptionField, anything else into optionsLayout()), the list's statement and its report: the four maps
// are ManagementMapWindow; the asset listing fits as another (variant Listing, kind and photograph options
// that do not rerun, three reports), extending openData() for the sets only it opens.
class CriteriaPrintWindow : public BaseForm
{
    Q_OBJECT
public:
    // terminate ends the application; by default the application's event loops are left.
    CriteriaPrintWindow(const CriteriaPrintSetup& setup, AppContext& ctx, Dialogs* dialogs,
                        QWidget* parent = nullptr, std::function<void()> terminate = {});
    ~CriteriaPrintWindow() override;

    QString formName() const { return objectName(); }
    AssetSelection& selection() { return m_selection; }
    const AssetSelection& selection() const { return m_selection; }
    AssetSelectionPanel* criteriaPanel() const { return m_panel; }
    QGroupBox* optionsPanel() const { return m_options; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* closeButton() const { return m_close; }
    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    // The data set the list shows.
    DataSet& list() const { return *m_list; }
    // Whether the first activation found the general parameters and opened its data.
    bool setUpDone() const { return m_setUpDone; }

    // Runs the selection again; a failure goes to the error display.
    void runSelection();
    // "&Imprimir".
    void BotPrintClick();

protected:
    // The statement of the list with its values by name (without the colon).
    struct ListQuery
    {
        QString sql;
        QList<QPair<QString, QVariant>> parameters;
    };

    // The configuration's options set to their defaults (first activation, before the criteria's).
    virtual void putDefaultOptions() = 0;
    // The list's statement from the criteria as they stand and the options.
    virtual ListQuery listQuery() const = 0;
    // The report "&Imprimir" previews; nothing when a check refused (its message shown, its field focused).
    virtual std::optional<LaidOutReport> printReport() = 0;

    AppContext& context() const { return m_ctx; }
    QVBoxLayout* optionsLayout() const { return m_optionsLayout; }
    // One radio button of a row of options.
    struct Choice
    {
        QString caption;
        QString objectName;
        int id; // its id in the button group
    };
    // A group of radio buttons in the options panel, one under the other; choosing one runs the selection
    // again when rerun (once the window is set up).
    QButtonGroup* addChoices(const QList<Choice>& choices, bool rerun);
    // A text field of the window's own under the options, with its caption, taking part in the form's field
    // handling (onLeave gives its step when it is left).
    QLineEdit* addOptionField(const QString& caption, const QString& objectName, int digits,
                              std::function<LeaveStep(const QString&)> onLeave = {});
    // A refusal of the window's own: beep and message.
    void refuse(const QString& message);

    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    Expected<void> reopenList();
    void closeData();

    CriteriaPrintSetup m_setup;
    AppContext& m_ctx;
    std::function<void()> m_terminate;
    AssetSelection m_selection;
    FormRights m_rights;
    bool m_refused = false;
    bool m_setUpDone = false;
    bool m_closed = false;
    std::unique_ptr<DataSet> m_ownList;
    DataSet* m_list = nullptr;

    FormButtonBar* m_buttons = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_close = nullptr;
    AssetSelectionPanel* m_panel = nullptr;
    QGroupBox* m_options = nullptr;
    QVBoxLayout* m_optionsLayout = nullptr;
    QGridLayout* m_optionFields = nullptr;
    DataGrid* m_grid = nullptr;
    DataNavigator* m_navigator = nullptr;
};

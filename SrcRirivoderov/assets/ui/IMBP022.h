// The asset inquiry TIMBF022 "Consulta de Bens do Ruvovovided": the asset records read-only, in the card's
// layout, narrowed by the selection dialog.
#pragma once

#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/assets/ui/AssetMasterLayout.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/forms/ui/BaseForm.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class AppContext;
class AssetPhotoPanel;
class DataGrid;
class DataNavigator;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// Contract: opened modally by the main window; writes nothing.
// - Every activation shows the product tag, reads the rights of "Consulta de Bens" (no command depends on
//   them) and raises the activation counter. The first opens the general parameters: without the row
//   REGISTO = 1 it beeps, says "Parâmetros Gerais Inexistentes ..." and can only be closed. Otherwise it
//   opens the reference sets, the master set DTFILES.IMOBMAS on whatever query it holds, its movements and
//   history, and the inquiry's own account queries, and puts the focus in the record list.
// - Every change of the master's current row shows that record: code, names, photograph, values, pages.
// - "&Seleccione" shows the selection dialog TIMBF022A, which rewrites the master set's query: with the
//   defaults when the counter is 1 (the inquiry's first activation), with empty fields after.
// - Closing sets the counter to 0, closes the sets it opened and puts back the master set's query for all
//   assets ("Select * From IMBIMOBMAS Order By CODIGO"), so every other user of the set sees them all.
class TIMBF022 : public BaseForm, public AssetCardHost
{
    Q_OBJECT
public:
    TIMBF022(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
    ~TIMBF022() override;

    enum class Command
    {
        Seleccione,
        Numer, // search by number
        Alfab, // search by name
        Terminar
    };
    QToolButton* button(Command command) const;

    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    QTabWidget* notebook() const { return m_notebook; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    // The editor and caption of a field by its column (CODIGO is the code edit).
    QLineEdit* edit(const QString& column) const;
    QLabel* caption(const QString& column) const;
    // The name shown beside a coded field (FORNEC, CODOFIC, SUCURSAL, CCUSTO, AGRUPACONTA, POC...).
    QLabel* nameLabel(const QString& column) const;
    // A shown value: VALAQUI, VALRESIDUAL, VALAMORACUM, VALORACTUAL, VALAREINT and the dates DATAABERTURA,
    // DATAULTAQUI, DATAULTAMOR and DATAULTREAV.
    QLabel* panelValue(const QString& name) const;
    QWidget* page(int index) const;
    AssetPhotoPanel* photoPanel() const { return m_photoPanel; }

    // Whether the first activation opened the data (the general parameters were there).
    bool dataOpen() const { return m_dataOpen; }
    // The activation counter: raised by every activation, 0 once the inquiry has closed.
    int activationCounter() const { return m_activations; }
    // The criteria the selection dialog keeps between its showings from this window.
    AssetSelection& selection() { return m_selection; }
    // The rights read on the last activation.
    const FormRights& rights() const { return m_rights; }

    // "&Seleccione": the selection dialog, shown modally and freed.
    void pressSelect();

    // --- AssetCardHost: a host that only shows ---
    BaseForm& form() override { return *this; }
    AppContext& context() override { return m_ctx; }
    int currentAsset() const override { return m_asset; }
    DataSet& master() override;
    double difPerc() const override { return m_difPerc; }
    QString photoFolder() const override { return m_photoFolder; }
    bool mayInsert() const override { return false; }
    bool mayDelete() const override { return false; }
    bool mayScan() const override { return false; }
    bool readOnly() const override { return true; }
    void showPage(int index) override;
    // Nothing here changes the master; a page that asked would see the record shown again.
    void masterChanged() override;
    // Nothing is written: there is never a pending change to apply.
    bool applyMaster() override { return false; }

    void done(int result) override;

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;
    bool event(QEvent* event) override;

private:
    struct Field
    {
        QString column;
        QLabel* caption = nullptr;
        QLineEdit* editor = nullptr;
        QLabel* name = nullptr;
        std::optional<AssetCardLookups::Field> lookup;
    };

    void buildToolBar();
    QWidget* buildTop();
    QWidget* buildMiddle();
    void buildNotebook();
    void bindRecordField(AssetMasterLayout::Field& laid);
    void showRecord();
    void refreshPanels();
    void search(AssetCardLookups::SearchOrder order);
    void focusList();
    const Field* field(const QString& column) const;

    AppContext& m_ctx;
    std::unique_ptr<AssetCardLookups> m_lookups;
    AssetSelection m_selection{SelectionVariant::Inquiry};
    FormRights m_rights;

    QHash<int, QToolButton*> m_commands;
    DataGrid* m_grid = nullptr;
    DataNavigator* m_navigator = nullptr;
    QTabWidget* m_notebook = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLabel* m_codeCaption = nullptr;
    AssetPhotoPanel* m_photoPanel = nullptr;
    QList<QWidget*> m_pages;
    QList<Field> m_fields; // in tab order
    QHash<QString, QLabel*> m_panelValues;
    QList<std::function<void()>> m_enterPage;    // per notebook page
    QList<std::function<void()>> m_assetChanged; // per detail page

    bool m_dataOpen = false;
    bool m_closed = false;
    int m_activations = 0;
    int m_asset = 0;
    double m_difPerc = 0;
    QString m_photoFolder;
};

// The asset card TIMBF021 "Abertura de Bens": the master record of IMBIMOBMAS with its list, panels and
// notebook.
#pragma once

#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetRecord.h"
#include "SrcRirivoderov/assets/ui/AssetCardHost.h"
#include "SrcRirivoderov/assets/ui/AssetMasterLayout.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/GridToSpreadsheet.h"

#include <QHash>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

class AppContext;
class AssetPhotoPanel;
class DataFieldLink;
class DataGrid;
class DataNavigator;
class FormButtonBar;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// Contract: opened modally by the main window; reads the session, the user's rights on "Abertura de Bens"
// (on every activation) and, on the first activation, the general parameters: without the row REGISTO = 1, or
// with a start year below "1900", it says so and can only be closed. Otherwise it opens the reference sets,
// the master set DTFILES.IMOBMAS (every record, by code) with its movements and history, and its own account
// queries, and puts the focus in the record list.
// - The record list drives the card: leaving it for a field edits the current record (an empty table beeps
// and
//   keeps the focus there); entering it again saves: ANOAQUI from the first movement, the master's cache
//   applied, the set reopened on the same record. Cancelar and the first entry after opening save nothing.
//   While the focus is out of the list the navigator, Inserir, Eliminar, Terminar and the searches are off.
// - Inserir proposes the last code + 1; leaving Código creates the record (or, for a code that exists, says
//   so and goes back to the list on it). Eliminar refuses an asset with movements, asks, removes the
//   photograph file and deletes the record at once. Closing drops what was not saved.
// - Writes the database refuses go to the master set's update-error handler; the change stays cached.
// The notebook's pages 2 to 4 and the photograph panel are plugged in by addDetailPages().
class TIMBF021 : public BaseForm, public AssetCardHost
{
    Q_OBJECT
public:
    TIMBF021(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr);
    ~TIMBF021() override;

    // The card's commands.
    enum class Command
    {
        Inserir,
        Cancelar,
        Eliminar,
        Terminar,
        Numer,           // search by number
        Alfab,           // search by name
        Exportar,        // "Exportar para Excel"
        Importar,        // "Importar": an asset register from a spreadsheet
        CodigosOficiais, // "Abertura de Códigos Oficiais"
        Sucursais        // "Abertura de Sucursais"
    };
    QToolButton* button(Command command) const;

    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    // The hidden grid with every column of IMBIMOBMAS, for the spreadsheet export.
    DataGrid* exportGrid() const { return m_exportGrid; }
    QTabWidget* notebook() const { return m_notebook; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    // The editor and caption of a field by its column (CODIGO is the code edit).
    QLineEdit* edit(const QString& column) const;
    QLabel* caption(const QString& column) const;
    // The name shown beside a coded field (FORNEC, CODOFIC, SUCURSAL, CCUSTO, AGRUPACONTA, POC...).
    QLabel* nameLabel(const QString& column) const;
    // A value of the panels: the three sums VALLIQUIDO, VALIVADED and VALIVANDED, the record's VALRESIDUAL,
    // VALAQUI, VALAMORACUM, VALORACTUAL and VALAREINT, and the dates DATAABERTURA, DATAULTAQUI, DATAULTAMOR
    // and DATAULTREAV.
    QLabel* panelValue(const QString& name) const;
    // Where the photograph panel goes, and the container of a notebook page (0 to 4).
    QWidget* photoContainer() const { return m_photoContainer; }
    QWidget* page(int index) const;

    bool inserting() const { return m_inserting; }
    bool cancelling() const { return m_cancelling; }
    // Whether the card opened its data (the general parameters were there and valid).
    bool dataOpen() const { return m_dataOpen; }

    // Where "Exportar para Excel" writes and how it opens the file (the temporary folder and the desktop by
    // default); the last file written, empty when none.
    void setSpreadsheetTarget(const QString& folder, GridToSpreadsheet::Opener open);
    QString lastExport() const { return m_lastExport; }

    // How "Importar" asks for the register's file and for where to save its report of refused rows (file
    // dialogs by default; tests answer them); empty: nothing chosen. After the register's file it asks for
    // the optional files of acquisition values, history and cost-centre shares, each by its caption; pickers
    // given without a detail picker ask for none of them.
    using FilePicker = std::function<QString(QWidget* parent)>;
    using DetailPicker = std::function<QString(QWidget* parent, const QString& caption)>;
    void setImportFiles(FilePicker open, FilePicker save, DetailPicker details = {});
    static QString movementsCaption() { return QStringLiteral("Valores de Aquisição (opcional)"); }
    static QString historyCaption() { return QStringLiteral("Histórico de Anos Anteriores (opcional)"); }
    static QString sharesCaption() { return QStringLiteral("Distribuição C.Custo (opcional)"); }
    // The last import's report window while it is shown (nullptr otherwise).
    class ImportReportWindow* importReport() const { return m_importReport; }

    // What a page on the notebook is told: it is shown, and the card shows another asset.
    struct PageHooks
    {
        std::function<void()> enterPage;
        std::function<void()> assetChanged;
    };
    // Puts page on notebook page index (2 to 4) with its hooks.
    void plugPage(int index, QWidget* page, PageHooks hooks);
    // Puts the photograph panel in its place; showPhoto is run whenever a record is shown or one is started.
    void plugPhotoPanel(QWidget* panel, std::function<void()> showPhoto);

    // --- AssetCardHost ---
    BaseForm& form() override { return *this; }
    AppContext& context() override { return m_ctx; }
    int currentAsset() const override { return m_asset; }
    DataSet& master() override;
    double difPerc() const override { return m_difPerc; }
    QString photoFolder() const override { return m_photoFolder; }
    bool mayInsert() const override { return m_mayInsert; }
    bool mayDelete() const override { return m_mayDelete; }
    bool mayScan() const override { return m_mayScan; }
    void showPage(int index) override;
    void masterChanged() override;
    bool applyMaster() override;

    void done(int result) override;

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;

private:
    struct Field
    {
        QString column;
        int page = -1; // -1: above the notebook
        QLabel* caption = nullptr;
        QLineEdit* editor = nullptr;
        DataFieldLink* link = nullptr;  // null for the dates, which bind themselves:
        QObject* dateBinding = nullptr; // the dates' binding (a child of the editor)
        QLabel* name = nullptr;         // the looked-up name, for coded fields
        std::optional<AssetCardLookups::Field> lookup;
    };

    // Building
    void buildToolBar();
    QWidget* buildTop();
    QWidget* buildMiddle();
    QWidget* buildPage0();
    QWidget* buildPage1();
    void buildExportGrid();
    // Registers a field the layout made: its enter and leave steps, bound to the master set.
    void bindRecordField(AssetMasterLayout::Field& laid);
    void setUpFieldSteps();
    void setTabOrders();
    // The detail pages and the photograph panel (movements, history, cost centres; photograph).
    void addDetailPages();

    // Steps
    void showRecord();
    void refreshRecordPanels();
    void clearNames();
    void setSums(double liquido, double ivaDed, double ivaNDed);
    void enterList();
    LeaveStep leaveList();
    void save();
    // Closes and opens the master set, locates codigo (when valid) and shows that record.
    void reread(const QVariant& codigo);
    LeaveStep leaveCode(const QString& text);
    void pressInsert();
    void pressCancel();
    void pressDelete();
    void search(AssetCardLookups::SearchOrder order);
    void openFieldLookup(Field& field);
    void exportToSpreadsheet();
    void importRegister();
    void openReferenceTable(Command which);
    void setListButtons(bool enabled);
    void applyRates(const AssetRecord::Rates& rates);
    Expected<void> setMasterValue(const QString& column, const QVariant& value);
    void disableAll();

    // Leave steps of the fields: a refusal beeps, shows its message (when it has one) and keeps the focus.
    LeaveStep refuse(const Field& field, const QString& message);
    LeaveStep conversionError(const Field& field, const QString& message);
    LeaveStep leaveField(Field& field, const QString& text);
    LeaveStep leaveCoded(Field& field, const QString& text);
    LeaveStep leaveOfficialCode(Field& field, const QString& text);
    LeaveStep leaveTopField(const Field& field, const QString& text);

    Field* field(const QString& column);
    const Field* field(const QString& column) const;
    Field* fieldOf(const QLineEdit* editor);
    QLabel* statusPanel(int index) const;
    void runAssetChanged();

    AppContext& m_ctx;
    std::unique_ptr<AssetCardLookups> m_lookups;

    FormButtonBar* m_buttons = nullptr;
    QHash<int, QToolButton*> m_commands;
    DataGrid* m_grid = nullptr;
    DataNavigator* m_navigator = nullptr;
    DataGrid* m_exportGrid = nullptr;
    QTabWidget* m_notebook = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLabel* m_codeCaption = nullptr;
    QWidget* m_photoContainer = nullptr;
    AssetPhotoPanel* m_photoPanel = nullptr;
    QList<QWidget*> m_pages;
    std::deque<Field> m_fields; // in tab order; a deque, so that a field stays where it is as more are added
    QHash<QString, QLabel*> m_panelValues;

    QList<PageHooks> m_pageHooks; // per notebook page
    std::function<void()> m_showPhoto;

    bool m_dataOpen = false;
    bool m_closed = false;
    bool m_inserting = false;
    bool m_cancelling = true;
    bool m_rereading = false;
    QVariant m_remembered; // CODIGO of the record being changed or created
    int m_asset = 0;
    double m_difPerc = 0;
    QString m_photoFolder;
    bool m_mayInsert = false, m_mayDelete = false, m_mayScan = false;

    QString m_exportFolder;
    GridToSpreadsheet::Opener m_exportOpener;
    QString m_lastExport;
    FilePicker m_importOpen, m_importSave;
    DetailPicker m_importDetails;
    class ImportReportWindow* m_importReport = nullptr;
};

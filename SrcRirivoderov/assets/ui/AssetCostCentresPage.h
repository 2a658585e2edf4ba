// Page 4 of the asset card, "Distribuição C.Custo": the asset's shares over cost centres.
#pragma once

#include "SrcRirivoderov/assets/CostShareEntry.h"

#include <QWidget>

class AssetCardHost;
class DataGrid;
class DataNavigator;
class FormButtonBar;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// Contract: the card builds the page once and calls enterPage() each time the page is shown and
// assetChanged() when its current asset changes. The list, its navigator and the Inserir, Alterar and
// Eliminar buttons work while the list has the focus; the two fields are enabled only while a share is typed
// ("Inserir") or its percentage changed ("Alterar"). Every entry into the list adds the shares up into
// "Total (%)" and warns when they pass 100.
class AssetCostCentresPage : public QWidget
{
    Q_OBJECT
public:
    // The page's index in the card's notebook.
    static constexpr int PageIndex = 4;

    explicit AssetCostCentresPage(AssetCardHost& host, QWidget* parent = nullptr);

    // Entering the page: the shares of the card's asset, on the last one, the focus in the list (which
    // saves nothing on this entry).
    void enterPage();
    // The card's current asset changed: its shares are shown.
    void assetChanged();

    CostShareEntry& entry() { return *m_entry; }
    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    QToolButton* insertButton() const { return m_insert; }
    QToolButton* changeButton() const { return m_change; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* cancelButton() const { return m_cancel; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* percentEdit() const { return m_percent; }
    QLabel* codeCaption() const { return m_codeCaption; }
    QLabel* percentCaption() const { return m_percentCaption; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* totalLabel() const { return m_total; }

    // The list's menu (Inserir, Alterar, Eliminar) and the fields' menu (Procurar Centro de Custo,
    // Cancelar), as the right button opens them; the caller owns them.
    QMenu* createListMenu();
    QMenu* createFieldMenu();

    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressCancel();
    // "Procurar Centro de Custo": the working year's cost centres in the window "Localizar".
    void lookupCostCentre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void registerFields();
    void listEntered();
    void listLeft();
    void focusList();
    void showState();
    void showRow();
    void showTotal();
    void clearFields();
    void setFieldsEnabled(bool enabled);
    void fitColumns();

    AssetCardHost& m_host;
    CostShareEntry* m_entry = nullptr;
    FormButtonBar* m_bar = nullptr;
    QToolButton* m_insert = nullptr;
    QToolButton* m_change = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_cancel = nullptr;
    DataNavigator* m_navigator = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_codeCaption = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_percentCaption = nullptr;
    QLineEdit* m_percent = nullptr;
    QLabel* m_total = nullptr;
    bool m_listFocused = false;
};

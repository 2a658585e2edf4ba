// Page 2 of the asset card, "Val. Aquisição": the asset's acquisitions and value movements.
#pragma once

#include "SrcRirivoderov/assets/AcquisitionEntry.h"

#include <QWidget>
#include <array>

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
// Eliminar buttons work while the list has the focus; the seven entry fields are enabled only while a
// movement is typed ("Inserir") or its amounts changed ("Alterar"). Returning to the list saves the
// written row; every save and deletion recalculates the asset and tells the card (masterChanged()).
class AssetMovementsPage : public QWidget
{
    Q_OBJECT
public:
    // The page's index in the card's notebook.
    static constexpr int PageIndex = 2;
    static QString typeHint() { return QStringLiteral("Tecla <INS> Procurar ..."); }

    explicit AssetMovementsPage(AssetCardHost& host, QWidget* parent = nullptr);

    // Entering the page: the movements of the card's asset, on the last one, the focus in the list
    // (which saves nothing on this entry).
    void enterPage();
    // The card's current asset changed: its movements are shown.
    void assetChanged();

    AcquisitionEntry& entry() { return *m_entry; }
    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    QToolButton* insertButton() const { return m_insert; }
    QToolButton* changeButton() const { return m_change; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* cancelButton() const { return m_cancel; }
    QLineEdit* edit(MovementField field) const { return m_edits.at(size_t(field)); }
    QLabel* caption(MovementField field) const { return m_captions.at(size_t(field)); }
    QLabel* typeNameLabel() const { return m_typeName; }

    // The list's menu (Inserir, Alterar, Eliminar) and a field's menu (Cancelar; the type's lookup), as the
    // right button opens them; the caller owns them.
    QMenu* createListMenu();
    QMenu* createFieldMenu(MovementField field);

    // The commands, as their buttons, keys and menus run them.
    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressCancel();
    // "Procurar Tipo Movimento": the working year's movement types in the window "Localizar".
    void lookupType();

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
    void showFields(const MovementFields& fields);
    void clearFields();
    void setFieldsEnabled(bool enabled);
    MovementFields typed() const;
    void fitColumns();

    AssetCardHost& m_host;
    AcquisitionEntry* m_entry = nullptr;
    FormButtonBar* m_bar = nullptr;
    QToolButton* m_insert = nullptr;
    QToolButton* m_change = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_cancel = nullptr;
    DataNavigator* m_navigator = nullptr;
    DataGrid* m_grid = nullptr;
    std::array<QLineEdit*, 7> m_edits{};
    std::array<QLabel*, 7> m_captions{};
    QLabel* m_typeName = nullptr;
    bool m_listFocused = false;
};

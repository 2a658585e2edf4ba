// Page 3 of the asset card, "Amortiz./Reavaliações": the asset's depreciation and revaluation history.
#pragma once

#include "SrcRirivoderov/assets/HistoryEntry.h"
#include "platform/forms/FieldCheck.h"

#include <QWidget>
#include <memory>

class AssetCardHost;
class DataGrid;
class DataNavigator;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;

// Contract: the list of the asset's history rows (DTFILES.IMOBREINT) with its navigator and buttons, and the
// entry fields below it, registered with the card's form. The fields are disabled while the list has the
// focus and show its current row. The steps are HistoryEntry's; this page shows what they leave and moves the
// focus. Keys: Ins, F1 and Del in the list; F7 in Ano, Lei a Aplicar, Nova Taxa and Taxa; Ins in Lei a
// Aplicar.
class AssetHistoryPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PageIndex = 3;

    enum class PageButton
    {
        Insert,
        Change,
        Delete,
        Cancel
    };

    explicit AssetHistoryPage(AssetCardHost& host, QWidget* parent = nullptr);
    ~AssetHistoryPage() override;

    // The card entered the page: the history of the current asset reopened on its last row, focus in the
    // list.
    void enterPage();
    // The card's current asset changed: its history reopened and shown.
    void assetChanged();

    const HistoryEntry& entry() const { return *m_entry; }
    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    QToolButton* button(PageButton which) const;
    QLineEdit* yearEdit() const { return m_year; }
    QLineEdit* normEdit() const { return m_norm; }
    QLineEdit* newRateEdit() const { return m_newRate; }
    QLineEdit* rateEdit() const { return m_rate; }
    QSpinBox* monthsBox() const { return m_months; }
    QLabel* normLabel() const { return m_normLabel; }
    QLabel* detailLabel() const { return m_detailLabel; }
    QLabel* caption(QWidget* field) const;

    // The list's menu (Inserir, Alterar, Eliminar as the rights allow) and a field's menu (its editing
    // entries, Cancelar, and Procurar on Lei a Aplicar); the caller owns them.
    QMenu* createListMenu();
    QMenu* createFieldMenu(QLineEdit* field);

    // What the buttons, menus and keys do.
    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressCancel();
    // The norm lookup "Localizar" of Lei a Aplicar.
    void findNorm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HistoryEntry::Fields readFields() const;
    void showFields(const HistoryEntry::Fields& f);
    void showCurrent();
    void showState();
    // Columns as wide as the titles and values they show.
    void fitColumns();
    // Moves the focus where a step said; the leave step's outcome for the form.
    LeaveStep moveFocus(HistoryEntry::Focus focus);
    void enterList();
    void afterCancel();

    AssetCardHost& m_host;
    std::unique_ptr<HistoryEntry> m_entry;
    DataGrid* m_grid = nullptr;
    DataNavigator* m_navigator = nullptr;
    QToolButton* m_buttons[4] = {};
    QLineEdit* m_year = nullptr;
    QLineEdit* m_norm = nullptr;
    QLineEdit* m_newRate = nullptr;
    QLineEdit* m_rate = nullptr;
    QSpinBox* m_months = nullptr;
    QLabel* m_normLabel = nullptr;
    QLabel* m_detailLabel = nullptr;
    QList<QPair<QWidget*, QLabel*>> m_captions;
    int m_shownDetail = 0;
};

// The window of a management map: the criteria-and-print window with the map's listing options, its year
// fields, its list and its print forms.
#pragma once

#include "SrcRirivoderov/assets/ui/CriteriaPrintWindow.h"
#include "SrcRirivoderov/maps/MapOptions.h"

class QAbstractButton;

// Contract (beyond the criteria-and-print window's):
// - The options: order "Ordem Númerica", "Ordem Alfabética" (and "Código Ofical" on the depreciation map),
//   break "Quebra por C.Custo", "Quebra por Conta" (not on the revaluations map); the first activation
//   sets them and the year fields to MapOptions::defaults. Choosing an order or a break runs the selection
//   again, so the list is always sorted by the break the map prints.
// - Year fields: "Exercício de : " (depreciation; checked when printing), "C/ Ano Aquisição de : " and
//   "Até  : " (acquisitions, revaluations), "C/ Ano Alienação de : " (disposals), checked when left as the
//   map's year checks say, with a beep and the message; the acquisition "to" and the disposal year run the
//   selection when they are taken.
// - "&Imprimir" checks the year fields first (MapOptions::checkYears): a refusal beeps, shows its message
//   and puts the focus on the field, and nothing is read. Otherwise the map is laid out by its print form
//   of the chosen break (ManagementMapPrint) and previewed.
class ManagementMapWindow : public CriteriaPrintWindow
{
    Q_OBJECT
public:
    ManagementMapWindow(ManagementMap map, AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
                        std::function<void()> terminate = {});

    ManagementMap map() const { return m_map; }

    // The option buttons; nullptr for an option the map does not have.
    QAbstractButton* orderButton(SelectionOrder order) const;
    QAbstractButton* breakButton(SelectionBreak breakBy) const;
    // The year fields; nullptr for those the map does not have.
    QLineEdit* yearEdit() const { return m_year; }
    QLineEdit* acquisitionFromEdit() const { return m_acquisitionFrom; }
    QLineEdit* acquisitionToEdit() const { return m_acquisitionTo; }
    QLineEdit* disposalYearEdit() const { return m_disposalYear; }

    // The map's options as the window stands: the stored criteria, the order and break chosen, the year
    // fields' texts.
    MapOptions options() const;

protected:
    void putDefaultOptions() override;
    ListQuery listQuery() const override;
    std::optional<LaidOutReport> printReport() override;

private:
    LeaveStep leaveYear(QLineEdit* field, const MapYearCheck& check);
    // The year field a refusal of checkYears points at.
    QLineEdit* refusedYearField(const MapOptions& options) const;

    ManagementMap m_map;
    QButtonGroup* m_order = nullptr;
    QButtonGroup* m_break = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_acquisitionFrom = nullptr;
    QLineEdit* m_acquisitionTo = nullptr;
    QLineEdit* m_disposalYear = nullptr;
};

// The asset listing window TIMBF023 "Listagem de Bens": the criteria-and-print window with the listing's
// options.
#pragma once

#include "SrcRirivoderov/assets/ui/CriteriaPrintWindow.h"
#include "SrcRirivoderov/listings/ListingOptions.h"

class QAbstractButton;
class QCheckBox;

// Contract (beyond the criteria-and-print window's):
// - The options: order "Ordem Númerica", "Ordem Alfabética"; kind "Listagem Simples", "Listagem Completa";
//   break "Quebra por Conta", "Quebra por C.Custo"; the check box "Imprime Fotografia?". The first
//   activation sets them to ListingOptions::defaults (numeric, simple, by account, no photograph) and the
//   listing's criteria. Choosing an order or a break runs the selection again, so the list always comes in
//   the order of the break the report groups by; the kind and the photograph only decide what is printed.
// - The list: the chosen asset records (ListingOptions::statement), columns AssetListing::listColumns().
// - The first activation also opens the document types (PARDES) of the working year; closing closes them.
// - "&Imprimir" previews the report of the chosen kind and break as ListingPrint lays it out; a failure is
//   shown as an error and nothing is previewed.
class TIMBF023 : public CriteriaPrintWindow
{
    Q_OBJECT
public:
    TIMBF023(AppContext& ctx, Dialogs* dialogs, QWidget* parent = nullptr,
             std::function<void()> terminate = {});

    QAbstractButton* orderButton(SelectionOrder order) const;
    QAbstractButton* kindButton(ListingKind kind) const;
    QAbstractButton* breakButton(SelectionBreak breakBy) const;
    QCheckBox* photographBox() const { return m_photograph; }

    // The listing's options as the window stands: the stored criteria and the options chosen.
    ListingOptions options() const;

protected:
    void putDefaultOptions() override;
    ListQuery listQuery() const override;
    std::optional<LaidOutReport> printReport() override;
    Expected<void> openData() override;
    void done(int result) override;

private:
    QButtonGroup* m_order = nullptr;
    QButtonGroup* m_kind = nullptr;
    QButtonGroup* m_break = nullptr;
    QCheckBox* m_photograph = nullptr;
};

// The asset record's fields, record list and value panels as the asset card lays them out; the card and the
// inquiry build theirs with it, so both keep one layout.
#pragma once

#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "platform/forms/FieldCheck.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Contract: no data is read here and nothing is bound. The builders make each field's caption, editor and
// (coded fields) name label, place them, and hand the field to the form's bind step in tab order: the card
// binds it editable with its checks, the inquiry read-only.
namespace AssetMasterLayout {

// A field of the master record as laid out.
struct Field
{
    QString column;
    int page = -1; // -1: above the notebook
    FieldKind kind = FieldKind::Text;
    QString hint; // the card's status hint
    std::optional<AssetCardLookups::Field> lookup;
    QLabel* caption = nullptr;
    QLineEdit* editor = nullptr; // named "Edit" + column
    QLabel* name = nullptr;      // the looked-up name of a coded field, named "Name" + column
};
// The form's step for each field made: register and bind it.
using Bind = std::function<void(Field&)>;
// Captions that replace the card's, by column.
using Captions = QHash<QString, QString>;

// A value shown on a white sunken panel, and a raised frame to group such values.
QLabel* sunkenLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QFrame* panel(QWidget* parent);

// The row above the notebook: "Código : " with its plain edit (disabled), then Descrição and Descr.Reduzida;
// the row is returned for what a form puts after them.
QHBoxLayout* buildTop(QWidget* top, QLabel** codeCaption, QLineEdit** codeEdit, const Bind& bind);

// The record list on master: "Código Bem", "Designação do Bem", "T.I.", "T.R", "Aquis.". Its menu
// ("Localização Numérica", "Localização Alfabética"), Ins and Ctrl+Ins run search.
DataGrid* buildRecordList(DataSet* master, QWidget* parent,
                          std::function<void(AssetCardLookups::SearchOrder)> search);

// Rows of captions and sunken values in grid from column on; each value label is named "Value" + key and
// kept in values by its key. Currency values align right, dates centre.
void addValues(QGridLayout* grid, int column, const QList<QPair<const char*, const char*>>& items,
               bool currency, QHash<QString, QLabel*>& values);

// Page 0, "Identificação": the coded fields with their names (rows of coded, columns 0 to 2; a form may put
// more beside them), classification, rates and disposal in three columns, and the remarks.
struct Page0
{
    QWidget* page = nullptr;
    QGridLayout* coded = nullptr;
};
Page0 buildPage0(const Bind& bind, const Captions& captions = {});

// Page 1: the four accounts, each with its name, in the order given.
QWidget* buildPage1(const QList<AssetCardLookups::Field>& accounts, const Bind& bind,
                    const Captions& captions = {});

// Page 1's accounts in the card's order: Quebra em Relatórios, POC - Aquisicão, (Deb), (Cre).
QList<AssetCardLookups::Field> cardAccounts();

} // namespace AssetMasterLayout

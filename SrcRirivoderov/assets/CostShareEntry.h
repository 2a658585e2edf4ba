// The asset card's cost-centre page without its widgets: the shares' checks and messages, the row written,
// the total and its warning, deleting and cancelling, over the card's cost-centre set.
#pragma once

#include "platform/base/Expected.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class DataSet;
class Dialogs;

// A cost centre of the accounting package (CCUSTO, TIPO "L") in one year.
struct CostCentre
{
    QString codigo;
    QString design;
};

// What the two fields and the name label show.
struct CostShareFields
{
    QString code;
    QString name;
    QString percent;
};

struct CostShareEntrySetup
{
    DataSet* shares = nullptr; // DTFILES.IMOBCCUSTO: the asset's shares, written through its cache
    QSqlDatabase company;      // the cost centres
    QString workingYear;
    Dialogs* dialogs = nullptr;
};

// Contract: no widgets. The page calls the step that matches what the user did, shows the state on changed(),
// the current row on rowShown(), the name label on nameChanged() and the total on totalChanged(). Checks beep
// and show their messages through the Dialogs given and answer false; the page then keeps the focus in the
// field. Rows reach the database when the list is entered after a row was written, and at deletion. The
// shares change neither the asset record nor its depreciation.
class CostShareEntry : public QObject
{
    Q_OBJECT
public:
    static QString unknownCentreMessage() { return QStringLiteral("Centro de Custo Inexistente ..."); }
    // After the lookup, followed by the code.
    static QString lookupUnknownMessage() { return QStringLiteral(" Centro de Custo Inexistente ... "); }
    static QString duplicateMessage() { return QStringLiteral("Erro Grave, o Registo já existe"); }
    static QString invalidPercentMessage() { return QStringLiteral("Percentagem Inválida ..."); }
    static QString wrongTotalMessage()
    {
        return QStringLiteral("Distribuição Percentual por C.Custo está Errada");
    }
    static QString deleteConfirmation() { return QStringLiteral("Eliminação !!! Confirma ?"); }

    // Whether a total warns: above 100 once rounded to cents, as the total label shows it.
    static bool warns(double total);
    // A share's percentage as leaving (%) takes it: 0 (an empty field included) is refused.
    static std::optional<QString> percentRefusal(double value);
    // The cost centre with that code among the year's detail centres (TIPO "L"); none when there is none.
    static Expected<std::optional<CostCentre>> costCentre(const QSqlDatabase& company, const QString& year,
                                                          const QString& code);
    // The total label's text: two decimals with thousands separators ("1.234,50").
    static QString totalText(double total);

    explicit CostShareEntry(CostShareEntrySetup setup, QObject* parent = nullptr);

    DataSet* shares() const { return m_setup.shares; }
    int asset() const { return m_codigo; }
    bool inserting() const { return m_inserting; }
    bool changing() const { return m_changing; }
    bool cancelling() const { return m_cancelling; }
    // The cost-centre code last entered or shown, and the name label's text.
    QString rememberedCode() const { return m_code; }
    QString name() const { return m_name; }
    // Σ PERC over the asset's rows, as last added up on entering the list.
    double total() const { return m_total; }

    // The working year's cost centre with that code (TIPO "L"); none when there is no such centre.
    Expected<std::optional<CostCentre>> costCentre(const QString& code) const;
    // The current row as the fields show it; empty texts when there is none.
    CostShareFields shown() const;

    // --- Steps ---
    // Entering the page: the set is reopened for codigo (the master set is on it) on its last row;
    // cancelling on, so the list's entry that follows saves nothing.
    Expected<void> open(int codigo);
    // The card shows another asset: the set reopened, nothing pending kept.
    Expected<void> assetChanged(int codigo);
    // Entering the list: unless cancelling, a row started and not written is dropped and the cache applied.
    // Then in every case the total is added up, and one above 100 beeps and warns; the list goes back to
    // the remembered cost centre. Cancelling, inserting and changing end.
    void enterList();
    // "Inserir": a new row is started; false when there is no asset or the set refuses.
    bool startInsert();
    // "Alterar": the current row in edit mode; false when there is no row.
    bool startChange();
    // Leaving C.Custo while inserting: the code (its first ten characters) must be a cost centre of the
    // working year that the asset has no row for; the new row then holds it.
    bool leaveCode(const QString& text);
    // The code chosen in the lookup, located again: fills the name label or says it is missing.
    bool lookupPicked(const QString& code);
    // Leaving (%): a number other than 0 (empty counts as 0) writes the row.
    bool leavePercent(const QString& text);
    // "Eliminar": asks, deletes the current row and applies. True when the deletion was written.
    bool remove();
    // "Cancelar": cancelling on, the pending row or change dropped.
    void cancel();

signals:
    void changed();
    void rowShown();
    void nameChanged();
    void totalChanged();

private:
    void showRow();
    void notify();
    void setName(const QString& name);
    bool fail(const QString& message);
    bool error(const QString& message);
    Expected<void> reopen(int codigo);
    void addUp();
    bool hasShare(const QString& code) const;

    CostShareEntrySetup m_setup;
    Dialogs* m_dialogs;
    int m_codigo = 0;
    bool m_inserting = false;
    bool m_changing = false;
    bool m_cancelling = false;
    bool m_keySet = false; // the new row holds its checked cost centre
    QString m_code;
    QString m_name;
    double m_total = 0;
};

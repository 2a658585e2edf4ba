// The asset card's movements page without its widgets: the entry fields' checks and messages, the row
// written, saving with the asset's recalculation, deleting and cancelling, over the card's movement set.
#pragma once

#include "platform/base/Expected.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class DataSet;
class Dialogs;

// A movement type of the accounting package (CNTPARDES) in one year.
struct MovementType
{
    int nro = 0;
    QString nome;
    QString diario;
};

// The page's entry fields, in tab order.
enum class MovementField
{
    Date,
    Document,
    Type,
    Journal,
    Net,
    VatDeductible,
    VatNonDeductible
};

// The entry fields' texts, and the movement type's name shown beside Tipo Movimento.
struct MovementFields
{
    QString date;
    QString document;
    QString type;
    QString typeName;
    QString journal;
    QString net;
    QString vatDeductible;
    QString vatNonDeductible;
};

struct AcquisitionEntrySetup
{
    DataSet* movements = nullptr; // DTFILES.IMOBAQUIS: the asset's movements, written through its cache
    QSqlDatabase company;         // the movement types and the recalculation
    QDate workingDate;
    QString workingYear;
    double difPerc = 0; // IMBPARGER.DIFPERC, for the recalculation
    Dialogs* dialogs = nullptr;
    // Called after every recalculation of the asset: the card re-reads its master record.
    std::function<void()> masterChanged;
};

// Contract: no widgets. The page calls the step that matches what the user did and shows the state on
// changed() and the current row's fields on rowShown(). Checks beep and show their messages through the
// Dialogs given and answer false; the page then keeps the focus in the field. Rows reach the database when
// the list is entered after a row was written, and at deletion; each of those applies is followed by the
// asset's recalculation (totals, history and record columns), unless the database refused the apply (its
// update-error handler has then run and the cache keeps every change).
class AcquisitionEntry : public QObject
{
    Q_OBJECT
public:
    static QString emptyDate() { return QStringLiteral("  /  /    "); }
    static QString invalidDateMessage() { return QStringLiteral("Data Inválida"); }
    static QString lateDateMessage() { return QStringLiteral("Data superior à data do Menu ..."); }
    static QString emptyDocumentMessage() { return QStringLiteral("Nº de Documento Inválida"); }
    static QString zeroDocumentMessage() { return QStringLiteral("Nº de Documento Inválido ..."); }
    static QString unknownTypeMessage() { return QStringLiteral("Tipo de Movimento Inexistente"); }
    static QString invalidAmountMessage() { return QStringLiteral("Valor Inválido ..."); }
    static QString deleteConfirmation() { return QStringLiteral("Eliminação !!! Confirma ?"); }
    // The type name shown for a movement whose type the working year does not have.
    static QString missingTypeName() { return QStringLiteral("Inexistente"); }

    explicit AcquisitionEntry(AcquisitionEntrySetup setup, QObject* parent = nullptr);

    // The checks of Data, Nº Documento and Valor Líquido on their texts, without the page: the value, or
    // the message the page shows (beeping with the page's own messages, or as the conversion error).
    static Expected<QDate> checkDate(const QString& text, const QDate& workingDate);
    static Expected<int> checkDocument(const QString& text);
    static Expected<double> checkNet(const QString& text, const QLocale& locale = QLocale());

    DataSet* movements() const { return m_setup.movements; }
    // The tolerance the recalculation uses (the card reads it when it opens).
    void setDifPerc(double difPerc) { m_setup.difPerc = difPerc; }
    int asset() const { return m_codigo; }
    bool inserting() const { return m_inserting; }
    bool changing() const { return m_changing; }
    bool cancelling() const { return m_cancelling; }

    // The working year's movement type with that number; none when the year has no such type.
    Expected<std::optional<MovementType>> movementType(int nro) const;
    // What the fields show for the current row: the date as dd/mm/yyyy, the numbers and amounts as plain
    // numbers, the type's name or "Inexistente". The empty date and empty texts when there is no row.
    MovementFields shown() const;

    // --- Steps ---
    // Entering the page: the movement set is reopened for codigo (the master set is on it) on its last row;
    // cancelling on, so the list's entry that follows saves nothing.
    Expected<void> open(int codigo);
    // The card shows another asset: the set reopened as on entering the page, nothing pending kept.
    Expected<void> assetChanged(int codigo);
    // Entering the list. Cancelling off: a row started and not written is dropped, the cache is applied,
    // the asset recalculated and the list put on the row just written. Cancelling on: nothing is saved.
    // Either way cancelling, inserting and changing end.
    void enterList();
    // "Inserir": a new row is started; false when there is no asset or the set refuses.
    bool startInsert();
    // "Alterar": the current row in edit mode; false when there is no row.
    bool startChange();
    // Leaving the fields while inserting (or, for the amount, changing): true when accepted.
    bool leaveDate(const QString& text);
    bool leaveDocument(const QString& text);
    // found: the type located, none for a movement without type ("0" or empty).
    bool leaveType(const QString& text, std::optional<MovementType>* found = nullptr);
    bool leaveNet(const QString& text);
    // Leaving Val.Iva.N.Ded.: the row is written from the fields (the amounts converted, CODDESCRI from the
    // type, an empty VAT as 0). Nothing when written; otherwise the field whose value stopped it. A new row
    // whose date, number or type were not checked on their own is checked here first.
    std::optional<MovementField> write(const MovementFields& fields);
    // "Eliminar": asks, deletes the current row, applies and recalculates. True when the row was deleted
    // and the deletion written.
    bool remove();
    // "Cancelar": cancelling on, the pending row or change dropped.
    void cancel();

signals:
    // Inserting, changing or cancelling changed.
    void changed();
    // The current row changed while no row is being typed: the fields show shown().
    void rowShown();

private:
    struct Key
    {
        QDate date;
        int document = 0;
        int type = 0;
        QString journal;
    };

    void showRow();
    void notify();
    bool fail(const QString& message);
    bool conversionError(const QString& message);
    bool refuse(const QString& message);
    Expected<void> reopen(int codigo);
    void recalculate();
    bool locate(const Key& key);
    bool restartInsert();

    AcquisitionEntrySetup m_setup;
    Dialogs* m_dialogs;
    int m_codigo = 0;
    bool m_inserting = false;
    bool m_changing = false;
    bool m_cancelling = false;
    bool m_written = false; // the row being typed was written (step before the list saves it)
    bool m_keySet = false;  // the new row holds its checked key
    Key m_typed;            // the key values last entered
    std::optional<Key> m_saved;
};

// The asset card's history entry: the steps of entering, changing and deleting depreciation and revaluation
// rows, with their checks, messages, entry number, default rate, the values written and the save.
#pragma once

#include "platform/base/Expected.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class DataSet;
class Dialogs;

// Contract: no widgets. The page calls the step that matches what the user did, hands over the entry fields
// as values (Fields) and shows them back as the step leaves them, and moves the focus where the step says.
// The history set is the asset's IMBIMOBREINT rows (DTFILES.IMOBREINT, cached); the master set is positioned
// on the asset. Messages, beeps and the confirmation go through the Dialogs given. Entries are made in the
// working year only. An entry reaches the database when the list is entered after it was written, in one
// apply of the history set, followed by the asset's recalculation.
class HistoryEntry
{
public:
    // The entry fields as values; an empty field is nullopt.
    struct Fields
    {
        QString ano;                   // Ano
        std::optional<qint64> normLeg; // Lei a Aplicar: empty for a depreciation entry
        QString normLabel;             // DECLEI of the norm, beside Lei a Aplicar
        std::optional<double> newRate; // Nova Taxa (%)
        std::optional<double> rate;    // Taxa (%)
        int duodecimos = 0;            // Duodecimos
        int detail = 0;                // the entry number label; 0 shows nothing
        bool operator==(const Fields&) const = default;
    };

    // Browse: the list has the focus and the fields are disabled; Insert and Change: an entry is pending.
    enum class Mode
    {
        Browse,
        Insert,
        Change
    };

    // Where the focus goes after a step.
    enum class Focus
    {
        Stay,    // back into the field that was left
        Proceed, // where the user moved it
        List,    // the list (the entry was written or cancelled)
        Year,    // Ano
        NewRate, // Nova Taxa
        Rate     // Taxa
    };

    // The master's columns the entry reads (NULL reads as 0).
    struct MasterRates
    {
        double taxasAte89 = 0; // TAXASATE89: default rate up to 1989
        double taxaActual = 0; // TAXAACTUAL: default rate afterwards
        double quoMin = 0;     // QUOMIN: lowest rate a depreciation entry may have
        double valAReint = 0;  // VALAREINT: value still to depreciate
        static MasterRates of(const DataSet& master);
    };

    // What the card does around a save.
    struct Hooks
    {
        // The asset's recalculation (totals first when withTotals).
        std::function<Expected<void>(int codigo, bool withTotals)> recalculate;
        // The master set re-read and positioned on the asset again, the value panel refreshed.
        std::function<void()> masterChanged;
        // The card shows the history page.
        std::function<void()> showPage;
    };

    // --- Messages ---
    static QString wrongYearMessage()
    {
        return QStringLiteral("Não pode lançar esta amortização neste ano ..., altere a data de Menu ...");
    }
    static QString invalidYearMessage() { return QStringLiteral("Ano Inválido ... <ENTER)"); }
    static QString existingRowMessage() { return QStringLiteral("Erro Grave, o Registo já existe"); }
    static QString fullyDepreciatedMessage()
    {
        return QStringLiteral("O Bem já está totalmente reintegrado ...");
    }
    static QString invalidNormMessage() { return QStringLiteral("Normativo Legal Inválido"); }
    static QString missingNormMessage() { return QStringLiteral("Normativo Legal Inexistente"); }
    // A code chosen in the norm lookup that cannot be found.
    static QString missingChosenNormMessage(const QString& code)
    {
        return QStringLiteral("Normativo legal Inexistente ... ") + code;
    }
    static QString belowMinimumRateMessage()
    {
        return QStringLiteral("Taxa Inválida, não pode baixar da taxa miníma ...");
    }
    static QString monthsMessage() { return QStringLiteral("Digite de [01] a [11]"); }
    static QString changeYearMessage()
    {
        return QStringLiteral("Não pode alterar neste ano ..., altere a data de Menu ...");
    }
    static QString deleteYearMessage()
    {
        return QStringLiteral("Não pode Eliminar ano ..., altere a data de Menu ...");
    }
    static QString deleteConfirmation() { return QStringLiteral("Eliminação !!! Confirma ?"); }
    static QString monthsHint() { return QStringLiteral("Digite um número de 1 a 11"); }

    // --- Rules ---
    // The number of a new entry: the highest of the asset's entry numbers (all years) + 1; 1 for the first.
    static int nextDetail(const std::vector<int>& details);
    // The rate proposed for an entry of year: TAXASATE89 up to "1989" (as text), TAXAACTUAL after.
    static double defaultRate(const QString& year, const MasterRates& master);
    // A depreciation entry's rate below the master's minimum (QUOMIN above 0); an empty rate counts as 0.
    static std::optional<QString> checkMinimumRate(std::optional<double> rate, double quoMin);
    // Duodecimos: 0 (the whole year) or 1 to 12.
    static std::optional<QString> checkMonths(int duodecimos);
    // A depreciation entry on an asset with nothing left to depreciate, unless it is the asset's first entry.
    static std::optional<QString> checkFullyDepreciated(int detail, double valAReint);
    // The columns the entry writes into its row: DETAIL, NORMLEG, NORMLEG_DESCRI, EXERC_TAXA, DUODECIMOS,
    // EXERC_NEWTAXA (empty numbers as 0, an empty norm text as NULL).
    static QVariantMap writtenValues(const Fields& fields, int detail);

    HistoryEntry(DataSet& history, DataSet& master, QSqlDatabase company, Dialogs& dialogs,
                 const QString& workingYear, Hooks hooks);

    Mode mode() const { return m_mode; }
    bool inserting() const { return m_inserting; }
    bool cancelling() const { return m_cancelling; }
    int asset() const { return m_asset; }
    // The year and entry number last entered or shown.
    QString year() const { return m_year; }
    int detail() const { return m_detail; }

    // The asset of the page (the card's current asset).
    void setAsset(int codigo) { m_asset = codigo; }
    // Reopens the history set for the asset on its last row, dropping an entry not yet written; browse.
    void reopen();

    // --- Steps ---
    // Entering the page: reopen, cancelling on; the focus goes to the list.
    Focus enterPage();
    // The fields of the current row; remembers its year and number.
    Fields showCurrent();
    // Inserir: a new entry with empty fields; the focus goes to Ano.
    Focus insert(Fields& f);
    // Alterar: the current row of the working year into edit; the focus goes to Nova Taxa.
    Focus change(Fields& f);
    // Eliminar: the current row of the working year deleted after confirmation, saved and recalculated.
    Focus remove(Fields& f);
    // Cancelar and the refusals that cancel: the pending entry dropped; the focus goes to the list.
    Focus cancel();

    Focus leaveYear(Fields& f);
    Focus leaveNorm(Fields& f);
    // The norm lookup chose code (the key text of its current row).
    Focus chooseNorm(const QString& code, Fields& f);
    Focus leaveRate(Fields& f);
    Focus leaveMonths(Fields& f);

    // Entering the list: a written entry is saved (apply, recalculation, re-read, located); anything else
    // pending is dropped. Browse afterwards.
    void enterList();

private:
    struct Norm
    {
        double coefic = 0;
        QString declei;
    };
    Expected<std::optional<Norm>> findNorm(qint64 code);
    Expected<bool> rowExists(const QString& year, int detail) const;
    Fields rowFields(int row) const;
    Focus refuse(const QString& message, bool cancels);
    Focus write(Fields& f);
    // Writes the cache and recalculates; false when the apply failed (the cache stays).
    bool save(bool withTotals);

    DataSet& m_history;
    DataSet& m_master;
    QSqlDatabase m_db;
    Dialogs& m_dialogs;
    QString m_workingYear;
    Hooks m_hooks;

    Mode m_mode = Mode::Browse;
    bool m_inserting = false;
    bool m_cancelling = true;
    bool m_written = false; // an entry was written and not yet saved
    int m_asset = 0;
    QString m_year;
    int m_detail = 0;
};

// The table-maintenance pattern (grid, code field, detail fields) as a state machine over one data set.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"
#include "platform/data/UpdateError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// How a typed code that is empty or outside minCode..maxCode is refused.
enum class CodeLimits
{
    Range, // the table's own range: an empty code beeps, one outside it is "Código Inválido ... <ENTER)"
    ColumnOnly // only what the code column holds: an empty code or one outside it is the conversion error
};

// What a table form configures: the data set (its statement ordered by code, writable), the code
// column, the range of codes, whether Inserir proposes the last code + 1.
struct TableMaintenanceSetup
{
    DataSet* dataSet = nullptr;
    QString codeField;
    qint64 minCode = 1;
    qint64 maxCode = 999;
    bool proposeNextCode = false;
    // Installed on the data set when set: asked per change the database refuses while applying.
    UpdateErrorHandler updateErrorHandler;
    CodeLimits codeLimits = CodeLimits::Range;
};

// Contract: no widgets. The form calls the step that matches what the user did (entering or leaving the
// grid, Inserir, leaving the code field, Cancelar, Eliminar, closing), shows the state (which buttons are
// enabled, whether the code field is) on changed(), writes codeShown() into the code field and moves the
// focus where a step says. Messages, beeps and the confirmation go through the Dialogs given. Writes go
// through the data set's cache and reach the database at grid entry, deletion and close.
class TableMaintenance : public QObject
{
    Q_OBJECT
public:
    // Where the focus goes after a step.
    enum class Focus
    {
        Unchanged,
        Grid,
        Code,
        FirstDetail
    };
    // What leaving the code field leads to.
    enum class CodeOutcome
    {
        Accepted,  // a new row with the typed code: the user goes on with the detail fields
        Stay,      // the focus goes back into the code field
        BackToGrid // the code exists: the new row is cancelled and the focus goes to the grid
    };

    static QString invalidCodeMessage() { return QStringLiteral("Código Inválido ... <ENTER)"); }
    static QString existingCodeMessage() { return QStringLiteral("Registo já foi Aberto ... <ENTER>"); }
    static QString deleteConfirmation() { return QStringLiteral("ELIMINAÇÃO !!! Confirma ?"); }

    TableMaintenance(TableMaintenanceSetup setup, Dialogs* dialogs, QObject* parent = nullptr);

    const TableMaintenanceSetup& setup() const { return m_setup; }
    DataSet* dataSet() const { return m_setup.dataSet; }

    // Opens the data set (the form's first activation). Fails with the database's message.
    Expected<void> open();

    // --- State the form shows ---
    bool inserting() const { return m_inserting; }
    // The code of the row that was current when the grid was left; invalid before.
    QVariant rememberedCode() const { return m_remembered; }
    // The navigator and the Inserir, Imprimir and Terminar buttons.
    bool gridButtonsEnabled() const { return m_gridButtons; }
    bool deleteEnabled() const { return m_delete; }
    bool codeEnabled() const { return m_codeEnabled; }
    // What the code field shows: the current row's code, or the proposed code while inserting.
    QString shownCode() const { return m_shownCode; }

    // --- Steps ---
    // Entering the grid: buttons on, inserting flag off, cache applied, data set reopened on the
    // remembered code.
    void enterGrid();
    // Leaving the grid: buttons off; unless inserting, the current row goes into edit state, the code field
    // is disabled, the code remembered, and the focus goes to the first detail field.
    Focus leaveGrid();
    // Inserir: code field on, inserting flag on, a new row; the proposed code when the form proposes one.
    Focus insert();
    // Leaving the code field with text while inserting.
    CodeOutcome leaveCode(const QString& text);
    // Cancelar: inserting flag off, the pending change cancelled, Eliminar on, back to the grid.
    Focus cancel();
    // Eliminar: asks; on Yes deletes the current row, applies, reopens. True when the row was deleted.
    bool remove();
    // Closing the form: a new row whose code was not accepted is dropped, the cache applied, the data set
    // closed. Fails with the apply's message (the cache stays).
    Expected<void> close();

signals:
    void changed();
    // The code field is to show text.
    void codeShown(const QString& text);

private:
    void setShownCode(const QString& text);
    void showCurrentCode();
    void applyAndReopen();
    bool codeExists(qint64 code) const;
    void notify();

    TableMaintenanceSetup m_setup;
    Dialogs* m_dialogs;
    bool m_inserting = false;
    bool m_codeAccepted = false;
    QVariant m_remembered;
    bool m_gridButtons = true;
    bool m_delete = true;
    bool m_codeEnabled = false;
    QString m_shownCode;
};

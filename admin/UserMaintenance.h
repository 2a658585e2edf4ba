// The steps of the users window over its data set: grid, user code, password, supervisor flag, deletion.
#pragma once

#include "SrcRirivoderov/data/PasswordHash.h"
#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

// Contract: no widgets. The window calls the step that matches what the user did, shows the state on
// changed() (which buttons and whether the code field are enabled), writes codeShown() into the code field
// and moves the focus where a step says. The data set is UTIL, every user by code, written by NRO; its
// cache reaches the database on entering the grid, on deletion and on close. Messages, beeps and the
// confirmation go through the Dialogs given. The password column only ever receives a hash.
class UserMaintenance : public QObject
{
    Q_OBJECT
public:
    enum class Focus
    {
        Unchanged,
        Grid,
        Code,
        Name
    };
    enum class CodeOutcome
    {
        Accepted,  // the new row holds the code: the user goes on with "Nome :"
        Stay,      // the focus goes back into the code field
        BackToGrid // the code exists: the new row is dropped
    };

    // clock gives "now" for DATABERT (the current time when empty).
    UserMaintenance(QSqlDatabase company, PasswordHash::Cost cost, Dialogs* dialogs,
                    std::function<QDateTime()> clock = {}, QObject* parent = nullptr);

    DataSet* dataSet() { return &m_util; }

    // Opens UTIL (the window's activation).
    Expected<void> open();

    bool inserting() const { return m_inserting; }
    bool insertEnabled() const { return m_insert; }
    bool deleteEnabled() const { return m_delete; }
    bool closeEnabled() const { return m_close; }
    bool codeEnabled() const { return m_codeEnabled; }
    QString shownCode() const { return m_shownCode; }

    // Entering the grid: buttons and code field on, the cache applied, UTIL reopened on its first row.
    void enterGrid();
    // Leaving the grid: buttons off; unless inserting, the code field off and the current row edited.
    void leaveGrid();
    // Inserir: a new row, the code field on and empty.
    Focus insert();
    // Leaving the code field while inserting (anything else is accepted as it is).
    CodeOutcome leaveCode(const QString& text);
    // Leaving "Palavra Passe :" with a newly typed password: empty beeps and keeps the focus; otherwise the
    // row's PASSWOR takes the hash of the text upper-cased.
    bool leavePassword(const QString& typed);
    // Cancelar: the pending change dropped, back to the grid.
    Focus cancel();
    // Eliminar: asks; on Yes the user and his rights in every company go, and UTIL is reopened.
    bool remove();
    // Closing: a new row without an accepted code dropped, the cache applied, UTIL closed.
    Expected<void> close();

signals:
    void changed();
    void codeShown(const QString& text);

private:
    void showCurrentCode();
    void setShownCode(const QString& text);
    void applyAndReopen();
    bool pendingCode(const QString& code) const;

    QSqlDatabase m_db;
    PasswordHash::Cost m_cost;
    Dialogs* m_dialogs;
    std::function<QDateTime()> m_clock;
    DataSet m_util;
    bool m_inserting = false;
    bool m_codeAccepted = false;
    bool m_insert = true, m_delete = true, m_close = true, m_codeEnabled = true;
    QString m_shownCode;
};

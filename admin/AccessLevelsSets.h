// The data sets of the access-levels window and its steps: users, chapters and the selected user's rights
// on the chapter's programs in the chosen company.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"

#include <QObject>
#include <QSqlDatabase>

// Contract: no widgets. UTIL (every user by name, read only), APLICACAOCAP (the application's chapters) and
// WORKDET (the current user's rows of the current chapter in the company, by program, cached and written by
// the table's key). A move in UTIL first writes WORKDET's cache, then makes the user's missing rows (at
// once, on the database), goes to the first chapter and reselects WORKDET; a move in APLICACAOCAP
// reselects WORKDET. Failures go to Dialogs::error.
class AccessLevelsSets : public QObject
{
    Q_OBJECT
public:
    AccessLevelsSets(QSqlDatabase company, int companyNumber, Dialogs* dialogs, QObject* parent = nullptr);

    DataSet* users() { return &m_util; }
    DataSet* chapters() { return &m_chapters; }
    DataSet* rights() { return &m_workDet; }
    QString currentUser() const { return m_user; }
    QString currentChapter() const { return m_chapter; }

    // The window's activation: opens the sets and runs the user change once.
    Expected<void> open();
    // Writes WORKDET's cache (leaving the rights grid).
    Expected<void> applyRights();
    // Closing: the handlers detached, WORKDET written and every set closed.
    Expected<void> close();

private:
    void userChanged();
    void chapterChanged();
    void reopenRights();

    QSqlDatabase m_db;
    int m_company;
    Dialogs* m_dialogs;
    DataSet m_util, m_chapters, m_workDet;
    QString m_user, m_chapter;
    QMetaObject::Connection m_userHandler, m_chapterHandler;
};

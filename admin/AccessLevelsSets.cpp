// The data sets of the access-levels window and its steps.
#include "admin/AccessLevelsSets.h"

#include "admin/AccessLevels.h"
#include "admin/AdminContext.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

AccessLevelsSets::AccessLevelsSets(QSqlDatabase company, int companyNumber, Dialogs* dialogs, QObject* parent)
    : QObject(parent), m_db(std::move(company)), m_company(companyNumber), m_dialogs(dialogs)
{
    // All three sets share the company connection, so rows made directly by
    // AccessLevels::createMissingRows are visible to the next open of WORKDET.
    for (DataSet* ds : {&m_util, &m_chapters, &m_workDet})
        ds->setDatabase(m_db);
    m_util.setSql(UserRightsGateway::usersByNameSql());
    m_chapters.setSql(UserRightsGateway::chaptersSql());
    // WAplicacao and WEmpNro stay fixed for the window's life; WCapitulo and WUtil are set again
    // on each reselect in reopenRights.
    m_chapters.setParam(QStringLiteral("WAplicacao"), AdminContext::application());
    m_workDet.setSql(UserRightsGateway::chapterRightsSql());
    m_workDet.setParam(QStringLiteral("WAplicacao"), AdminContext::application());
    m_workDet.setParam(QStringLiteral("WEmpNro"), m_company);
    (void)m_workDet.setUpdateTable(QStringLiteral("APLICACAODET"),
                                   {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"),
                                    QStringLiteral("PROGRAMA"), QStringLiteral("EMPNRO"),
                                    QStringLiteral("UTIL")});
}

Expected<void> AccessLevelsSets::open()
{
    if (Expected<void> opened = m_util.open(); !opened)
        return opened;
    if (Expected<void> opened = m_chapters.open(); !opened)
        return opened;
    // The user handler is connected only after both sets opened, and userChanged is called
    // directly once so the first user's rows and chapter are loaded without waiting for a move.
    m_userHandler = connect(&m_util, &DataSet::currentChanged, this, &AccessLevelsSets::userChanged);
    userChanged();
    return {};
}

void AccessLevelsSets::userChanged()
{
    // Both handlers are detached while the steps below move and reopen the sets, so any
    // currentChanged they raise does not re-enter userChanged or chapterChanged halfway through;
    // they are connected again at the end, chapter handler first.
    disconnect(m_userHandler);
    disconnect(m_chapterHandler);
    // The rights ticked for the user being left reach the database before the next user's rows are made.
    if (Expected<void> applied = m_workDet.applyUpdates(); !applied)
        m_dialogs->error(applied.error());
    m_user = m_util.value(QStringLiteral("NRO")).toString();
    if (Expected<void> opened = m_chapters.open(); !opened)
        m_dialogs->error(opened.error());
    // Every new user starts on the first chapter, whatever chapter the previous user was on.
    m_chapters.first();
    // WORKDET is closed before the missing rows are inserted and is reopened by chapterChanged
    // below, so the grid never shows the previous user's rows under the new user.
    m_workDet.close();
    if (!m_user.isEmpty() || m_util.currentRow() >= 0) {
        if (const Expected<int> made = AccessLevels::createMissingRows(m_db, m_company, m_user); !made)
            m_dialogs->error(made.error());
    }
    m_chapterHandler =
        connect(&m_chapters, &DataSet::currentChanged, this, &AccessLevelsSets::chapterChanged);
    // Called directly because the handlers were detached while the chapter moved; it reads the
    // current chapter and reselects WORKDET with the new user.
    chapterChanged();
    m_userHandler = connect(&m_util, &DataSet::currentChanged, this, &AccessLevelsSets::userChanged);
}

void AccessLevelsSets::chapterChanged()
{
    // Pending ticks of the chapter being left are written before WCapitulo changes, since
    // reopening discards the cache.
    if (Expected<void> applied = m_workDet.applyUpdates(); !applied)
        m_dialogs->error(applied.error());
    m_chapter = m_chapters.value(QStringLiteral("CAPITULO")).toString();
    reopenRights();
}

void AccessLevelsSets::reopenRights()
{
    // The parameters take effect only on the next open, so the set is closed first.
    m_workDet.close();
    m_workDet.setParam(QStringLiteral("WCapitulo"), m_chapter);
    m_workDet.setParam(QStringLiteral("WUtil"), m_user);
    if (Expected<void> opened = m_workDet.open(); !opened)
        m_dialogs->error(opened.error());
}

Expected<void> AccessLevelsSets::applyRights()
{
    return m_workDet.applyUpdates();
}

Expected<void> AccessLevelsSets::close()
{
    disconnect(m_userHandler);
    disconnect(m_chapterHandler);
    // The write's result is kept and returned only after every set is closed, so a failed write
    // still closes the window's sets.
    Expected<void> applied = m_workDet.applyUpdates();
    m_workDet.close();
    m_util.close();
    m_chapters.close();
    return applied;
}

// Reopening the shared asset set on a selection.
#include "SrcRirivoderov/assets/SelectionMasterSet.h"

#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlDialect.h"

#include <QSqlDatabase>

Expected<void> SelectionMasterSet::reopen(const AssetSelection& selection, DataSet& master,
                                          const QList<DataSet*>& details)
{
    // The details close before the master and open only after it has opened. The master gets its
    // new statement while nothing is open on it.
    for (DataSet* d : details)
        d->close();
    master.close();
    const SelectionCriteria& c = selection.criteria();
    master.setSql(SelectionQuery::statement(c, selection.orderBy()));
    // The master's own connection is looked up without opening it. Its dialect decides how the
    // dates bind.
    const QSqlDatabase db = QSqlDatabase::database(master.connectionName(), false);
    // The names come without the colon, as parameters() gives them. Every placeholder of the new
    // statement gets a value here.
    for (const auto& [name, value] : SelectionQuery::parameters(c, SqlDialect::of(db)))
        master.setParam(name, value);
    // The first failure returns at once. If the master fails, every detail stays closed; if a
    // detail fails, the details after it stay closed.
    if (Expected<void> opened = master.open(); !opened)
        return opened;
    for (DataSet* d : details)
        if (Expected<void> opened = d->open(); !opened)
            return opened;
    return {};
}

// The selection dialog's state.
#include "SrcRirivoderov/assets/AssetSelection.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlDialect.h"

AssetSelection::AssetSelection(Variant variant)
    : m_variant(variant), m_criteria(SelectionCriteria::defaults(variant, SessionContext()))
{
}

void AssetSelection::bindValues(QSqlQuery& query, const QSqlDatabase& db) const
{
    SelectionQuery::bind(query, m_criteria, SqlDialect::of(db));
}

QString AssetSelection::caption(Field field)
{
    return SelectionTerms::caption(field);
}

// The selection dialog's state.
#include "SrcRirivoderov/assets/AssetSelection.h"

#include "SrcRirivoderov/assets/SelectionTerms.h"
#include "SrcRirivoderov/data/SessionContext.h"

// Criteria start from a default-constructed SessionContext; applyDefaults replaces them with those
// of a real session.
AssetSelection::AssetSelection(Variant variant)
    : m_variant(variant), m_criteria(SelectionCriteria::defaults(variant, SessionContext()))
{
}

QString AssetSelection::caption(Field field)
{
    return SelectionTerms::caption(field);
}

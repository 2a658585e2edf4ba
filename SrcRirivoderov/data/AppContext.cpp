// The application context owns the data modules, which must go before the connections they use.
#include "SrcRirivoderov/data/AppContext.h"

#include "SrcRirivoderov/data/DataModules.h"

AppContext::AppContext() = default;

AppContext::~AppContext()
{
    modules.reset();
}

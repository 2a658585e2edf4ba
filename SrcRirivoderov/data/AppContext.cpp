// The application context owns the data modules, which must go before the connections they use.
#include "data/AppContext.h"

#include "data/DataModules.h"

AppContext::AppContext() = default;

AppContext::~AppContext()
{
    modules.reset();
}

// The forms the main window's menu opens, by form name. A form is listed here once it exists.
#include "SrcRirivoderov/shell/ui/UnitImbMenu.h"

QHash<QString, FormOpener> formOpeners()
{
    QHash<QString, FormOpener> forms;
    return forms;
}

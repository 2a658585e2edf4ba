// One buffered reader of standard input shared by every prompt of a command.
#include "cli/ConsoleInput.h"

#include <QTextStream>
#include <cstdio>

QString readConsoleLine()
{
    static QTextStream in(stdin);
    return in.readLine();
}

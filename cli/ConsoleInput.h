// One reader of standard input for the whole command, so a password and a later answer read in turn.
#pragma once

#include <QString>

// The next line of standard input (without its line end); empty at the end of input.
QString readConsoleLine();

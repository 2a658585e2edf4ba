// Dialogs on the terminal.
#include "cli/ConsoleDialogs.h"
#include "cli/ConsoleInput.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

void ConsoleDialogs::beep()
{
    // The bell goes out only when standard error is a terminal, so error output sent to a file or
    // pipe never gets a control character in it.
    if (isatty(STDERR_FILENO))
        std::fputc('\a', stderr);
}

void ConsoleDialogs::information(const QString& text)
{
    QTextStream(stderr) << text << "\n";
}

void ConsoleDialogs::error(const QString& text)
{
    QTextStream(stderr) << "Erro: " << text << "\n";
}

bool ConsoleDialogs::confirm(const QString& text)
{
    // With assumeYes set, every confirmation is answered yes and nothing is read from standard
    // input.
    if (m_assumeYes)
        return true;
    QTextStream err(stderr);
    err << text << " [s/N] ";
    // The prompt has no line end, so it is flushed to appear before the read blocks; the answer
    // comes from the shared reader, and "s", "sim" or "y" in any case, spaces trimmed, mean yes;
    // an empty line or end of input means no.
    err.flush();
    const QString answer = readConsoleLine().trimmed().toLower();
    return answer == QLatin1String("s") || answer == QLatin1String("sim") || answer == QLatin1String("y");
}

// The two workstation files: the workstation's name and its type, each the value of the file's last line.
#pragma once

#include "platform/base/Expected.h"

#include <QString>

struct Workstation
{
    QString name; // at most 30 characters
    QString type; // at most 1 character
};

class WorkstationFiles
{
public:
    static inline const QString EmptyNameLine = QStringLiteral("Parâmetros de Pc_Name não definidos ...");
    static inline const QString EmptyTypeLine =
        QStringLiteral("Parâmetros de Tipo de Computador inválidos ...");

    // Reads the name file, then the type file. Each line replaces the kept value (name: its first 30
    // characters, type: its first character); an empty line stops with its message; a missing or
    // unreadable file stops with a message naming it (the program then ends).
    static Expected<Workstation> read(const QString& namePath, const QString& typePath);
};

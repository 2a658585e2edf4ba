// The update information file on the server: the version on offer, where its setup is, its news text.
#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>

// The file is UTF-8 text of "key=value" lines; empty lines and lines starting with '#' are skipped.
//   version=01.013            required, once: the version the setup installs
//   setup=/downloads/x.exe    optional, once: the setup's path on the same server (else the setting's)
//   news=...                  any number: the news text, one line each, in order
// Anything else (an unknown key, a repeated one, a line without '=', a bad version or path) makes the whole
// file refused: a setup is never fetched on the word of a file we do not fully understand.
struct UpdateInformation
{
    QString version;
    QString setupPath; // empty when the file names none
    QString news;

    // The largest information file that is read; a larger one is refused.
    static constexpr qint64 MaxBytes = 64 * 1024;

    static Expected<UpdateInformation> parse(const QByteArray& text);

    // A path on the server: starts with '/', no "..", no empty component, no query, fragment, backslash or
    // blank, so that it cannot leave the server or its folders.
    static bool isServerPath(const QString& path);
};

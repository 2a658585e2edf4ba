// The six legal maps: how each is named, guarded and printed, and the map year they are built for.
#pragma once

#include "platform/base/Expected.h"

#include <QList>
#include <QString>

enum class LegalMap
{
    Map32_1Tangible,   // TIMBF044 / TIMBFPR044
    Map32_1Intangible, // TIMBF045 / TIMBFPR045
    Map33_6,           // TIMBF046 / TIMBFPR046
    Map33_15,          // TIMBF041 / TIMBFPR041
    Map33_17,          // TIMBF042 / TIMBFPR042
    Map33_18           // TIMBF043 / TIMBFPR043
};

struct LegalMapInfo
{
    LegalMap map;
    QString key;       // as the command line names it: "32.1", "32.1i", "33.6", "33.15", "33.17", "33.18"
    QString caption;   // the window's caption, e.g. "Mapa 32.1 - Corpóreo"
    QString title;     // the print layout's title, e.g. "Mapa 32.2"
    QString program;   // the access program of chapter "Mapas Legais", e.g. "32.2"
    QString printForm; // e.g. "TIMBFPR045"
    QString number;    // the map number printed at the top right, e.g. "32.1"
};

namespace LegalMaps {

inline const QString Chapter = QStringLiteral("Mapas Legais");

// The six, in the menu's order.
const QList<LegalMapInfo>& all();
const LegalMapInfo& info(LegalMap map);
// The map of that command-line key, or nullptr.
const LegalMapInfo* byKey(const QString& key);

// A map year as typed: four digits from 1900 to 9999. Anything else is refused with the message to show.
Expected<int> mapYear(const QString& text);

} // namespace LegalMaps

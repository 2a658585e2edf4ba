// The legal maps: how each is named, guarded and printed, and the map year they are built for; the six maps
// of the regime before 2010 and Modelo 32 of the current one, with the nature and method a Modelo 32 is for.
#pragma once

#include "platform/base/Expected.h"

#include <QList>
#include <QString>
#include <optional>

enum class LegalMap
{
    Map32_1Tangible,   // TIMBF044 / TIMBFPR044
    Map32_1Intangible, // TIMBF045 / TIMBFPR045
    Map33_6,           // TIMBF046 / TIMBFPR046
    Map33_15,          // TIMBF041 / TIMBFPR041
    Map33_17,          // TIMBF042 / TIMBFPR042
    Map33_18,          // TIMBF043 / TIMBFPR043
    Modelo32           // TIMBF047 / TIMBFPR047: one map per nature of the assets and method
};

// "NATUREZA DOS ACTIVOS" of a Modelo 32.
enum class Modelo32Nature
{
    Tangible,   // activos fixos tangíveis
    Intangible, // activos intangíveis
    Investment, // propriedades de investimento
    Biological  // activos biológicos não consumíveis
};

// "MÉTODO UTILIZADO" of a Modelo 32.
enum class Modelo32Method
{
    StraightLine,     // quotas constantes
    DecliningBalance, // quotas decrescentes
    Other             // outro
};

// The map a Modelo 32 build is for.
struct Modelo32Scope
{
    Modelo32Nature nature = Modelo32Nature::Tangible;
    Modelo32Method method = Modelo32Method::StraightLine;
    bool operator==(const Modelo32Scope&) const = default;
};

struct LegalMapInfo
{
    LegalMap map;
    QString key; // as the command line names it: "32.1", "32.1i", "33.6", "33.15", "33.17", "33.18", "m32"
    QString caption;   // the window's caption, e.g. "Mapa 32.1 - Corpóreo"
    QString title;     // the print layout's title, e.g. "Mapa 32.2"
    QString program;   // the access program of chapter "Mapas Legais", e.g. "32.2"
    QString printForm; // e.g. "TIMBFPR045"
    QString number;    // the map number printed at the top right, e.g. "32.1"
};

namespace LegalMaps {

inline const QString Chapter = QStringLiteral("Mapas Legais");

// The seven, in the menu's order (the six historical maps, then Modelo 32).
const QList<LegalMapInfo>& all();
const LegalMapInfo& info(LegalMap map);
// The map of that command-line key, or nullptr.
const LegalMapInfo* byKey(const QString& key);

// A map year as typed: four digits from 1900 to 9999. Anything else is refused with the message to show.
Expected<int> mapYear(const QString& text);

} // namespace LegalMaps

namespace Modelo32 {

// The natures and methods in the form's order.
const QList<Modelo32Nature>& natures();
const QList<Modelo32Method>& methods();
// As the command line names them: "tangivel", "intangivel", "propriedades", "biologicos"; "constantes",
// "decrescentes", "outro".
QString key(Modelo32Nature nature);
QString key(Modelo32Method method);
std::optional<Modelo32Nature> natureByKey(const QString& key);
std::optional<Modelo32Method> methodByKey(const QString& key);
// As the form prints them: "Activos fixos tangíveis" ...; "Quotas constantes" ...
QString caption(Modelo32Nature nature);
QString caption(Modelo32Method method);

} // namespace Modelo32

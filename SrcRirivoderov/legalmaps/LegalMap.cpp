// The six legal maps' names and the map year's check.
#include "SrcRirivoderov/legalmaps/LegalMap.h"

namespace LegalMaps {

const QList<LegalMapInfo>& all()
{
    static const QList<LegalMapInfo> list{
        {LegalMap::Map32_1Tangible, QStringLiteral("32.1"), QStringLiteral("Mapa 32.1 - Corpóreo"),
         QStringLiteral("Mapa 32.1"), QStringLiteral("32.1"), QStringLiteral("TIMBFPR044"),
         QStringLiteral("32.1")},
        {LegalMap::Map32_1Intangible, QStringLiteral("32.1i"), QStringLiteral("Mapa 32.1 - Incorpóreo"),
         QStringLiteral("Mapa 32.2"), QStringLiteral("32.2"), QStringLiteral("TIMBFPR045"),
         QStringLiteral("32.1")},
        {LegalMap::Map33_6, QStringLiteral("33.6"), QStringLiteral("Mapa 33.6"), QStringLiteral("Mapa 33.6"),
         QStringLiteral("33.6"), QStringLiteral("TIMBFPR046"), QStringLiteral("33.6")},
        {LegalMap::Map33_15, QStringLiteral("33.15"), QStringLiteral("Mapa 33.15"),
         QStringLiteral("Mapa 33.15"), QStringLiteral("33.15"), QStringLiteral("TIMBFPR041"),
         QStringLiteral("33.15")},
        {LegalMap::Map33_17, QStringLiteral("33.17"), QStringLiteral("Mapa 33.17"),
         QStringLiteral("Mapa 33.17"), QStringLiteral("33.17"), QStringLiteral("TIMBFPR042"),
         QStringLiteral("33.17")},
        {LegalMap::Map33_18, QStringLiteral("33.18"), QStringLiteral("Mapa 33.18"),
         QStringLiteral("Mapa 33.18"), QStringLiteral("33.18"), QStringLiteral("TIMBFPR043"),
         QStringLiteral("33.18")},
    };
    return list;
}

const LegalMapInfo& info(LegalMap map)
{
    for (const LegalMapInfo& i : all())
        if (i.map == map)
            return i;
    return all().first();
}

const LegalMapInfo* byKey(const QString& key)
{
    for (const LegalMapInfo& i : all())
        if (i.key.compare(key, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

Expected<int> mapYear(const QString& text)
{
    const QString t = text.trimmed();
    bool number = t.size() == 4;
    for (QChar c : t)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int year = number ? t.toInt() : 0;
    if (!number || year < 1900 || year > 9999)
        return unexpected(QStringLiteral("Exercício inválido : \"%1\" (um ano de 1900 a 9999).").arg(text));
    return year;
}

} // namespace LegalMaps

// The legal maps' names, Modelo 32's natures and methods, and the map year's check.
#include "SrcRirivoderov/legalmaps/LegalMap.h"

namespace LegalMaps {

// Seven entries, built once on the first call. info and byKey search them in this order.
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
        {LegalMap::Modelo32, QStringLiteral("m32"), QStringLiteral("Modelo 32 (DR 25/2009)"),
         QStringLiteral("Modelo 32"), QStringLiteral("Modelo 32"), QStringLiteral("TIMBFPR047"),
         QStringLiteral("32")},
    };
    return list;
}

// Linear search. A map not in the list yields the first entry, map 32.1 tangible, rather than
// failing, so a caller cannot tell that the search missed.
const LegalMapInfo& info(LegalMap map)
{
    for (const LegalMapInfo& i : all())
        if (i.map == map)
            return i;
    return all().first();
}

// Matches key exactly but case-insensitively and returns nullptr on a miss. The pointer refers
// into the static list and stays valid for the program's life.
const LegalMapInfo* byKey(const QString& key)
{
    for (const LegalMapInfo& i : all())
        if (i.key.compare(key, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// The trimmed text must be exactly four ASCII digits, and the value must then lie between 1900 and
// 9999. Examples: " 2010 " gives 2010; "199" fails on length; "0999" passes the digit check but
// 999 is below 1900; "20a0" fails on digits. The error quotes the text as given, untrimmed.
Expected<int> mapYear(const QString& text)
{
    const QString t = text.trimmed();
    bool number = t.size() == 4;
    for (QChar c : t)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // toInt runs only when every character is a digit. Otherwise year is 0, which the check below
    // rejects as well.
    const int year = number ? t.toInt() : 0;
    if (!number || year < 1900 || year > 9999)
        return unexpected(QStringLiteral("Exercício inválido : \"%1\" (um ano de 1900 a 9999).").arg(text));
    return year;
}

} // namespace LegalMaps

namespace Modelo32 {

const QList<Modelo32Nature>& natures()
{
    // This order fixes both the order of the boxes in the Modelo 32 header and the search order of
    // natureByKey.
    static const QList<Modelo32Nature> list{Modelo32Nature::Tangible, Modelo32Nature::Intangible,
                                            Modelo32Nature::Investment, Modelo32Nature::Biological};
    return list;
}

const QList<Modelo32Method>& methods()
{
    static const QList<Modelo32Method> list{Modelo32Method::StraightLine, Modelo32Method::DecliningBalance,
                                            Modelo32Method::Other};
    return list;
}

// Keys are unaccented ASCII and appear in the header's label names and in natureByKey. The empty
// return after the switch is reached only for a value outside the enum.
QString key(Modelo32Nature nature)
{
    switch (nature) {
    case Modelo32Nature::Tangible:
        return QStringLiteral("tangivel");
    case Modelo32Nature::Intangible:
        return QStringLiteral("intangivel");
    case Modelo32Nature::Investment:
        return QStringLiteral("propriedades");
    case Modelo32Nature::Biological:
        return QStringLiteral("biologicos");
    }
    return {};
}

QString key(Modelo32Method method)
{
    switch (method) {
    case Modelo32Method::StraightLine:
        return QStringLiteral("constantes");
    case Modelo32Method::DecliningBalance:
        return QStringLiteral("decrescentes");
    case Modelo32Method::Other:
        return QStringLiteral("outro");
    }
    return {};
}

// The input is trimmed and compared case-insensitively, so " Tangivel " gives Tangible. An unknown
// key gives nullopt.
std::optional<Modelo32Nature> natureByKey(const QString& k)
{
    for (Modelo32Nature n : natures())
        if (key(n).compare(k.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

std::optional<Modelo32Method> methodByKey(const QString& k)
{
    for (Modelo32Method m : methods())
        if (key(m).compare(k.trimmed(), Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

// These captions are printed beside the nature boxes in the Modelo 32 header.
QString caption(Modelo32Nature nature)
{
    switch (nature) {
    case Modelo32Nature::Tangible:
        return QStringLiteral("Activos fixos tangíveis");
    case Modelo32Nature::Intangible:
        return QStringLiteral("Activos intangíveis");
    case Modelo32Nature::Investment:
        return QStringLiteral("Propriedades de investimento");
    case Modelo32Nature::Biological:
        return QStringLiteral("Activos biológicos não consumíveis");
    }
    return {};
}

QString caption(Modelo32Method method)
{
    switch (method) {
    case Modelo32Method::StraightLine:
        return QStringLiteral("Quotas constantes");
    case Modelo32Method::DecliningBalance:
        return QStringLiteral("Quotas decrescentes");
    case Modelo32Method::Other:
        return QStringLiteral("Outro");
    }
    return {};
}

} // namespace Modelo32

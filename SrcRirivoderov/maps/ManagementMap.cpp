// The management maps' table and their year checks.
#include "SrcRirivoderov/maps/ManagementMap.h"

namespace ManagementMaps {

const QList<ManagementMapInfo>& all()
{
    // A function-local static, so the table is built once on first call. The references and
    // pointers that info and byKey return stay valid for the rest of the run. The revaluations row
    // has an empty cost-centre form, which is what makes its hasBreak false.
    static const QList<ManagementMapInfo> list{
        {ManagementMap::Depreciation, QStringLiteral("reint"), QStringLiteral("Mapa de Reintegrações"),
         QStringLiteral("TIMBF032"), QStringLiteral("Mapa de Reintegracoes"), QStringLiteral("TIMBFPR032"),
         QStringLiteral("TIMBFPR032A")},
        {ManagementMap::Acquisitions, QStringLiteral("aquis"), QStringLiteral("Mapa de Aquisições"),
         QStringLiteral("TIMBF033"), QStringLiteral("Mapa de Aquisicoes"), QStringLiteral("TIMBFPR033"),
         QStringLiteral("TIMBFPR033A")},
        {ManagementMap::Revaluations, QStringLiteral("reav"), QStringLiteral("Mapa de Reavaliações"),
         QStringLiteral("TIMBF034"), QStringLiteral("Mapa de Reavaliacoes"), QStringLiteral("TIMBFPR034"),
         QString()},
        {ManagementMap::Disposals, QStringLiteral("alien"), QStringLiteral("Mapa de Alienações"),
         QStringLiteral("TIMBF035"), QStringLiteral("Mapa de Alienacoes"), QStringLiteral("TIMBFPR035"),
         QStringLiteral("TIMBFPR035A")},
    };
    return list;
}

const ManagementMapInfo& info(ManagementMap map)
{
    // A linear search of the table; an enum value with no row gets the first row, the depreciation
    // map.
    for (const ManagementMapInfo& i : all())
        if (i.map == map)
            return i;
    return all().first();
}

const ManagementMapInfo* byKey(const QString& key)
{
    for (const ManagementMapInfo& i : all())
        if (i.key.compare(key, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

Expected<void> checkYear(const QString& text)
{
    // Only the first four characters are looked at, and they are not trimmed: " 2024" gives "
    // 202", which sorts below "1900" and is refused, while "2024xyz" gives "2024" and passes.
    const QString first = text.left(4);
    if (first.size() < 4 || first < QLatin1String("1900"))
        return unexpected(InvalidYear);
    return {};
}

MapYearCheck leaveAcquisitionFrom(const QString& from)
{
    MapYearCheck c;
    if (const Expected<void> ok = checkYear(from); !ok)
        c.message = ok.error();
    return c;
}

MapYearCheck leaveAcquisitionTo(const QString& from, const QString& to)
{
    MapYearCheck c;
    if (const Expected<void> ok = checkYear(to); !ok) {
        c.message = ok.error();
    } else if (QString::compare(from, to, Qt::CaseSensitive) > 0) {
        c.message = InvalidYearRange;
        c.focusFrom = true;
    } else {
        c.runQuery = true;
    }
    return c;
}

Expected<int> disposalYear(const QString& text)
{
    if (const Expected<void> ok = checkYear(text); !ok)
        return unexpected(ok.error());
    bool number = false;
    // checkYear has already passed the first four characters, but "19ab" fails here, because the
    // whole trimmed text must convert to an int.
    const int year = text.trimmed().toInt(&number);
    if (!number)
        return unexpected(InvalidYear);
    return year;
}

MapYearCheck leaveDisposalYear(const QString& text)
{
    MapYearCheck c;
    if (const Expected<int> year = disposalYear(text); !year)
        c.message = year.error();
    else
        c.runQuery = true;
    return c;
}

Expected<int> mapYear(const QString& text)
{
    const QString t = text.trimmed();
    // Unlike checkYear, the trimmed text must be exactly four ASCII digits, so "19ab" and "02024"
    // are refused. " 1999 " gives 1999, and "1899" is refused by the number test.
    bool digits = t.size() == 4;
    for (QChar ch : t)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digits || t.toInt() < 1900)
        return unexpected(InvalidYear);
    return t.toInt();
}

} // namespace ManagementMaps

// The management maps' selection: conditions, ordering and echo.
#include "SrcRirivoderov/maps/MapSelection.h"

#include "SrcRirivoderov/data/AssetGateway.h"
#include "platform/data/SqlDialect.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {

// The criteria the map compares: the disposals map has no "Alienados" field, its own condition takes it.
SelectionCriteria comparedCriteria(ManagementMap map, const MapOptions& options)
{
    SelectionCriteria c = options.criteria;
    c.ranges = true;
    if (map == ManagementMap::Disposals)
        c.alienado = QStringLiteral("A");
    return c;
}

} // namespace

namespace MapSelection {

SqlCondition records(ManagementMap map, const MapOptions& options, const SqlDialect& dialect)
{
    const SqlDialect* d = &dialect; // dialects live as long as the program
    const QList<QPair<QString, QVariant>> values = parameters(map, options, dialect);
    return {[map, options, d](const QString& q) { return where(map, options, *d, q); },
            [values](QSqlQuery& query) {
                for (const auto& [name, value] : values)
                    query.bindValue(QLatin1Char(':') + name, value);
            }};
}

QString where(ManagementMap map, const MapOptions& options, const SqlDialect& dialect, const QString& q)
{
    QString conditions = SelectionQuery::where(comparedCriteria(map, options), q);
    switch (map) {
    case ManagementMap::Depreciation:
        break;
    case ManagementMap::Acquisitions:
    case ManagementMap::Revaluations:
        conditions += QStringLiteral(" and %1ANOAQUI >= :WAnoAqui1 and %1ANOAQUI <= :WAnoAqui2").arg(q);
        break;
    case ManagementMap::Disposals:
        conditions += QStringLiteral(" and %1 = :WAnoAliena and %2ALIENADO = :WAlienado")
                          .arg(dialect.yearOf(q + QStringLiteral("DATALIENA")), q);
        break;
    }
    return conditions;
}

QList<QPair<QString, QVariant>> parameters(ManagementMap map, const MapOptions& options,
                                           const SqlDialect& dialect)
{
    QList<QPair<QString, QVariant>> values =
        SelectionQuery::parameters(comparedCriteria(map, options), dialect);
    switch (map) {
    case ManagementMap::Depreciation:
        break;
    case ManagementMap::Acquisitions:
    case ManagementMap::Revaluations:
        values.append({QStringLiteral("WAnoAqui1"), options.acquisitionFrom});
        values.append({QStringLiteral("WAnoAqui2"), options.acquisitionTo});
        break;
    case ManagementMap::Disposals:
        values.append(
            {QStringLiteral("WAnoAliena"), ManagementMaps::disposalYear(options.disposalYear).value_or(0)});
        values.append({QStringLiteral("WAlienado"), QStringLiteral("S")});
        break;
    }
    return values;
}

QString listStatement(ManagementMap map, const MapOptions& options, const SqlDialect& dialect)
{
    if (map != ManagementMap::Revaluations)
        return QStringLiteral("Select * From IMBIMOBMAS Where %1 Order By %2")
            .arg(where(map, options, dialect, QString()), orderBy(options));
    return QStringLiteral(
               "Select m.AGRUPACONTA, m.CODIGO, m.DESIGN, m.TIPOIMOB, m.TOTREINT, m.ALIENADO, d.ANO, "
               "d.NORMLEG_DESCRI, d.EXERC_VALOR From IMBIMOBMAS m Join IMBIMOBREINT d On d.CODIGO = "
               "m.CODIGO Where %1 and %2 Order By %3, d.ANO, d.DETAIL")
        .arg(where(map, options, dialect, QStringLiteral("m.")),
             historyRows(map, options).sql(QStringLiteral("d.")), orderBy(options, QStringLiteral("m.")));
}

SqlCondition historyRows(ManagementMap map, const MapOptions& options)
{
    const QString year = options.year;
    switch (map) {
    case ManagementMap::Depreciation:
        return {[](const QString& q) { return QStringLiteral("%1ANO = :WAnoMapa and %1NORMLEG < 1").arg(q); },
                [year](QSqlQuery& query) { query.bindValue(QStringLiteral(":WAnoMapa"), year); }};
    case ManagementMap::Revaluations:
        return {[](const QString& q) { return q + QStringLiteral("NORMLEG > 0"); }, [](QSqlQuery&) {}};
    case ManagementMap::Disposals:
        return {[](const QString& q) { return q + QStringLiteral("NORMLEG = 0"); }, [](QSqlQuery&) {}};
    case ManagementMap::Acquisitions:
        break;
    }
    return {[](const QString&) { return QStringLiteral("1 = 0"); }, [](QSqlQuery&) {}};
}

QString orderBy(const MapOptions& options, const QString& qualifier)
{
    return orderBy(options.breakBy, options.order, qualifier);
}

QString orderBy(SelectionBreak breakBy, SelectionOrder order, const QString& qualifier)
{
    QStringList columns;
    columns << (breakBy == SelectionBreak::CostCentre ? QStringLiteral("CCUSTO")
                                                      : QStringLiteral("AGRUPACONTA"));
    switch (order) {
    case SelectionOrder::Numeric:
        columns << QStringLiteral("CODIGO");
        break;
    case SelectionOrder::Alphabetic:
        columns << QStringLiteral("DESIGN") << QStringLiteral("CODIGO");
        break;
    case SelectionOrder::OfficialCode:
        columns << QStringLiteral("CODOFIC") << QStringLiteral("CODIGO");
        break;
    }
    for (QString& c : columns)
        c.prepend(qualifier);
    return columns.join(QStringLiteral(", "));
}

QList<SelectionEchoLine> echo(ManagementMap map, const MapOptions& options)
{
    QList<SelectionEchoLine> lines = SelectionEcho::lines(options.criteria);
    if (map == ManagementMap::Disposals)
        lines.removeIf([](const SelectionEchoLine& l) { return l.caption == QLatin1String("Alienados : "); });
    return lines;
}

Expected<MapRecords> readRecords(AssetGateway& assets, const TableColumns& columns,
                                 const SqlCondition& selection, const MapOptions& options)
{
    MapRecords out;
    const Expected<void> ok =
        assets.readRecords(columns, &selection, orderBy(options), [&](const RowValues& m) {
            QVariantList values;
            values.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                values << m.valueAt(i);
            out.codes.push_back(values.at(0).toInt());
            out.records.push_back(std::move(values));
        });
    if (!ok)
        return unexpected(ok.error());
    std::sort(out.codes.begin(), out.codes.end());
    return out;
}

} // namespace MapSelection

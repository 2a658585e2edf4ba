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
    // Starts from the window's stored criteria; the copy is edited so the options themselves stay
    // unchanged.
    SelectionCriteria c = options.criteria;
    // ranges is set for every map, whatever the stored criteria hold.
    c.ranges = true;
    // On the disposals map the stored alienado value is replaced by a fixed one, because that
    // window has no such field and the map's own condition in records() compares ALIENADO itself.
    if (map == ManagementMap::Disposals)
        c.alienado = QStringLiteral("A");
    return c;
}

} // namespace

namespace MapSelection {

SqlCondition records(ManagementMap map, const MapOptions& options, const SqlDialect& dialect)
{
    // Everything the two lambdas need is copied here by value, because the returned condition is
    // used after this call and after the options it was built from.
    const SelectionCriteria criteria = comparedCriteria(map, options);
    const SqlDialect* d = &dialect; // dialects live as long as the program
    const QString from = options.acquisitionFrom, to = options.acquisitionTo;
    // An empty or unreadable disposal year binds 0. Callers run MapOptions::checkYears first, so a
    // real query never sees that case.
    const int disposalYear = ManagementMaps::disposalYear(options.disposalYear).value_or(0);
    // The condition is a pair: a text builder, called with the column qualifier, and a binder.
    // Every placeholder the builder adds must also be bound by the binder, so the two switches
    // below change together. For example, with q = "m." the acquisitions map appends " and
    // m.ANOAQUI >= :WAnoAqui1 and m.ANOAQUI <= :WAnoAqui2".
    return {[map, criteria, d](const QString& q) {
                QString where = SelectionQuery::where(criteria, q);
                switch (map) {
                case ManagementMap::Depreciation:
                    break;
                case ManagementMap::Acquisitions:
                case ManagementMap::Revaluations:
                    where +=
                        QStringLiteral(" and %1ANOAQUI >= :WAnoAqui1 and %1ANOAQUI <= :WAnoAqui2").arg(q);
                    break;
                case ManagementMap::Disposals:
                    where += QStringLiteral(" and %1 = :WAnoAliena and %2ALIENADO = :WAlienado")
                                 .arg(d->yearOf(q + QStringLiteral("DATALIENA")), q);
                    break;
                }
                return where;
            },
            [map, criteria, d, from, to, disposalYear](QSqlQuery& query) {
                // The criteria's own placeholders are bound first, then the map's placeholders
                // from the switch below.
                SelectionQuery::bind(query, criteria, *d);
                switch (map) {
                case ManagementMap::Depreciation:
                    break;
                case ManagementMap::Acquisitions:
                case ManagementMap::Revaluations:
                    // The acquisition years are bound as the fields' texts, with no conversion to
                    // numbers.
                    query.bindValue(QStringLiteral(":WAnoAqui1"), from);
                    query.bindValue(QStringLiteral(":WAnoAqui2"), to);
                    break;
                case ManagementMap::Disposals:
                    query.bindValue(QStringLiteral(":WAnoAliena"), disposalYear);
                    query.bindValue(QStringLiteral(":WAlienado"), QStringLiteral("S"));
                    break;
                }
            }};
}

SqlCondition historyRows(ManagementMap map, const MapOptions& options)
{
    const QString year = options.year;
    switch (map) {
    case ManagementMap::Depreciation:
        // Both %1 take the same qualifier. With q = "d." this gives "d.ANO = :WAnoMapa and
        // d.NORMLEG < 1".
        return {[](const QString& q) { return QStringLiteral("%1ANO = :WAnoMapa and %1NORMLEG < 1").arg(q); },
                [year](QSqlQuery& query) { query.bindValue(QStringLiteral(":WAnoMapa"), year); }};
    case ManagementMap::Revaluations:
        // The qualifier is joined straight onto the column name, so it must carry its own dot, as
        // "d." does.
        return {[](const QString& q) { return q + QStringLiteral("NORMLEG > 0"); }, [](QSqlQuery&) {}};
    case ManagementMap::Disposals:
        return {[](const QString& q) { return q + QStringLiteral("NORMLEG = 0"); }, [](QSqlQuery&) {}};
    case ManagementMap::Acquisitions:
        break;
    }
    // Only the acquisitions map reaches this line. "1 = 0" is never true, so a query built with it
    // returns no rows.
    return {[](const QString&) { return QStringLiteral("1 = 0"); }, [](QSqlQuery&) {}};
}

QString orderBy(const MapOptions& options, const QString& qualifier)
{
    QStringList columns;
    // Both no break and the account break order by AGRUPACONTA. Only the cost-centre break uses
    // CCUSTO.
    columns << (options.breakBy == SelectionBreak::CostCentre ? QStringLiteral("CCUSTO")
                                                              : QStringLiteral("AGRUPACONTA"));
    switch (options.order) {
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
    // Example: Alphabetic order, CostCentre break and qualifier "m." give "m.CCUSTO, m.DESIGN,
    // m.CODIGO".
    for (QString& c : columns)
        c.prepend(qualifier);
    return columns.join(QStringLiteral(", "));
}

QList<SelectionEchoLine> echo(ManagementMap map, const MapOptions& options)
{
    // The disposals line is removed by comparing its caption, so the text must match
    // SelectionEcho's caption exactly.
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
            // The code is read from the first column, so CODIGO must come first in columns. A
            // value that is not numeric becomes 0.
            out.codes.push_back(values.at(0).toInt());
            out.records.push_back(std::move(values));
        });
    // On failure the records read so far are dropped, and only the error goes back.
    if (!ok)
        return unexpected(ok.error());
    // Only the codes are sorted. The records keep the break-and-order sequence from orderBy.
    std::sort(out.codes.begin(), out.codes.end());
    return out;
}

} // namespace MapSelection

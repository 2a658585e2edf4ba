// The asset card's export columns.
#include "SrcRirivoderov/assets/AssetExportColumns.h"

#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/DataSet.h"
#include "platform/data/TableColumns.h"

#include <QHash>

namespace AssetExportColumns {

// Built once, on the first call, by a function-local static that a lambda fills. The order of this
// list is the order of the export's columns, and the import reads its titles back from this same
// list.
const QList<Column>& all()
{
    static const QList<Column> columns = [] {
        // Only these three fields get a title that differs from the column name. For example,
        // "SUMUL_EXERC" is titled "Simul_Exerc", while "DESIGN" falls back to its own name through
        // labels.value(field, field).
        const QHash<QString, QString> labels{{QStringLiteral("CODIGO"), QStringLiteral("Código do Bem")},
                                             {QStringLiteral("SUMUL_EXERC"), QStringLiteral("Simul_Exerc")},
                                             {QStringLiteral("ANOAQUI"), QStringLiteral("Ano Aquisição")}};
        QList<Column> l;
        for (const char* name :
             {"CODIGO",         "DESIGN",       "SIGLA",       "FORNEC",      "NROUNI",       "TIPOIMOB",
              "ESTADO",         "CODOFIC",      "TAXASATE89",  "TAXAACTUAL",  "VIDAUTIL",     "UTILPREVISTA",
              "QUOMIN",         "INIUTIL",      "SUCURSAL",    "CCUSTO",      "ALIENADO",     "DATALIENA",
              "VALORALIENA",    "TOTREINT",     "POCAQUI",     "POCAMORDEB",  "POCAMORCRE",   "AGRUPACONTA",
              "OBSERV1",        "OBSERV2",      "VALAQUI",     "VALAMORACUM", "VALORACTUAL",  "VALAREINT",
              "VALRESIDUAL",    "DATAABERTURA", "DATAULTAMOR", "DATAULTREAV", "DATAULTAQUI",  "PATHFOTO",
              "NOMEFOTO",       "REAVALIAVEL",  "SUMUL_EXERC", "ANOAQUI",     "SUMUL_VALLIQ", "INIAMORACUM",
              "INIVALORACTUAL", "INIVALAREINT"}) {
            const QString field = QLatin1String(name);
            l.append({field, labels.value(field, field)});
        }
        return l;
    }();
    return columns;
}

// A linear search over all(). A field that is not in the list is returned unchanged, so a
// non-empty name never gets an empty title.
QString titleOf(const QString& field)
{
    for (const Column& c : all())
        if (c.field == field)
            return c.title;
    return field;
}

QList<GridExport::Column> sheetColumns()
{
    const TableDef& table = Schema::table(QStringLiteral("IMBIMOBMAS"));
    QList<GridExport::Column> columns;
    for (const Column& c : all()) {
        GridExport::Column g;
        g.field = c.field;
        g.title = c.title;
        // Every sheet column is 10 wide. These are not the grid's own widths.
        g.widthInW = 10;
        // The kind is taken from the IMBIMOBMAS definition by matching the column name. A field
        // that the definition lacks keeps g's default-constructed kind.
        for (const ColumnDef& def : table.columns)
            if (def.name == c.field)
                g.kind = GridExport::kindOf(def.type);
        columns.append(g);
    }
    return columns;
}

Expected<void> writeXlsx(QSqlDatabase company, const GridExport::Headings& headings, const QString& path)
{
    DataSet records;
    records.setDatabase(std::move(company));
    records.setSql(QStringLiteral("Select * From IMBIMOBMAS Order By CODIGO"));
    // If the query fails, its error is returned unchanged and no file is written.
    if (Expected<void> opened = records.open(); !opened)
        return opened;
    return GridExport::toXlsx(records, sheetColumns(), headings, path);
}

Expected<void> writeDetailXlsx(QSqlDatabase company, const QString& table,
                               const GridExport::Headings& headings, const QString& path)
{
    const TableDef& def = Schema::table(table);
    // Only the three detail tables can be exported this way. Any other name is refused with a
    // message that names it.
    if (table != QLatin1String("IMBIMOBAQUIS") && table != QLatin1String("IMBIMOBREINT") &&
        table != QLatin1String("IMBIMOBCCUSTO"))
        return unexpected(QStringLiteral("Tabela sem exportação: %1").arg(table));
    QList<GridExport::Column> columns;
    for (const ColumnDef& c : def.columns)
        columns.append({c.name, c.name, 10, GridExport::kindOf(c.type)});
    DataSet rows;
    rows.setDatabase(std::move(company));
    // The rows are ordered by the primary key's columns joined with ", ". For example, a key of
    // CODIGO and ANO sorts by "CODIGO, ANO".
    rows.setSql(TableColumns(def).selectSql({}, def.primaryKey.join(QStringLiteral(", "))));
    if (Expected<void> opened = rows.open(); !opened)
        return opened;
    return GridExport::toXlsx(rows, columns, headings, path);
}

} // namespace AssetExportColumns

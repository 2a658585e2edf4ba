// The columns of the asset card's spreadsheet export, in their order and with their titles: what the export
// writes and what the import of a register reads back.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/GridExport.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace AssetExportColumns {

struct Column
{
    QString field; // IMBIMOBMAS column
    QString title; // the title row's caption: the field's display label, else the column name
};

// Every column of IMBIMOBMAS in the export's order: CODIGO ("Código do Bem"), DESIGN, ... INIVALAREINT.
const QList<Column>& all();

// The title the export gives a column; the column name for a column the export does not title.
QString titleOf(const QString& field);

// The export's sheet columns: each field titled as above, its kind from the table's definition.
QList<GridExport::Column> sheetColumns();

// Every record of IMBIMOBMAS in code order written to an .xlsx file as the card's export writes it (without
// the grid's widths): what the command line and tests export without the window.
Expected<void> writeXlsx(QSqlDatabase company, const GridExport::Headings& headings, const QString& path);

// Every row of an asset detail table (IMBIMOBAQUIS, IMBIMOBREINT or IMBIMOBCCUSTO) in key order, to an .xlsx
// file laid out as the export's sheet, each column titled with its name: the movements', history and
// cost-centre shares' files the import reads beside the records' file.
Expected<void> writeDetailXlsx(QSqlDatabase company, const QString& table,
                               const GridExport::Headings& headings, const QString& path);

} // namespace AssetExportColumns

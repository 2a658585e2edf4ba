// The grid side of the spreadsheet export.
#include "platform/forms/ui/GridToSpreadsheet.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/Dialogs.h"
#include "platform/data/TableDef.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryFile>

bool GridToSpreadsheet::openWithDesktop(const QUrl& file)
{
    // Gives QDesktopServices::openUrl's result, which is false when no application took the file.
    return QDesktopServices::openUrl(file);
}

Expected<QList<GridExport::Column>> GridToSpreadsheet::columnsOf(const QTableView& grid,
                                                                 const TableDef* table)
{
    // Fails unless the grid's model is a DataSetModel with a data set behind it.
    const auto* model = qobject_cast<const DataSetModel*>(grid.model());
    if (!model || !model->dataSet())
        return unexpected(QStringLiteral("A grelha não mostra dados que se possam exportar."));
    const DataSet& data = *model->dataSet();
    const QList<DataSetModel::Column> modelColumns = model->columns();
    const QHeaderView* header = grid.horizontalHeader();
    // At least 1, so that the width division below never divides by zero.
    const int letterW = std::max(1, grid.fontMetrics().horizontalAdvance(QLatin1Char('W')));

    QList<GridExport::Column> columns;
    // Walking visual positions gives the order the user sees after moving columns; each one maps
    // back to its logical column in the model.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= modelColumns.size() || header->isSectionHidden(logical))
            continue;
        GridExport::Column c;
        c.field = modelColumns.at(logical).field;
        c.title = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        // A 140-pixel section in a font where "W" is 10 pixels wide gives 14.0.
        c.widthInW = double(header->sectionSize(logical)) / letterW;
        const ColumnDef* def = table ? table->column(c.field) : nullptr;
        c.kind = def ? GridExport::kindOf(def->type) : GridExport::kindFromValues(data, c.field);
        columns.append(c);
    }
    return columns;
}

QString GridToSpreadsheet::exportGrid(const QTableView& grid, const GridExport::Headings& headings,
                                      Dialogs& dialogs, const TableDef* table, const QString& folder,
                                      const Opener& open)
{
    // When the columns fail, only the error is shown; no file is created.
    const Expected<QList<GridExport::Column>> columns = columnsOf(grid, table);
    if (!columns) {
        dialogs.error(columns.error());
        return {};
    }
    // A name of our own in folder; the file stays after we are done, for the spreadsheet to read.
    QString path;
    {
        // The temporary file's name is unique in the folder, and with auto-remove off, the file
        // stays when the object closes at the end of the block.
        QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral("grelha-XXXXXX.xlsx")));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            dialogs.error(QStringLiteral("Não foi possível criar um ficheiro em %1").arg(folder));
            return {};
        }
        path = reserve.fileName();
    }
    // Cannot be null here, since columnsOf has already accepted the same model.
    const auto* model = qobject_cast<const DataSetModel*>(grid.model());
    if (const Expected<void> written = GridExport::toXlsx(*model->dataSet(), *columns, headings, path);
        !written) {
        // A file that failed to write is removed, so an empty path always means nothing was left
        // behind.
        QFile::remove(path);
        dialogs.error(written.error());
        return {};
    }
    // A failure to open is reported, but the written file's path is still returned.
    if (!open(QUrl::fromLocalFile(path)))
        dialogs.error(QStringLiteral("Não foi possível abrir o ficheiro %1").arg(path));
    return path;
}

// The grid side of the spreadsheet export: a grid's visible columns into an .xlsx file, opened for the user.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/GridExport.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class Dialogs;
class QTableView;
struct TableDef;

class GridToSpreadsheet
{
public:
    // Opens a file for the user; true when it could.
    using Opener = std::function<bool(const QUrl& file)>;
    // The desktop's default application for the file's type.
    static bool openWithDesktop(const QUrl& file);

    // The columns grid shows, in the order shown, hidden ones left out: the field and title of each, its
    // width in widths of "W" in the grid's font, its kind from table where table describes the field, else
    // from the values the field holds. Fails when the grid does not show a DataSetModel over a data set.
    static Expected<QList<GridExport::Column>> columnsOf(const QTableView& grid,
                                                         const TableDef* table = nullptr);

    // Writes every row of the grid's data set with the grid's columns and the three headings into a new .xlsx
    // file in folder and opens it with open. A failure is shown through dialogs. Gives the file written (also
    // when it could not be opened), empty when nothing was written.
    static QString exportGrid(const QTableView& grid, const GridExport::Headings& headings, Dialogs& dialogs,
                              const TableDef* table = nullptr, const QString& folder = QDir::tempPath(),
                              const Opener& open = openWithDesktop);
};

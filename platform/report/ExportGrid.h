// Columns of a laid-out report taken from its detail lines, and the cells of any band in those columns.
#pragma once

#include "platform/report/LaidOutReport.h"

#include <QString>
#include <QStringList>
#include <vector>

// The structured exports (CSV, XLSX, plain text) share this: a detail line becomes one row whose cells are
// the texts that fall in each column; group, summary and header bands are cut into the same columns.
class ExportGrid
{
public:
    struct Column
    {
        double x0 = 0, x1 = 0; // page millimetres
    };
    struct Cell
    {
        QString text;
        bool hasNumber = false;
        double number = 0;
        bool bold = false;
        int parts = 0; // texts that fell in this cell
    };

    explicit ExportGrid(const LaidOutReport& report);

    const std::vector<Column>& columns() const { return m_columns; }
    // The column a text spanning [x0, x1] belongs to: the best overlap, the leftmost on a tie, else the
    // nearest one. -1 when there are no columns.
    int columnFor(double x0, double x1) const;
    std::vector<Cell> cells(const LaidOutPage& page, const PlacedBand& band) const;
    // Column captions: the first column-header band (or sub-detail header), texts joined per column.
    QStringList captions() const;

    // Bands that become rows of CSV and XLSX, and the word that marks them.
    static bool isDataRow(BandKind k);
    static QString rowLabel(BandKind k);

private:
    const LaidOutReport& m_report;
    std::vector<Column> m_columns;
};

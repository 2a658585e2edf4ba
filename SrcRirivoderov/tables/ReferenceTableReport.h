// The report every reference table prints: title, column captions, one line per row, company/date/notice/page
// footer.
#pragma once

#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/ValueFormatter.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class AppContext;

struct ReferenceColumn
{
    QString caption;
    QString field;
    double widthMm = 20;
    ValueFormat format = ValueFormat::Plain;
    int decimals = -1;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false; // long texts wrap onto more lines instead of being cut
};

class ReferenceTableReport
{
public:
    // What the page footer prints and how values are formatted, taken from the open session.
    struct Frame
    {
        QString companyName;  // IMBPARAMTMP.EMPNOM of the session row
        QString reportNotice; // the session's report notice
        QDateTime printedAt;
        ValueFormatter formatter;
    };

    QString title;
    QString table;       // the schema's table whose rows print, every column of it selected
    QStringList orderBy; // the columns the rows are ordered by, as the table's data set orders them
    QList<ReferenceColumn> columns;

    // Letter portrait, 10 mm margins: page header with the title, column header with the captions, one
    // detail line per row and the page footer on every page. No rows print nothing.
    Report build(const Frame& frame) const;

    // Company name of the session row of the user (blank when the user has none), report notice, the locale
    // of amounts and now. Fails with the database's message.
    static Expected<Frame> frameOf(const AppContext& ctx);
    // The table's rows in the report's order, kept for a report. Fails with the database's message.
    Expected<TableDataSource> read(QSqlDatabase db) const;

    // Reads the rows and the frame from the session's company database and lays the report out; an empty
    // table gives a report of no pages. Fails with the database's message.
    Expected<LaidOutReport> print(const AppContext& ctx) const;
};

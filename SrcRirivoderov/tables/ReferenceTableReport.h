// The report every reference table prints: title, column captions, one line per row, company/date/notice/page
// footer.
#pragma once

#include "platform/report/LaidOutReport.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/ValueFormatter.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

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
    QString statement; // the rows, as the table's data set selects them (fixed text, no user values)
    QList<ReferenceColumn> columns;

    // Letter portrait, 10 mm margins: page header with the title, column header with the captions, one
    // detail line per row and the page footer on every page. No rows print nothing.
    Report build(const Frame& frame) const;

    // Company name of the session row of the user, report notice, the locale of amounts and now.
    static Frame frameOf(const AppContext& ctx, QString* error);
    // Runs a SELECT and keeps its rows for a report. Returns null with a message on failure.
    static std::unique_ptr<TableDataSource> read(QSqlDatabase db, const QString& statement, QString* error);

    // Reads the rows and the frame from the session's company database and lays the report out.
    // On a database error returns an empty report and sets error.
    LaidOutReport print(const AppContext& ctx, QString* error) const;
};

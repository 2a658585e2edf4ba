// The print layout every management map shares: A4 page, header with the title, "Ordenação : " and the
// criteria echo, the column captions, group headers on the break, one line per asset (or revaluation row),
// "Total Parcial : " per group, the summary of general totals, and the page footer with company, date,
// notice, page and the "Observações" legend. Each print form (TIMBFPR032 ... TIMBFPR035A) describes its
// title and columns with it.
#pragma once

#include "SrcRirivoderov/assets/SelectionEcho.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ValueFormatter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class AppContext;
class ReportDataSource;

struct MapColumn
{
    QString caption;
    QString field; // the line's field it prints
    double widthMm = 20;
    ValueFormat format = ValueFormat::Plain;
    int decimals = -1; // Currency/Number: -1 takes the locale's currency decimals
    Qt::Alignment alignment = Qt::AlignLeft;
    bool summed = false; // added to the group's and the general sums, printed under the column
};

struct MapLayout
{
    QString printForm; // e.g. "TIMBFPR032A"
    QString title;     // as printed, followed by the heading's title value
    PageSetup page;
    std::vector<MapColumn> columns;
    SelectionBreak breakBy = SelectionBreak::Account; // the groups; None: no groups and no partial totals
    QString totalCaption = QStringLiteral("Totais Gerais : ");

    // What a map prints besides its lines.
    struct Frame
    {
        QString companyName;  // IMBPARAMTMP.EMPNOM of the session row
        QString reportNotice; // the session's report notice
        QDateTime printedAt;
        ValueFormatter formatter;
        // The group headers' names by break value: account names of PLANOIDENT42 or cost-centre
        // designations, of the working year.
        QHash<QString, QString> groupNames;
    };

    // What the page header prints of one run.
    struct Heading
    {
        QString titleValue; // the year, the years, or nothing
        QString orderCaption;
        QList<SelectionEchoLine> echo;
    };

    // The field the groups break on: AGRUPACONTA or CCUSTO; empty without a break.
    QString groupField() const;
    // The group header's caption: "Conta Nº : " or "Centro de Custo : ".
    QString groupCaption() const;

    // The report of one run; its sums start from 0 at every layout run.
    Report build(const Frame& frame, const Heading& heading) const;
    // Lays the lines out (each line a row of the fields the columns and the break name).
    LaidOutReport layOut(const Frame& frame, const Heading& heading, const ReportDataSource& lines) const;

    // The frame of the open session, with the group names of the break for the session's working year.
    static Expected<Frame> frameOf(const AppContext& ctx, SelectionBreak breakBy);
};

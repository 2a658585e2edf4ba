// What a band's before-print and after-print callbacks see and may change while a report is laid out.
#pragma once

#include "platform/report/BandKind.h"

#include <QImage>
#include <QString>
#include <QVariant>

class ReportDataSource;
class ValueFormatter;
class ReportLayout;

class BandContext
{
public:
    BandContext(ReportLayout* run, BandKind kind, int bandIndex, const ReportDataSource* source, int row,
                int masterRow);

    BandKind kind() const { return m_kind; }
    int pageNumber() const;
    // Page footer: true when this page is the last one (no line of the report follows it).
    bool isLastPage() const;
    bool moreToFollow() const { return !isLastPage(); }

    // The band's current row: the report's row, or the sub-detail's row for sub-detail bands. -1 when none.
    int row() const { return m_row; }
    int masterRow() const { return m_masterRow; }
    QVariant value(const QString& field) const;
    QVariant masterValue(const QString& field) const;

    // Items are found by name in this band first, then anywhere in the report. The change stays until
    // changed again (as a label keeps its caption). Unknown names are ignored.
    void setText(const QString& item, const QString& text);
    // Sets an amount formatted by the item's format (currency unless set) and keeps the number for exports.
    void setNumber(const QString& item, double value);
    void setVisible(const QString& item, bool visible);
    void setImage(const QString& item, const QImage& image);
    QString text(const QString& item) const;

    // Before-print: leave this band out this time (after-print still runs, with bandPrinted() false).
    void hideBand() { m_hidden = true; }
    bool bandHidden() const { return m_hidden; }
    bool bandPrinted() const { return m_printed; }

    const ValueFormatter& formatter() const;

private:
    friend class ReportLayout;
    ReportLayout* m_run;
    BandKind m_kind;
    int m_band;
    const ReportDataSource* m_source;
    int m_row;
    int m_masterRow;
    bool m_hidden = false;
    bool m_printed = false;
};

// The layout engine: runs a report over its rows once and gives the pages of primitives.
#pragma once

#include "platform/report/BandKind.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/Report.h"
#include "platform/report/TextMeasure.h"

#include <QHash>
#include <QPair>
#include <vector>

class ReportDataSource;

// Bands are printed in the order a printed report reads: page header, child bands and column header at
// the top of every page; for each row the headers of the groups whose key changed, the detail band, the
// sub-details and the footers of the groups that end; then the summary; the page footer at the bottom of
// every page. A band that does not fit in what is left of the page begins a new page. Callbacks run in
// that same order, so running values set in them follow the printed lines.
class ReportLayout
{
public:
    explicit ReportLayout(const Report& report);

    // Lays out the report over data (null means no rows). Not thread-safe; one run at a time.
    LaidOutReport run(const ReportDataSource* data);

    // Convenience for a single run.
    static LaidOutReport layOut(const Report& report, const ReportDataSource* data);

private:
    friend class BandContext;

    struct LiveBand
    {
        ReportBand band;
        BandKind kind = BandKind::Detail;
        int group = -1;
        int subDetail = -1;
        std::vector<int> styles; // per item: index into the output's styles
        std::vector<int> names;  // per item: index into the output's names, -1 for none
    };

    int addBand(const ReportBand& band, BandKind kind, int group = -1, int subDetail = -1);
    int styleIndex(const PrimitiveStyle& s);
    int nameIndex(const QString& name);
    ReportItem* findItem(int band, const QString& name);

    void startPage();
    void endPage(bool last);
    void breakPage();
    // Prints a body band with page breaks; keepWithMm asks for room for what must follow on the same page.
    void printBand(int band, const ReportDataSource* source, int row, int masterRow, double keepWithMm = 0);
    // Places a band at y without page-break logic; returns its height (0 when left out).
    double placeFixed(int band, double y, const ReportDataSource* source, int row);
    double measureBand(const LiveBand& lb, const ReportDataSource* source, int row);
    void emitBand(const LiveBand& lb, double y, double height, const ReportDataSource* source, int row);
    QString itemText(const ReportItem& item, const ReportDataSource* source, int row, bool* hasNumber,
                     double* number) const;
    double keepWithFor() const;

    const Report& m_report;
    const ReportDataSource* m_data = nullptr;
    std::vector<LiveBand> m_bands;
    QHash<QString, QPair<int, int>> m_itemsByName; // first band and item carrying each name

    int m_pageHeader = -1, m_columnHeader = -1, m_detail = -1, m_summary = -1, m_pageFooter = -1;
    std::vector<int> m_children, m_groupHeaders, m_groupFooters, m_subHeaders, m_subDetails, m_subFooters;

    LaidOutReport m_out;
    QHash<PrimitiveStyle, int> m_styleIndex;
    QHash<QString, int> m_nameIndex;
    QHash<qint64, int> m_imageIndex;
    TextMeasure m_measure;

    double m_y = 0;
    double m_bodyBottom = 0;
    bool m_pageHasLines = false;
    bool m_lastPage = false;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    int m_currentRow = -1;
};

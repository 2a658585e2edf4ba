// A report shaped like the legal maps, for benchmarks: accounts over summary lines with 16 amount columns,
// account partials, running totals carried from page to page, "A Transportar ..." / "Total ...".
#pragma once

#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <map>
#include <memory>

namespace bench {

class LegalMapLikeReport
{
public:
    static constexpr int Amounts = 16;

    // lines summary lines spread over accounts of linesPerAccount lines each.
    LegalMapLikeReport(int lines, int linesPerAccount = 40);
    LegalMapLikeReport(const LegalMapLikeReport&) = delete;

    const Report& report() const { return m_report; }
    const ReportDataSource* accounts() const { return m_accounts.get(); }
    int lineCount() const { return m_lines; }
    // The summary lines as plain text (code, designation, years and the amounts in currency format), for a
    // floor that writes the same text without the report engine.
    QStringList textLines() const;

private:
    Report m_report;
    std::shared_ptr<TableDataSource> m_accounts;
    std::map<QString, std::shared_ptr<TableDataSource>> m_linesOf;
    int m_lines = 0;
    double m_partial[Amounts] = {};
    double m_running[Amounts] = {};
};

} // namespace bench

// Console reporter that keeps each benchmark's times.
#include "bench/common/RecordingReporter.h"

namespace bench {

void RecordingReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& r : runs) {
        // Repetitions come one by one and then as aggregates: the median, reported last, is kept.
        if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median"))
            continue;
        m_times[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
}

const RecordingReporter::Times* RecordingReporter::find(const std::string& name) const
{
    const auto it = m_times.find(name);
    return it == m_times.end() ? nullptr : &it->second;
}

} // namespace bench

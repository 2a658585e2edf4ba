// Console output as usual, with each benchmark's times kept for the ratios a benchmark prints at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double real = 0; // in the benchmark's own unit
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // The times of the benchmark registered under that name (without the "/min_time:" or "/iterations:"
    // parts the library adds), or nullptr when it did not run. With repetitions, the median.
    const Times* find(const std::string& name) const;

private:
    std::map<std::string, Times> m_times;
};

} // namespace bench

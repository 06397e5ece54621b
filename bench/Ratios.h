#pragma once
// The main of a paired benchmark program: console output, then one ratio
// per pairing, each on a line of its own that starts with "ratio" (grep
// '^ratio'). A run named "Case_Project" or "Case_Raster" is ours; another
// run of the same case ("Case_Pixman", "Case_StbImage") is the established
// library's. Ratios use CPU time, which the machine's other load disturbs
// less than wall time, and the median over repetitions
// (--benchmark_repetitions). A run that measures the whole process's CPU
// time (MeasureProcessCPUTime, for work done on other threads) pairs under
// its case name all the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace talvenia::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs whose median CPU time gets a line of its own ("cpu NAME = ...").
    explicit RatioReporter(std::vector<std::string> timed = {}) : timed_(std::move(timed)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // With --benchmark_report_aggregates_only only the aggregates come.
            // In seconds, whatever unit the run prints in.
            const double seconds =
                r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.run_type == Run::RT_Iteration)
                times_[CaseName(r)].push_back(seconds);
            else if (r.aggregate_name == "median")
                reported_[CaseName(r)] = {seconds, r.repetitions};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        // The coloured console ends each row with a colour reset after its
        // line break; close that line so the ratios start lines of their own.
        if ((output_options_ & OO_Color) != 0)
            out << '\n';
        std::map<std::string, Median> median = reported_;
        for (auto& [name, t] : times_) {
            std::sort(t.begin(), t.end());
            const std::size_t n = t.size();
            median[name] = {n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2,
                            static_cast<std::int64_t>(n)};
        }
        for (const auto& [name, ours] : median) {
            const std::string::size_type cut = name.rfind('_');
            if (cut == std::string::npos)
                continue;
            const std::string side = name.substr(cut + 1);
            if (side != "Project" && side != "Raster")
                continue;
            const std::string prefix = name.substr(0, cut + 1);
            for (auto it = median.lower_bound(prefix);
                 it != median.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
                if (it->first != name && it->second.time > 0) {
                    char line[200];
                    std::snprintf(line, sizeof line,
                                  "ratio %-22s ours/%s = %.2f (median CPU time of %lld runs)\n",
                                  name.substr(0, cut).c_str(), it->first.substr(cut + 1).c_str(),
                                  ours.time / it->second.time, static_cast<long long>(ours.runs));
                    out << line;
                }
        }
        for (const std::string& name : timed_)
            if (const auto it = median.find(name); it != median.end()) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "cpu %s = %.3f ms (median CPU time of %lld runs)\n", name.c_str(),
                              it->second.time * 1e3, static_cast<long long>(it->second.runs));
                out << line;
            }
        out.flush();
    }

private:
    // The run's name without the "/process_time" its time type adds.
    static std::string CaseName(const Run& r) {
        benchmark::BenchmarkName name = r.run_name;
        name.time_type.clear();
        return name.str();
    }

    struct Median {
        double time = 0;
        std::int64_t runs = 0;
    };
    std::vector<std::string> timed_;
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, Median> reported_;
};

inline int RunPaired(int argc, char** argv, std::vector<std::string> timed = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(timed));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace talvenia::bench

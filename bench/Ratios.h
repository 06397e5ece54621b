#pragma once
// The main of a paired benchmark program: console output, then one ratio
// per pairing. A run named "Case_Project" or "Case_Raster" is ours; another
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
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // With --benchmark_report_aggregates_only only the aggregates come.
            if (r.run_type == Run::RT_Iteration)
                times_[CaseName(r)].push_back(r.GetAdjustedCPUTime());
            else if (r.aggregate_name == "median")
                reported_[CaseName(r)] = {r.GetAdjustedCPUTime(), r.repetitions};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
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
                if (it->first != name && it->second.time > 0)
                    std::printf("ratio %-22s ours/%s = %.2f (median CPU time of %lld runs)\n",
                                name.substr(0, cut).c_str(), it->first.substr(cut + 1).c_str(),
                                ours.time / it->second.time, static_cast<long long>(ours.runs));
        }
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
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, Median> reported_;
};

inline int RunPaired(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

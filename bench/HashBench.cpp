// CRC-16 and MD5 throughput over 64 MiB, each beside references over the
// same buffer: for the CRC-16 Boost.CRC configured as the same CRC (a table
// a byte), zlib's crc32 (a tuned CRC of another polynomial, the speed a
// table CRC can reach) and memcpy (the memory's limit); for MD5 OpenSSL's.
// Each run reports its bytes per processor cycle.
#include <benchmark/benchmark.h>
#include <boost/crc.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <cstring>
#include <vector>

#include "Ratios.h"
#include "lib/hash/Crc16.h"
#include "lib/hash/Md5.h"

namespace talvenia::lib {

namespace {

const std::vector<std::uint8_t>& Data() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(64u << 20);
        std::uint32_t x = 12345;
        for (auto& b : d) {
            x = x * 1103515245 + 12345;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        return d;
    }();
    return data;
}

// Bytes processed, and bytes per cycle of the clock the library measured
// over the run's CPU time (std::clock from the first iteration on).
class Throughput {
public:
    explicit Throughput(std::size_t bytes) : bytes_(bytes), start_(std::clock()) {}
    void Report(benchmark::State& state) const {
        const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes_);
        const double seconds = static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
        state.SetBytesProcessed(static_cast<std::int64_t>(total));
        if (seconds > 0)
            state.counters["bytes_per_cycle"] =
                total / (seconds * benchmark::CPUInfo::Get().cycles_per_second);
    }

private:
    std::size_t bytes_;
    std::clock_t start_;
};

void Crc16_Project(benchmark::State& state) {
    const auto& d = Data();
    const Throughput t(d.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16Update(d.data(), d.size(), nullptr));
    t.Report(state);
}

void Crc16_BoostCrc(benchmark::State& state) {
    const auto& d = Data();
    const Throughput t(d.size());
    for (auto _ : state) {
        boost::crc_optimal<16, 0x1021, 0, 0, false, false> crc;
        crc.process_bytes(d.data(), d.size());
        benchmark::DoNotOptimize(crc.checksum());
    }
    t.Report(state);
}

void Crc16_ZlibCrc32(benchmark::State& state) {
    const auto& d = Data();
    const Throughput t(d.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, d.data(), static_cast<uInt>(d.size())));
    t.Report(state);
}

void Crc16_Memcpy(benchmark::State& state) {
    const auto& d = Data();
    std::vector<std::uint8_t> copy(d.size());
    const Throughput t(d.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.data(), d.size());
        benchmark::ClobberMemory();
    }
    t.Report(state);
}

void Md5_Project(benchmark::State& state) {
    const auto& d = Data();
    std::uint8_t digest[16];
    const Throughput t(d.size());
    for (auto _ : state) {
        CMD5 md5;
        md5.Init();
        md5.Update(d.data(), d.size());
        md5.GetDigest(digest);
        benchmark::DoNotOptimize(digest);
    }
    t.Report(state);
}

void Md5_OpenSsl(benchmark::State& state) {
    const auto& d = Data();
    std::uint8_t digest[16];
    unsigned len = 0;
    const Throughput t(d.size());
    for (auto _ : state) {
        EVP_Digest(d.data(), d.size(), digest, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    t.Report(state);
}

}  // namespace

BENCHMARK(Crc16_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16_BoostCrc)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_OpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::lib

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}

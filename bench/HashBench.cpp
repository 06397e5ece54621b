// CRC-16 and MD5 throughput over 64 MiB, each beside a reference
// implementation: Boost.CRC configured as the same CRC, and OpenSSL's MD5.
#include <benchmark/benchmark.h>
#include <boost/crc.hpp>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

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

void Crc16_Project(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16Update(d.data(), d.size(), nullptr));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void Crc16_BoostCrc(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) {
        boost::crc_optimal<16, 0x1021, 0, 0, false, false> crc;
        crc.process_bytes(d.data(), d.size());
        benchmark::DoNotOptimize(crc.checksum());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void Md5_Project(benchmark::State& state) {
    const auto& d = Data();
    std::uint8_t digest[16];
    for (auto _ : state) {
        CMD5 md5;
        md5.Init();
        md5.Update(d.data(), d.size());
        md5.GetDigest(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void Md5_OpenSsl(benchmark::State& state) {
    const auto& d = Data();
    std::uint8_t digest[16];
    unsigned len = 0;
    for (auto _ : state) {
        EVP_Digest(d.data(), d.size(), digest, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

}  // namespace

BENCHMARK(Crc16_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16_BoostCrc)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_OpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace talvenia::lib

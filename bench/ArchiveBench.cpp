// Member look-up by name in archives of 10 and of 10,000 members (bisection over the
// archive's cached index, a handle of its own placed at the member's
// content) beside std::map and std::unordered_map look-ups of the same names
// in memory, beside a std::map look-up that opens the same file and seeks as
// well (plain system calls), beside one that queries the file's status, and
// beside the reference the look-up is aimed at (≤ 1.3×): the map's find and
// one read of an empty non-blocking inotify descriptor watching the file,
// the least a look-up costs that sees a change made just before it;
// and definition-file parsing beside plain whitespace tokenising with
// std::istringstream over the same text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ratios.h"
#include "fixtures/Bytes.h"
#include "fixtures/VoskWriter.h"
#include "lib/archive/Vosk.h"
#include "lib/deffile/DefFile.h"
#include "lib/util/NameCompare.h"

namespace talvenia::lib {

namespace {

struct Setup {
    std::filesystem::path folder;
    std::string archive;
    std::string definition;
    std::string definitionText;
    std::vector<std::string> names;   // in look-up order, mixed case
    std::vector<std::string> stored;  // as stored

    explicit Setup(int count) {
        folder = std::filesystem::temp_directory_path() /
                 ("talvenia-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        std::vector<fixtures::VoskMember> members;
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "data\\Chara%05d.bin", (i * 7919) % count);
            members.push_back({name, fixtures::Bytes(16, static_cast<std::uint8_t>(i))});
            stored.push_back(name);
        }
        archive = (folder / "bench.arc").string();
        fixtures::WriteFileBytes(archive, fixtures::BuildVoskArchive(members).bytes);
        // An installed archive, not one just written: its index is cached.
        std::filesystem::last_write_time(
            archive, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        names = stored;
        std::mt19937 rng(7);
        std::shuffle(names.begin(), names.end(), rng);
        for (std::string& n : names)
            for (char& c : n)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

        for (int i = 0; i < 2000; ++i)
            definitionText += "skin s" + std::to_string(i) + " {\n  image \"wnd\\\\f" +
                              std::to_string(i) + ".png\" 0x1F -3;  # part\n}\n";
        definition = (folder / "bench.def").string();
        fixtures::WriteFileText(definition, definitionText);
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

// The archive of that many members; the definition file is the same in each.
const Setup& Data(int members = 10) {
    static std::map<int, std::unique_ptr<const Setup>> setups;
    auto& s = setups[members];
    if (s == nullptr)
        s = std::make_unique<const Setup>(members);
    return *s;
}

// The stored names and their numbers.
std::map<std::string, std::size_t, NameLessNoCase> NumberByName(const Setup& s) {
    std::map<std::string, std::size_t, NameLessNoCase> map;
    for (std::size_t k = 0; k < s.stored.size(); ++k)
        map.emplace(s.stored[k], k);
    return map;
}

void Lookup_Project(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    std::size_t i = 0;
    for (auto _ : state) {
        os::FileHandle h = os::kInvalidFile;
        SVoskMemberInfo info;
        const auto r = VoskOpenByName(&h, s.archive.c_str(), s.names[i++ % s.names.size()].c_str(),
                                      nullptr, &info, false);
        if (r != kVoskOk)
            state.SkipWithError("lookup failed");
        os::CloseFile(h);
        benchmark::DoNotOptimize(info.contentOffset);
    }
}

void Lookup_StdMap(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    const auto map = NumberByName(s);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(s.names[i++ % s.names.size()]));
}

// The map gives the content offset; the file is opened and placed there
// with the system's calls alone: the least a look-up that hands out a
// handle of its own can cost.
void Lookup_StdMapOpen(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    std::map<std::string, std::uint64_t, NameLessNoCase> map;
    for (std::size_t k = 0; k < s.stored.size(); ++k) {
        SVoskMemberInfo info;
        os::FileHandle h = os::kInvalidFile;
        if (VoskOpenByName(&h, s.archive.c_str(), s.stored[k].c_str(), nullptr, &info, false) !=
            kVoskOk) {
            state.SkipWithError("no member");
            return;
        }
        os::CloseFile(h);
        map.emplace(s.stored[k], info.contentOffset);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(s.names[i++ % s.names.size()]);
        const int fd = ::open(s.archive.c_str(), O_RDONLY | O_CLOEXEC);
        ::lseek(fd, static_cast<off_t>(it->second), SEEK_SET);
        ::close(fd);
    }
}

// The map look-up, then one status query of the archive's path: the least a
// look-up costs that sees the file at the path changed or replaced since
// the last one.
void Lookup_StdMapStat(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    const auto map = NumberByName(s);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(s.names[i++ % s.names.size()]));
        struct stat st {};
        benchmark::DoNotOptimize(::stat(s.archive.c_str(), &st));
    }
}

void Lookup_StdMapInotify(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    const auto map = NumberByName(s);
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, s.archive.c_str(),
                                      IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) < 0) {
        state.SkipWithError("no inotify watch");
        if (fd >= 0)
            ::close(fd);
        return;
    }
    alignas(inotify_event) char events[4096];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(s.names[i++ % s.names.size()]));
        benchmark::DoNotOptimize(::read(fd, events, sizeof events));  // empty: EAGAIN
    }
    ::close(fd);
}

void Lookup_StdUnorderedMap(benchmark::State& state, int members) {
    const Setup& s = Data(members);
    auto lower = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    std::unordered_map<std::string, std::size_t> map;
    for (std::size_t k = 0; k < s.stored.size(); ++k)
        map.emplace(lower(s.stored[k]), k);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(lower(s.names[i++ % s.names.size()])));
}

HRESULT Count(const std::vector<SDefToken>& tokens, std::uint32_t, void* user) {
    *static_cast<std::size_t*>(user) += tokens.size();
    return S_OK;
}

const SDefKeyword kSkinBlock[] = {
    {"image", "snn", Count, nullptr},
    {"$EndBlock", "", Count, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};
const SDefKeyword kRoot[] = {
    {"skin", "i", Count, kSkinBlock},
    {nullptr, nullptr, nullptr, nullptr},
};

void Parse_Project(benchmark::State& state) {
    const Setup& s = Data();
    for (auto _ : state) {
        const os::FileHandle h = os::CreateFile(s.definition.c_str(), os::kAccessRead,
                                                os::kShareRead, os::FileDisposition::OpenExisting);
        std::size_t tokens = 0;
        if (DefFileParseStatements(h, static_cast<std::uint32_t>(s.definitionText.size()), false,
                                   kRoot, nullptr, &tokens) != S_OK)
            state.SkipWithError("parse failed");
        os::CloseFile(h);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * s.definitionText.size()));
}

void Parse_IStringStreamWords(benchmark::State& state) {
    const Setup& s = Data();
    for (auto _ : state) {
        std::istringstream in(s.definitionText);
        std::string word;
        std::size_t words = 0;
        while (in >> word)
            ++words;
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * s.definitionText.size()));
}

}  // namespace

// "Lookup10_Project" beside "Lookup10_StdMap" and so on: the ratios pair by
// the name before the last underscore.
const bool kLookups = [] {
    using Case = void (*)(benchmark::State&, int);
    const std::pair<const char*, Case> cases[] = {
        {"Project", Lookup_Project},
        {"StdMap", Lookup_StdMap},
        {"StdMapOpen", Lookup_StdMapOpen},
        {"StdMapStat", Lookup_StdMapStat},
        {"StdMapInotify", Lookup_StdMapInotify},
        {"StdUnorderedMap", Lookup_StdUnorderedMap},
    };
    for (const int members : {10, 10000})
        for (const auto& [side, run] : cases)
            benchmark::RegisterBenchmark(
                ("Lookup" + std::to_string(members) + "_" + side).c_str(),
                [run = run, members](benchmark::State& state) { run(state, members); });
    return true;
}();

BENCHMARK(Parse_Project);
BENCHMARK(Parse_IStringStreamWords);

}  // namespace talvenia::lib

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}

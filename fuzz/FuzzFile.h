#pragma once
// The readers under fuzzing take files: each input is written to one scratch
// file per process, below the system's temporary folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace talvenia {

inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("talvenia-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

inline std::string WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace talvenia

// Makes the sample data folder the program starts on and, when a config
// folder is given, the install configuration below it that names the data:
//   make_sample_data <folder> [<config folder>]
#include <cstdio>
#include <exception>
#include <filesystem>

#include "fixtures/SampleData.h"

namespace talvenia {

// main stays global; it names the program's parts through this.
using namespace talvenia;

}  // namespace talvenia

// main stays global; it names the program's parts through this.
using namespace talvenia;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> [<config folder>]\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    try {
        fixtures::WriteSampleData(argv[1]);
        std::printf("sample data written to %s\n", argv[1]);
        if (argc == 3) {
            fixtures::WriteSampleInstallConfig(argv[2], argv[1]);
            std::printf("install configuration written below %s\n", argv[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Makes the sample data folder the program starts on:
//   make_sample_data <folder>
#include <cstdio>
#include <filesystem>

#include "fixtures/SampleData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    fixtures::WriteSampleData(argv[1]);
    std::printf("sample data written to %s\n", argv[1]);
    return 0;
}

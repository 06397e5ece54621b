// The install configuration is a text file in the user's config folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Win32Error.h"

namespace talvenia {

namespace {

constexpr char kKey[] = "Fuzz/Install";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        ::setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/config").c_str(), 1);
        ::unsetenv("TALVENIA_FUZZ_FOLDER");
        return true;
    }();
    (void)ready;
    WriteFuzzFileAt(std::string("config/") + kKey + "/" + os::kInstallConfigFile, data, size);
    os::CInstallConfig config;
    if (config.Open(kKey, {"TALVENIA_FUZZ_FOLDER"}) != os::ERROR_SUCCESS)
        return 0;
    for (const char* name : {"Install", "HD", "CD", "hd", ""}) {
        for (const std::size_t capacity : {std::size_t{4}, std::size_t{260}}) {
            std::string value = "unchanged";
            const std::uint32_t err =
                config.QueryFolder(name, "TALVENIA_FUZZ_FOLDER", capacity, &value);
            if (err == os::ERROR_SUCCESS) {
                // A folder value ends with a separator and fits with its terminator.
                if (value.empty() || (value.back() != '/' && value.back() != '\\') ||
                    value.size() + 1 > capacity)
                    __builtin_trap();
            } else if (value != "unchanged") {
                __builtin_trap();  // a refused value leaves the output alone
            }
        }
    }
    return 0;
}

}  // namespace talvenia

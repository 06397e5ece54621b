// A list window's layout file lies in the save folder: outside input.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "engine/debugwnd/DebugListWindow.h"

namespace talvenia {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int owner = 0;
    engine::CDebugListWindow window;
    if (!window.OpenWindow(reinterpret_cast<platform::WindowHandle>(&owner), 300, 200, "fuzz",
                           {{"a", 10, 0}, {"b", 20, 1}, {"c", 30, 2}}, {}, engine::kNoOwnerMessage,
                           0))
        return 0;
    lib::CMemoryFile file(data, size);
    window.LoadLayoutFrom(&file, "fuzz");
    return 0;
}

}  // namespace talvenia

// The cursor folder of the data folder: the MD5 list and the three animated
// cursors it names. Parts: the list (its first byte: bit 0 the binary form,
// bit 1 a list of the right digests written here instead), then
// "cur01.ani" ... "cur03.ani"; a file without its part is missing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzDigest.h"
#include "FuzzFile.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "lib/cursor/CursorTable.h"
#include "platform/input/Cursor.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 4);
    if (parts[0].empty())
        return 0;
    const auto flags = static_cast<std::uint8_t>(parts[0][0]);
    const std::string folder = FreshFuzzFolder("data") + "/";
    std::string list(parts[0].substr(1));
    if (flags & 2) {
        list.clear();
        for (std::size_t n = 1; n < parts.size(); ++n)
            list += "file \"cur0" + std::to_string(n) + ".ani\" \"" + FuzzHexDigest(parts[n]) +
                    "\" ;\n";
    }
    WriteFuzzFile((flags & 1) && !(flags & 2) ? "data/cur/cur.bin" : "data/cur/cur.def", list);
    for (std::size_t n = 1; n < parts.size(); ++n)
        WriteFuzzFile("data/cur/cur0" + std::to_string(n) + ".ani", parts[n]);

    input::CNullCursorSystem system;
    {
        CCursorTable table;
        // Whatever the result, every shape has a cursor: its own or the arrow.
        (void)table.Load(folder.c_str(), &system);
        for (std::uint32_t shape = 0; shape <= CCursorTable::kEntries; ++shape) {
            if (table.Get(shape) == 0)
                __builtin_trap();
            for (std::uint32_t step = 0; step < 4; ++step)
                table.Advance(shape, 1000);
        }
    }
    if (system.live() != 0)
        __builtin_trap();  // the table destroys every cursor it made
    return 0;
}

}  // namespace talvenia::lib

// The private font files "eudc1.bin" and "eudc2.bin" come from the data
// folder: digested, registered, opened by FreeType and drawn. Parts: the
// first file, then the second (else a copy of the first). The external-
// character table naming them with their digests is written here, so every
// input reaches the font code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzDigest.h"
#include "FuzzFile.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "engine/font/ExternalChars.h"
#include "engine/font/FontTable.h"
#include "platform/font/Font.h"

namespace talvenia::engine {

// Some damaged naming tables make fontconfig (2.14) copy overlapping bytes
// inside its own name buffer: a fault of that library, reported by the
// memcpy interceptor, that the font code here cannot avoid.
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 2);
    const std::string_view first = parts[0];
    const std::string_view second = parts.size() > 1 ? parts[1] : parts[0];
    // The same three files are written over for every input.
    static const std::string folder = FreshFuzzFolder("data") + "/";
    WriteFuzzFile("data/eudc1.bin", first);
    WriteFuzzFile("data/eudc2.bin", second);
    WriteFuzzFile("data/eudd.def", "ExternalSingleByteFont 0 \"" + FuzzHexDigest(first) +
                                       "\" {\n}\nExternalDoubleByteFont 0 \"" +
                                       FuzzHexDigest(second) + "\" {\n}\n");
    if (Failed(LoadExternalChars(folder.c_str())))
        __builtin_trap();  // the table written here is well formed
    // Only the private rows read the input: the installed faces' rows would
    // ask fontconfig for the same answer every time. Damaged files leave rows
    // out (a partial table); the rows that made it are used below.
    (void)BuildFontTable(folder.c_str(), &ExternalChars(), FontRows::PrivateOnly);
    for (const std::uint32_t id : {0x01000000u, 0x02000000u}) {
        if (FindFont(id) == nullptr)
            continue;
        for (const std::int32_t height : {16, -24}) {
            const font::FontPtr f = CreateTableFont(id, height, false, 400);
            if (!f)
                continue;
            font::RenderTextRun(*f, "Ab\xE3\x81\x82\xF0\x9F\x98\x80", 0, 20,
                                [](std::int32_t, std::int32_t, std::uint8_t coverage) {
                                    if (coverage == 0)
                                        __builtin_trap();
                                });
        }
    }
    ReleaseFonts();
    ReleaseExternalChars();
    return 0;
}

}  // namespace talvenia::engine

// Definition files in both forms come from the data folder. The first byte
// chooses the form; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "lib/deffile/DefFile.h"

namespace talvenia::lib {

namespace {

HRESULT Accept(const std::vector<SDefToken>& tokens, std::uint32_t, void*) {
    for (const SDefToken& t : tokens)
        DefFileNumberValue(t.text);
    return S_OK;
}

const SDefKeyword kBlock[] = {
    {"a", "*", Accept, nullptr},
    {"$EndBlock", "", Accept, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const SDefKeyword kRoot[] = {
    {"a", "*", Accept, kBlock},  {"b", "sn?", Accept, kBlock},         {"c", "i", Accept, nullptr},
    {"d", "z", Accept, nullptr}, {nullptr, nullptr, nullptr, nullptr},
};

void Ignore(const CSourceLocation&, const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string path = WriteFuzzFile("fuzz.def", data + 1, size - 1);
    const os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    if (h == os::kInvalidFile)
        return 0;
    // A fuzzer looks for crashes, not answers.
    (void)DefFileParseStatements(h, static_cast<std::uint32_t>(size - 1), (data[0] & 1) != 0, kRoot,
                                 Ignore, nullptr);
    os::CloseFile(h);
    return 0;
}

}  // namespace talvenia::lib

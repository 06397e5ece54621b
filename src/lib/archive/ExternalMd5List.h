#pragma once
// The external MD5 list: a definition file of statements
//   file "<file name>" "<32 hexadecimal digits>";
// against which files are validated. Names are looked up in any letter case.
#include <cstdint>
#include <map>
#include <string>

#include "lib/base/HResult.h"
#include "lib/util/NameCompare.h"
#include "platform/os/File.h"

namespace talvenia::lib {

struct SExternalMD5Entry {
    char fileName[260];
    std::uint8_t digest[16];
};

class CExternalMD5List {
public:
    virtual ~CExternalMD5List() = default;

    HRESULT LoadFromFile(const char* path, bool binary);
    HRESULT Parse(os::FileHandle file, std::uint32_t size, bool binary);
    const SExternalMD5Entry* Find(const char* fileName) const;
    HRESULT Add(const SExternalMD5Entry* entry);

private:
    std::map<std::string, SExternalMD5Entry, NameLessNoCase> entries_;
};

}  // namespace talvenia::lib

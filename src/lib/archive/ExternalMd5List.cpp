/*
 * Fills a map of file names to MD5 digests from a definition file and answers look-ups in it. Both
 * load methods hand the same keyword table and the list itself to the parser, so that OnFile can
 * check a statement and store it through Add. Loading does not clear earlier entries: a second
 * load extends the list and fails on a name already there.
 */
#include "lib/archive/ExternalMd5List.h"

#include <cstring>
#include <new>
#include <vector>

#include "lib/deffile/DefFile.h"
#include "lib/hash/Md5.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

HRESULT OnFile(const std::vector<SDefToken>& t, std::uint32_t, void* user) {
    auto* list = static_cast<CExternalMD5List*>(user);
    SExternalMD5Entry entry{};
    // The longest name accepted is 259 bytes, which leaves room for the terminator that the memcpy
    // below copies along.
    if (std::strlen(t[1].text) >= sizeof entry.fileName)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("ファイル名の指定が不正です。"));
    if (std::strlen(t[2].text) != 32 || Md5HexToDigest(entry.digest, t[2].text) != S_OK)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("MD5 の指定が不正です。"));
    if (list->Find(t[1].text) != nullptr)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("既に同じファイルが定義されています。"));
    std::memcpy(entry.fileName, t[1].text, std::strlen(t[1].text) + 1);
    const HRESULT hr = list->Add(&entry);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

const SDefKeyword kKeywords[] = {
    {"file", "ss", OnFile, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

HRESULT CExternalMD5List::LoadFromFile(const char* path, bool binary) {
    const HRESULT hr = DefFileParseFile(path, binary, kKeywords, DefFileMessageToDebugOutput, this);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CExternalMD5List::Parse(os::FileHandle file, std::uint32_t size, bool binary) {
    const HRESULT hr =
        DefFileParseStatements(file, size, binary, kKeywords, DefFileMessageToDebugOutput, this);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

const SExternalMD5Entry* CExternalMD5List::Find(const char* fileName) const {
    if (fileName == nullptr)
        return nullptr;
    const auto it = entries_.find(std::string_view(fileName));
    // Points into the map, whose nodes do not move: the pointer stays valid while further entries
    // are added.
    return it != entries_.end() ? &it->second : nullptr;
}

HRESULT CExternalMD5List::Add(const SExternalMD5Entry* entry) {
    if (entry == nullptr || entry->fileName[0] == '\0')
        return E_INVALIDARG;
    try {
        // emplace leaves an entry with an equal key untouched, so the first digest given for a
        // name stays.
        if (!entries_.emplace(entry->fileName, *entry).second)
            return HR_OBJECT_ALREADY_EXISTS;
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace talvenia::lib

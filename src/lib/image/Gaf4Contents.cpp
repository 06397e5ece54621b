/*
 * Opens a container on the caller's handle through one shared routine and then reads what was
 * asked for: the entry list, an index by name, a picture size or an origin record. Every such call
 * builds its own loader, so nothing but the list in C4agContentsInfo outlives it. The handle must
 * stand at the container start before each call, because the reads move it. Loader codes become
 * reported HRESULTs on the way out, and outputs are written only once everything before them has
 * succeeded.
 */
#include "lib/image/Gaf4Contents.h"

#include <cstring>
#include <new>

#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/image/Gaf4Format.h"
#include "lib/report/Report.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {
// Names are read into a cleared buffer one byte longer than the size given.
constexpr std::uint32_t kNameBufferSize = 260;

// The gr number goes into the report because the translation loses it: codes 7, 8 and 9 all come
// out as HR_DAMAGED_DATA. A cancel is reported at its own level, not as an error.
HRESULT FromGr(GrCode gr, const CSourceLocation& where) {
    return ReportHr(GrCodeToHResult(gr), where,
                    gr == kGrCancelled ? ReportLevel::Cancel : ReportLevel::Error, "gr=%u", gr);
}

HRESULT Refuse(HRESULT hr, const CSourceLocation& where) {
    return ReportHr(hr, where, ReportLevel::Error, "error");
}

// The text after the last path separator, lead-byte aware.
const char* FileNamePart(const char* path) {
    const char* name = path;
    // Stepping by whole characters matters: in code page 932 the second byte of a character can be
    // 0x5C, the same value as a backslash, and a bytewise scan would cut the name there. A path
    // without separators comes back whole, one that ends in a separator gives an empty text.
    for (const char* p = path; *p; p = text::NextChar(p))
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

// Whole texts equal, ASCII letters of single-byte characters in any case.
bool NamesMatch(const char* a, const char* b) {
    while (*a && *b) {
        const char* na = text::NextChar(a);
        const char* nb = text::NextChar(b);
        // Characters of different byte width can't be equal; this also guarantees that memcmp
        // below reads the same number of bytes from both texts.
        if (na - a != nb - b)
            return false;
        if (na - a == 1) {
            auto fold = [](char c) {
                return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            };
            if (fold(*a) != fold(*b))
                return false;
        } else if (std::memcmp(a, b, static_cast<std::size_t>(na - a)) != 0) {
            // Double-byte characters must agree exactly. Folding their bytes would be wrong, since
            // a second byte can fall in the range of the ASCII letters.
            return false;
        }
        a = na;
        b = nb;
    }
    // At least one text has ended here, so they match only if both have: "abc" against "abcd"
    // compares 0 with 'd' and fails. Two empty texts match.
    return *a == *b;
}

// The entry's name: the FTAG numbered like its PICT; empty when there is none.
HRESULT ReadEntryName(CGaf004Loader& loader, std::uint32_t i, const SGaf4EntryInfo& info,
                      char (&name)[kNameBufferSize + 1]) {
    std::memset(name, 0, sizeof name);
    // The cast turns a component of -1 into 0xFFFFFFFF, which is never below ftagCount, so one
    // comparison covers both cases. A PICT numbered 1 in an entry with a single FTAG is also
    // unnamed, as 1 >= 1.
    if (info.map.pict.position == 0 ||
        static_cast<std::uint32_t>(info.map.pictComponent) >= info.map.ftagCount)
        return S_OK;
    const GrCode gr = loader.ReadTag(i, static_cast<std::uint32_t>(info.map.pictComponent), name,
                                     kNameBufferSize);
    return gr == kGrOk ? S_OK : FromGr(gr, SRCLOC);
}

SGaf4EntryInfo EmptyEntryInfo() {
    SGaf4EntryInfo info = {};
    info.size = sizeof info;
    return info;
}

}  // namespace

bool Is4agIdentifierAccepted(const char* identifier) {
    if (identifier) {
        for (const char* accepted : {format::kGaf4IdentifierGuid, format::kGaf4IdentifierTitle,
                                     format::kGaf4IdentifierGeneral})
            if (std::strcmp(identifier, accepted) == 0)
                return true;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

// The order is fixed by what each step yields: the table key opens the container, the open
// container gives the identifier, and the accepted identifier gives the payload key. Entry
// contents can't be unscrambled before the last step. A name is needed only when no table key is
// given.
HRESULT Open4agContainer(CGaf004Loader& loader, os::FileHandle h, const char* name,
                         const std::uint8_t* tableKey, std::uint32_t tableKeyLength,
                         HRESULT refused) {
    // Declared outside the branch because tableKey may point into it until OpenHandle returns.
    std::vector<std::uint8_t> built;
    if (!tableKey || tableKeyLength == 0) {
        if (!name)
            return Refuse(E_INVALIDARG, SRCLOC);
        // The first call, with a null buffer, only returns the length; the second fills the
        // buffer. The length depends on the text alone, so both calls agree.
        built.resize(Build4agKeyFromFileName(name, nullptr));
        Build4agKeyFromFileName(name, built.data());
        tableKey = built.data();
        tableKeyLength = static_cast<std::uint32_t>(built.size());
    }
    if (const GrCode gr = loader.OpenHandle(h, tableKey, tableKeyLength); gr != kGrOk)
        return FromGr(gr, SRCLOC);
    SGaf4Info info = {};
    info.size = sizeof info;
    if (const GrCode gr = loader.GetInfo(&info); gr != kGrOk)
        return FromGr(gr, SRCLOC);
    if (!Is4agIdentifierAccepted(info.header))
        return Refuse(refused, SRCLOC);
    std::vector<std::uint8_t> key(Build4agKey(info.header, nullptr));
    Build4agKey(info.header, key.data());
    if (const GrCode gr = loader.SetKey(key.data(), static_cast<std::uint32_t>(key.size()));
        gr != kGrOk)
        return FromGr(gr, SRCLOC);
    return S_OK;
}

C4agContentsInfo::~C4agContentsInfo() {
    Clear();
}

void C4agContentsInfo::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
}

// The pointer refers into the list and is valid only until the next Clear or Load.
const C4agContentsInfo::SEntry* C4agContentsInfo::GetEntry(std::uint32_t i) const {
    if (i >= entries_.size()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &entries_[i];
}

HRESULT C4agContentsInfo::Load(os::FileHandle h, const char* name, const std::uint8_t* tableKey,
                               std::uint32_t tableKeyLength) {
    // Cleared before the arguments are checked, so even a refused call leaves no entries of an
    // earlier container.
    Clear();
    if (!name || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, name, tableKey, tableKeyLength); Failed(hr))
        return hr;
    const std::uint32_t n = loader.GetEntryCount();
    if (n == 0)
        return Refuse(HR_DAMAGED_DATA, SRCLOC);
    try {
        // The count comes from the file and may ask for more memory than there is; that failure is
        // turned into a result code here.
        entries_.reserve(n);
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, SRCLOC);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        SGaf4EntryInfo info = EmptyEntryInfo();
        if (const GrCode gr = loader.GetEntryInfo(i, &info); gr != kGrOk)
            return FromGr(gr, SRCLOC);
        char text[kNameBufferSize + 1];
        if (const HRESULT hr = ReadEntryName(loader, i, info, text); Failed(hr))
            return hr;
        // Entries without a picture or name are listed too, so position i in the list is always
        // entry i of the container.
        entries_.push_back({i, text, info.picture.width, info.picture.height});
    }
    return S_OK;
}

HRESULT C4agContentsInfo::LoadFromFile(const char* path, const std::uint8_t* tableKey,
                                       std::uint32_t tableKeyLength) {
    Clear();
    if (!path)
        return Refuse(E_INVALIDARG, SRCLOC);
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The path doubles as the container name: without a table key, the key is built from its
    // file-name part, and a renamed file therefore gives a different key.
    return Load(file.GetHandle(), path, tableKey, tableKeyLength);
}

HRESULT Find4agEntryByName(std::uint32_t* index, os::FileHandle h, const char* name,
                           const char* wanted, bool fullName, const std::uint8_t* tableKey,
                           std::uint32_t tableKeyLength) {
    if (!index || !name || !wanted || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, name, tableKey, tableKeyLength); Failed(hr))
        return hr;
    for (std::uint32_t i = 0; i < loader.GetEntryCount(); ++i) {
        SGaf4EntryInfo info = EmptyEntryInfo();
        if (const GrCode gr = loader.GetEntryInfo(i, &info); gr != kGrOk)
            return FromGr(gr, SRCLOC);
        // Entries without a picture can't be found, even if they carry name tags.
        if (info.map.pict.position == 0)
            continue;
        char text[kNameBufferSize + 1];
        if (const HRESULT hr = ReadEntryName(loader, i, info, text); Failed(hr))
            return hr;
        // With the tag "bg\Sky.png", the wanted text "sky.png" matches only when fullName is
        // false. The first match ends the search, so later duplicates are never returned.
        if (NamesMatch(wanted, fullName ? text : FileNamePart(text))) {
            *index = i;
            return S_OK;
        }
    }
    // Returned without a report, unlike the failures above.
    return HR_NOT_FOUND;
}

HRESULT Get4agPictureSize(os::FileHandle h, const char* name, std::uint32_t entry,
                          SPictureSize* size) {
    if (!name || !size || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    // Taken before the container is opened, since opening and reading move the handle.
    std::uint64_t position = 0;
    if (!os::GetFilePointer(h, &position))
        return Refuse(HResultFromLastError(), SRCLOC);
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, name, nullptr, 0); Failed(hr))
        return hr;
    SGaf4EntryInfo info = EmptyEntryInfo();
    if (const GrCode gr = loader.GetEntryInfo(entry, &info); gr != kGrOk)
        return FromGr(gr, SRCLOC);
    // The size is stored only after this seek, so a failure leaves the caller's record untouched.
    if (!os::SetFilePointer(h, static_cast<std::int64_t>(position), os::kSeekBegin, nullptr))
        return Refuse(HResultFromLastError(), SRCLOC);
    *size = {info.picture.width, info.picture.height};
    return S_OK;
}

HRESULT Read4agOrigin(SPictureOrigin* origin, os::FileHandle h, const char* name,
                      std::uint32_t entry, const std::uint8_t* tableKey,
                      std::uint32_t tableKeyLength) {
    if (!origin || !name || h == os::kInvalidFile)
        return Refuse(E_INVALIDARG, SRCLOC);
    CGaf004Loader loader;
    if (const HRESULT hr = Open4agContainer(loader, h, name, tableKey, tableKeyLength); Failed(hr))
        return hr;
    SGaf4EntryInfo info = EmptyEntryInfo();
    if (const GrCode gr = loader.GetEntryInfo(entry, &info); gr != kGrOk)
        return FromGr(gr, SRCLOC);
    // The record needs a picture chunk that can hold it after the format word.
    const SGaf4Chunk& pict = info.map.pict;
    if (pict.position == 0 || pict.size < 6 + kGaf4OriginSize)
        return Refuse(HR_DAMAGED_DATA, SRCLOC);
    // Counted back from the end of the chunk: a body at 1000 with size 100 has its record at 1000
    // + 100 - 14 = 1086.
    const std::uint64_t at = pict.position + pict.size - kGaf4OriginSize;
    std::uint8_t record[kGaf4OriginSize];
    std::uint32_t done = 0;
    // This read goes to the handle directly, past the loader, so the bytes arrive still scrambled.
    // A short read counts as a failure.
    if (!os::SetFilePointer(h, static_cast<std::int64_t>(at), os::kSeekBegin, nullptr) ||
        !os::ReadFile(h, record, sizeof record, &done) || done != sizeof record)
        return Refuse(GrCodeToHResult(kGrReadFailed), SRCLOC);
    // The absolute position must be the one the bytes were read from, as it selects the place in
    // the key stream.
    loader.UnscramblePayload(record, sizeof record, at);
    // The CRC runs over all 14 bytes, and an intact record brings it to 0. The coordinates are
    // bytes 4 to 7 and 8 to 11, little-endian and signed, so 0xFFFFFFFF reads as -1.
    if (std::memcmp(record, "ORGN", 4) != 0 || Crc16Update(record, sizeof record, nullptr) != 0)
        return Refuse(HR_DAMAGED_DATA, SRCLOC);
    *origin = {static_cast<std::int32_t>(ReadU32LE(record + 4)),
               static_cast<std::int32_t>(ReadU32LE(record + 8))};
    return S_OK;
}

}  // namespace talvenia::lib

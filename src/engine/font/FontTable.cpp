#include "engine/font/FontTable.h"

#include "engine/font/ExternalChars.h"
#include "engine/font/FontState.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/ArchiveMember.h"
#include "lib/deffile/EudcDatabase.h"
#include "lib/hash/Md5.h"
#include "lib/report/Report.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kReadPiece = 1024;

std::uint32_t KindOf(std::uint32_t id) {
    return id >> 24;
}

SFontTableEntry MakeRow(std::uint32_t id, const char* face, const char* file, std::uint32_t charSet,
                        std::uint32_t pitch) {
    SFontTableEntry row{};
    row.id = id;
    std::snprintf(row.face, sizeof row.face, "%s", face);
    std::snprintf(row.file, sizeof row.file, "%s", file);
    row.charSet = charSet;
    row.pitchAndFamily = pitch;
    return row;
}

// MD5 of the whole file, read in pieces, once its size shows that it can be
// a font file of the installation at all.
HRESULT DigestFile(const char* path, std::uint8_t digest[16]) {
    const os::ScopedHandle h(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (!h.Valid())
        return ReportHr(HResultFromWin32(os::DataOpenError(path, os::GetLastError())), SRCLOC,
                        ReportLevel::Error, "error : %s", path);
    HRESULT hr = S_OK;
    std::uint64_t size = 0;
    CMD5 md5;
    if (!os::GetFileSize(h.Get(), &size) || !md5.Init()) {
        hr = ReportHr(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error : %s", path);
    } else if (size > kMaxLooseFileSize) {
        hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : size=%llu, file=\"%s\"",
                      static_cast<unsigned long long>(size), path);
    } else {
        std::uint8_t buffer[kReadPiece];
        while (size > 0) {
            std::uint32_t done = 0;
            const auto want = static_cast<std::uint32_t>(size < kReadPiece ? size : kReadPiece);
            if (!os::ReadFile(h.Get(), buffer, want, &done) || done != want) {
                hr = ReportHr(
                    done != want && os::GetLastError() == 0 ? E_FAIL : HResultFromLastError(),
                    SRCLOC, ReportLevel::Error, "error : %s", path);
                break;
            }
            md5.Update(buffer, done);
            size -= done;
        }
        if (Succeeded(hr) && !md5.GetDigest(digest))
            hr = ReportErrorHr(SRCLOC, E_FAIL);
    }
    return hr;
}

}  // namespace

const SFontTableEntry* BuiltInFontRows() {
    static const SFontTableEntry rows[] = {
        MakeRow(0x00000000, text::Cp932("ＭＳ ゴシック"), "", 128, 1),
        MakeRow(0x00000001, text::Cp932("ＭＳ Ｐゴシック"), "", 128, 2),
        MakeRow(0x00000002, text::Cp932("ＭＳ 明朝"), "", 128, 1),
        MakeRow(0x00000003, text::Cp932("ＭＳ Ｐ明朝"), "", 128, 2),
        MakeRow(0x01000000, "x-glyph [dorv-a68s]", "eudc1.bin", 1, 2),
        MakeRow(0x02000000, text::Cp932("Talvenia文字"), "eudc2.bin", 1, 0),
        MakeRow(kFontTableEnd, "", "", 0, 0),
    };
    return rows;
}

CFontTable::~CFontTable() {
    ReleaseAll();
}

HRESULT CFontTable::Register(const SFontTableEntry* row, const std::uint8_t* expectedDigest) {
    if (!row || KindOf(row->id) > 2)
        return E_INVALIDARG;
    if (rows_.count(row->id)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_OBJECT_ALREADY_EXISTS;
    }
    const bool isPrivate = KindOf(row->id) != 0;
    if (isPrivate) {
        if (!expectedDigest)
            return E_INVALIDARG;
        std::uint8_t digest[16];
        const HRESULT hr = DigestFile(row->file, digest);
        if (Failed(hr))
            return hr;
        if (std::memcmp(digest, expectedDigest, sizeof digest) != 0)
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                            "error : digest differs : file=\"%s\"", row->file);
        if (font::AddPrivateFont(row->file) < 1) {
            Report(SRCLOC, ReportLevel::Error, "error : code=%u, file=\"%s\"", os::GetLastError(),
                   row->file);
            return HR_REFUSED;
        }
    }
    auto fail = [&](HRESULT hr) {
        if (isPrivate)
            font::RemovePrivateFont(row->file);
        return hr;
    };

    font::FontRequest request;
    request.face = row->face;
    request.height = 10;
    request.charSet = row->charSet;
    request.pitchAndFamily = row->pitchAndFamily;
    const font::FontPtr probe = font::CreateFont(request);
    if (!probe)
        return fail(
            ReportHr(HResultFromWin32(os::GetLastError()), SRCLOC, ReportLevel::Error, "error"));
    char chosen[32];
    std::snprintf(chosen, sizeof chosen, "%s", probe->GetTextFace().c_str());
    if (std::strcmp(chosen, row->face) != 0) {
        Report(SRCLOC, ReportLevel::Information,
               text::Cp932("異なるフォントが選択されました\nid=0x%08x\nrequest=\"%s\"\nresult "
                           "=\"%s\""),
               row->id, row->face, chosen);
        if (isPrivate) {
            Report(SRCLOC, ReportLevel::Error, "error : file=\"%s\"", row->file);
            return fail(HR_REFUSED);
        }
        Report(SRCLOC, ReportLevel::Warning, "%s",
               text::Cp932("標準フォントは代替フォントを使用します。"));
    }
    if (!rows_.emplace(row->id, *row).second) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return fail(E_FAIL);
    }
    return S_OK;
}

const SFontTableEntry* CFontTable::Find(std::uint32_t id) const {
    const auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

void CFontTable::ReleaseAll() {
    for (const auto& [id, row] : rows_)
        if (id > 0xFFFFFF)
            font::RemovePrivateFont(row.file);
    rows_.clear();
}

CFontTable& TheFontTable() {
    static CFontTable table;
    return table;
}

HRESULT BuildFontTable(const char* dataFolder, const CEudcDatabase* eudc) {
    CFontTable& table = TheFontTable();
    table.ReleaseAll();
    bool partial = false;
    for (const SFontTableEntry* built = BuiltInFontRows(); built->id != kFontTableEnd; ++built) {
        const std::uint32_t kind = KindOf(built->id);
        if (kind > 2) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_OK;
        }
        SFontTableEntry row = *built;
        const std::uint8_t* digest = nullptr;
        if (kind != 0) {
            const SEudcFont* known =
                eudc ? eudc->FindFont(static_cast<std::uint8_t>(kind - 1),
                                      static_cast<std::uint8_t>(built->id & 0xFF))
                     : nullptr;
            if (!known) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return S_OK;
            }
            digest = known->digest;
            // The file is a data name: found in any letter case, like every
            // other data file, and registered under the name found.
            const auto path = os::ResolveBelow(dataFolder ? dataFolder : "", built->file);
            if (!path || path->size() >= sizeof row.file)
                return ReportHr(HR_FILENAME_EXCED_RANGE, SRCLOC, ReportLevel::Error,
                                "error : file=\"%s%s\"", dataFolder ? dataFolder : "", built->file);
            std::memcpy(row.file, path->c_str(), path->size() + 1);
        }
        const HRESULT hr = table.Register(&row, digest);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932("フォントの登録に失敗 : id=0x%08x, face=\"%s\", code=0x%08x"),
                   row.id, row.face, static_cast<std::uint32_t>(hr));
            if (hr == HR_DAMAGED_DATA)
                Report(SRCLOC, ReportLevel::Error, "error : file=\"%s\", list=\"%s\"", row.file,
                       eudc ? eudc->Path().c_str() : "");
            if (hr != HR_REFUSED)
                return hr;
            partial = true;
        }
    }
    return partial ? HR_REFUSED : S_OK;
}

const SFontTableEntry* FindFont(std::uint32_t id) {
    return TheFontTable().Find(id);
}

void ReleaseFonts() {
    TheFontTable().ReleaseAll();
}

void ResetFontState() {
    ReleaseFonts();
    ReleaseExternalChars();
}

font::FontPtr CreateTableFont(std::uint32_t id, std::int32_t height, bool vertical,
                              std::int32_t weight) {
    const SFontTableEntry* row = FindFont(id);
    if (!row) {
        Report(SRCLOC, ReportLevel::Error, "not found : face=0x%08x", id);
        return nullptr;
    }
    font::FontRequest request;
    request.face = row->face;
    request.height = height;
    request.weight = weight;
    request.charSet = row->charSet;
    request.pitchAndFamily = row->pitchAndFamily;
    font::FontPtr f = font::CreateFont(request);
    if (!f)
        Report(SRCLOC, ReportLevel::Error, "font create failed : face=0x%08x, v=%s", id,
               vertical ? "yes" : "no");
    return f;
}

}  // namespace talvenia::engine

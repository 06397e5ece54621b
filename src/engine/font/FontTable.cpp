/*
 * Maps font ids to face requests, registers the private font files behind some rows and creates
 * fonts from the rows. StartFontDigests can first hash the private files on a worker thread.
 * BuildFontTable then walks the built-in rows, resolves private paths and passes rows to
 * CFontTable::Register, which takes a ready digest or makes one, compares it with the database's,
 * adds the file and probes the face. CreateTableFont later looks a row up by id. The table and
 * g_started are process-wide, and digests still untaken when the build returns are dropped.
 */
#include "engine/font/FontTable.h"

#include "engine/font/ExternalChars.h"
#include "engine/font/FontState.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

constexpr std::uint32_t kHashPiece = 1024;
constexpr std::uint32_t kReadBlock = 64 * 1024;

std::uint32_t KindOf(std::uint32_t id) {
    return id >> 24;
}

// Text too long for its array is cut but stays NUL-terminated: at most 31 bytes of face and 259 of
// file are kept.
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

// A file's digest, or what stopped it; made on any thread, reported by
// ReportDigest on the main thread, so the log reads as when the digest
// was made in place.
struct SFileDigest {
    enum Fault { None, Open, Size, TooLarge, Read, Finish };
    Fault fault = None;
    HRESULT hr = S_OK;
    std::uint64_t size = 0;
    std::uint8_t digest[16] = {};
};

// MD5 of the whole file, fed in pieces of 1,024 bytes (read 64 KiB at a
// time), once its size shows that it can be a font file of the
// installation at all.
SFileDigest DigestFile(const std::string& path) {
    SFileDigest out;
    const os::ScopedHandle h(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting));
    if (!h.Valid()) {
        out.fault = SFileDigest::Open;
        out.hr = HResultFromWin32(os::DataOpenError(path.c_str(), os::GetLastError()));
        return out;
    }
    CMD5 md5;
    if (!os::GetFileSize(h.Get(), &out.size) || !md5.Init()) {
        out.fault = SFileDigest::Size;
        out.hr = HResultFromLastError();
        return out;
    }
    // Tested before the buffer is made or a byte is read, so an oversized file costs no hashing.
    // The size stays in the result because ReportDigest prints it.
    if (out.size > kMaxLooseFileSize) {
        out.fault = SFileDigest::TooLarge;
        out.hr = HR_DAMAGED_DATA;
        return out;
    }
    // Read over, never zeroed, and no larger than the file.
    const auto bufferSize = static_cast<std::size_t>(out.size < kReadBlock ? out.size : kReadBlock);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    // The size taken at the start governs the loop. A file of 150,000 bytes is read as 65,536,
    // 65,536 and 18,928 bytes; the last block feeds MD5 18 full pieces and one of 496. An empty
    // file skips the loop and yields the digest of no input.
    for (std::uint64_t left = out.size; left > 0;) {
        std::uint32_t done = 0;
        const auto want = static_cast<std::uint32_t>(left < kReadBlock ? left : kReadBlock);
        if (!os::ReadFile(h.Get(), buffer.get(), want, &done) || done != want) {
            out.fault = SFileDigest::Read;
            // A read that ends early can succeed without setting an error code, and converting
            // code 0 would not give a failure; E_FAIL keeps hr failed whenever fault is set.
            out.hr = done != want && os::GetLastError() == 0 ? E_FAIL : HResultFromLastError();
            return out;
        }
        for (std::uint32_t at = 0; at < done; at += kHashPiece)
            md5.Update(buffer.get() + at, done - at < kHashPiece ? done - at : kHashPiece);
        left -= done;
    }
    if (!md5.GetDigest(out.digest)) {
        out.fault = SFileDigest::Finish;
        out.hr = E_FAIL;
    }
    return out;
}

// Hands back the digest's own hr, which Register returns unchanged. A file that is too large
// therefore ends as HR_DAMAGED_DATA, the same code as a digest that differs, and BuildFontTable
// names the database file for both.
HRESULT ReportDigest(const SFileDigest& d, const char* path) {
    switch (d.fault) {
        case SFileDigest::None:
            return S_OK;
        case SFileDigest::TooLarge:
            return ReportHr(d.hr, SRCLOC, ReportLevel::Error, "error : size=%llu, file=\"%s\"",
                            static_cast<unsigned long long>(d.size), path);
        case SFileDigest::Finish:
            return ReportErrorHr(SRCLOC, d.hr);
        default:
            return ReportHr(d.hr, SRCLOC, ReportLevel::Error, "error : %s", path);
    }
}

// The private font files' digests made on a thread of their own while the
// start goes on; main thread only, like the table.
class CStartedDigests {
public:
    explicit CStartedDigests(std::vector<std::string> paths) : paths_(std::move(paths)) {
        // Sized before the thread starts, so the worker only assigns to existing elements and the
        // vector never reallocates under it. Until Wait has joined, paths_ and results_ belong to
        // the worker.
        results_.resize(paths_.size());
        try {
            thread_ = std::thread([this] {
                for (std::size_t i = 0; i < paths_.size(); ++i)
                    results_[i] = DigestFile(paths_[i]);
            });
        } catch (const std::system_error&) {
            paths_.clear();  // no thread: each digest is made where it is asked for
            results_.clear();
        }
    }
    // Joining is required here: destroying a std::thread that is still joinable ends the process,
    // and the worker uses this object's members through its captured this.
    ~CStartedDigests() { Wait(); }
    CStartedDigests(const CStartedDigests&) = delete;
    CStartedDigests& operator=(const CStartedDigests&) = delete;

    // The digest of path once made; false when it was not started here.
    bool Take(const char* path, SFileDigest* out) {
        // Waits for the whole batch, not just for this path, because the thread is joined rather
        // than signalled per file. Later calls find it already joined and go straight to the
        // search.
        Wait();
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            if (paths_[i] == path) {
                *out = results_[i];
                // Both vectors lose the same index, so the remaining paths and results stay
                // paired. A digest can be taken once; asking again for that path makes DigestOf
                // read the file anew.
                paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(i));
                results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

private:
    void Wait() {
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::string> paths_;
    std::vector<SFileDigest> results_;
    std::thread thread_;
};

// Null when nothing was started or the batch has been dropped. Resetting it blocks until the
// worker has finished its files.
std::unique_ptr<CStartedDigests> g_started;

SFileDigest DigestOf(const char* path) {
    SFileDigest d;
    if (g_started != nullptr && g_started->Take(path, &d))
        return d;
    return DigestFile(path);
}

// Where a built-in private row's file is below dataFolder; nothing when the
// name cannot be found or is too long for the row.
std::optional<std::string> PrivateFontPath(const char* dataFolder, const SFontTableEntry& built) {
    auto path = os::ResolveBelow(dataFolder ? dataFolder : "", built.file);
    // The limit leaves room for the NUL: 259 bytes pass, 260 do not. BuildFontTable relies on this
    // when it copies size() + 1 bytes into row.file.
    if (!path || path->size() >= sizeof built.file)
        return std::nullopt;
    return path;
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

// On success the table holds its own copy of the row, and the digest pointer is not kept. For a
// private row, row->file must already be the full path, since it is opened, registered and later
// removed under that name. HR_REFUSED means the system would not take the file or its face;
// BuildFontTable carries on after that code and stops on other failures.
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
        // Checked before AddPrivateFont, so a file whose content differs from the database's
        // digest is never registered with the system.
        const SFileDigest digest = DigestOf(row->file);
        if (const HRESULT hr = ReportDigest(digest, row->file); Failed(hr))
            return hr;
        if (std::memcmp(digest.digest, expectedDigest, sizeof digest.digest) != 0)
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                            "error : digest differs : file=\"%s\"", row->file);
        if (font::AddPrivateFont(row->file) < 1) {
            Report(SRCLOC, ReportLevel::Error, "error : code=%u, file=\"%s\"", os::GetLastError(),
                   row->file);
            return HR_REFUSED;
        }
    }
    // From here a private file is registered but has no row yet, so ReleaseAll could not find it.
    // Each later failure must leave through this helper to undo the registration.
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
    // Creating a font can succeed with a substitute face, so the name actually selected is
    // compared with the one requested. A private row is refused on a difference, as its file did
    // not supply the face; an installed row is kept with a warning and goes on using the
    // substitute.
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

// The pointer refers to the map's own element: adding other rows leaves it valid, ReleaseAll does
// not.
const SFontTableEntry* CFontTable::Find(std::uint32_t id) const {
    const auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

void CFontTable::ReleaseAll() {
    // Ids above 0xFFFFFF have a nonzero kind, so 0x01000000 has a file to remove and 0x00000003
    // has none. Files go before the rows, which hold their names.
    for (const auto& [id, row] : rows_)
        if (id > 0xFFFFFF)
            font::RemovePrivateFont(row.file);
    rows_.clear();
}

CFontTable& TheFontTable() {
    static CFontTable table;
    return table;
}

HRESULT BuildFontTable(const char* dataFolder, const CEudcDatabase* eudc, FontRows rows) {
    // Digests started and not taken are of no later use.
    struct DropStarted {
        ~DropStarted() { g_started.reset(); }
    } dropStarted;
    CFontTable& table = TheFontTable();
    table.ReleaseAll();
    bool partial = false;
    for (const SFontTableEntry* built = BuiltInFontRows(); built->id != kFontTableEnd; ++built) {
        const std::uint32_t kind = KindOf(built->id);
        if (kind > 2) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_OK;
        }
        if (kind == 0 && rows == FontRows::PrivateOnly)
            continue;
        SFontTableEntry row = *built;
        const std::uint8_t* digest = nullptr;
        if (kind != 0) {
            // The kind less one and the low byte of the id select the database entry: 0x02000000
            // asks for FindFont(1, 0).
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
            const auto path = PrivateFontPath(dataFolder, *built);
            if (!path)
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
            // A refused row does not stop the build; the remaining rows are still tried and the
            // result becomes HR_REFUSED at the end.
            partial = true;
        }
    }
    return partial ? HR_REFUSED : S_OK;
}

// Give it the same folder as the build: Take matches the path strings exactly, and a path that
// differs is simply hashed again in place. A row whose path cannot be resolved is skipped here.
void StartFontDigests(const char* dataFolder) {
    g_started.reset();
    std::vector<std::string> paths;
    for (const SFontTableEntry* built = BuiltInFontRows(); built->id != kFontTableEnd; ++built)
        if (KindOf(built->id) == 1 || KindOf(built->id) == 2)
            if (auto path = PrivateFontPath(dataFolder, *built))
                paths.push_back(std::move(*path));
    if (!paths.empty())
        g_started = std::make_unique<CStartedDigests>(std::move(paths));
}

const SFontTableEntry* FindFont(std::uint32_t id) {
    return TheFontTable().Find(id);
}

void ReleaseFonts() {
    g_started.reset();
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

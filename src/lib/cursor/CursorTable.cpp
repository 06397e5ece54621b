/*
 * Loads the animated cursors of a data folder and answers which cursor and picture stand for each
 * shape. Load finds and reads the MD5 list, then takes each file through lookup, digest check,
 * parsing and creation of its platform cursors. Get, Picture and Advance subtract 2 from a shape
 * to reach its slot, and a slot left empty falls back to the arrow. The cursor system passed to
 * Load must outlive the loaded cursors, since they are destroyed through it.
 */
#include "lib/cursor/CursorTable.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/archive/ArchiveMember.h"
#include "lib/archive/ExternalMd5List.h"
#include "lib/cursor/AniCursor.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// The size is checked before the digest: a file larger than any cursor
// file can be is damaged, and is not read.
HRESULT FileDigest(const char* path, std::uint8_t digest[16]) {
    // Opening, sizing and hashing form a chain in which the first failure skips the rest, so the
    // report at the end names the file for any of them.
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    std::uint64_t size = 0;
    if (Succeeded(hr))
        hr = file.GetSize(&size);
    if (Succeeded(hr) && size > CAniCursor::kMaxFileSize)
        hr = ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error : size=%llu",
                      static_cast<unsigned long long>(size));
    if (Succeeded(hr))
        hr = file.ComputeMD5(digest);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s\"", path);
    return hr;
}

}  // namespace

// The picture is built on the first call and kept for the rest of the program, so the returned
// reference stays valid.
const input::CursorImage& ArrowCursorPicture() {
    static const input::CursorImage picture = [] {
        // B outline, W body, anything else clear.
        static const char* const rows[] = {
            "B",           "BB",          "BWB",         "BWWB",       "BWWWB",
            "BWWWWB",      "BWWWWWB",     "BWWWWWWB",    "BWWWWWWWB",  "BWWWWWWWWB",
            "BWWWWWWWWWB", "BWWWWWWBBBB", "BWWWBWWB",    "BWWB.BWWB",  "BWB..BWWB",
            "BB....BWWB",  "B.....BWWB",  ".......BWWB", ".......BWB", "........B"};
        input::CursorImage p;
        // The 20 rows sit in the top left corner; the rest of the 32 x 32 square stays at 0, fully
        // transparent.
        p.width = p.height = 32;
        p.argb.assign(32u * 32u, 0);
        std::uint32_t y = 0;
        for (const char* row : rows) {
            // Row "BWB" sets x = 0 and 2 to opaque black and x = 1 to opaque white. A '.' leaves
            // its pixel clear.
            for (std::uint32_t x = 0; row[x] != '\0'; ++x)
                if (row[x] == 'B' || row[x] == 'W')
                    p.argb[y * 32 + x] = row[x] == 'B' ? 0xFF000000u : 0xFFFFFFFFu;
            ++y;
        }
        return p;
    }();
    return picture;
}

CCursorTable::~CCursorTable() {
    Release();
}

void CCursorTable::Release() {
    // Each destructor gives its platform cursors back through its own system pointer.
    for (auto& a : animated_)
        a.reset();
    for (auto& p : pictures_)
        p = {};
    // The arrow came from System, not Create, so its id is only forgotten and not destroyed.
    system_ = nullptr;
    arrow_ = 0;
}

HRESULT CCursorTable::Load(const char* dataFolder, input::ICursorSystem* system) {
    Release();
    if (!dataFolder || !system)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Set before the list is looked for, so Get still answers the arrow when Load fails further
    // on.
    system_ = system;
    arrow_ = system->System(input::SystemCursor::Arrow);

    // The folder and the list share a name: "data\" gives the folder "data\cur\" and the base
    // "data\cur\cur", to which the list's extension is added.
    const std::string folder = std::string(dataFolder) + "cur\\";
    char listPath[300];
    int binary = 0;
    const std::string base = folder + "cur";
    HRESULT hr = FindDefinitionFile(listPath, sizeof listPath, base.c_str(), &binary);
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s.def\" or \"%s.bin\"",
                        base.c_str(), base.c_str());
    CExternalMD5List list;
    if (Failed(hr = list.LoadFromFile(listPath, binary != 0)))
        return ReportFailedCall(SRCLOC, hr);

    bool fellBack = false;
    for (std::uint32_t n = 1; n <= kAnimated; ++n) {
        char name[16];
        // n = 1 gives "cur01.ani", kept in slot 0 and reached as shape 2. The list is searched by
        // this bare name, without the folder.
        std::snprintf(name, sizeof name, "cur%02u.ani", n);
        const std::string path = folder + name;
        const SExternalMD5Entry* entry = list.Find(name);
        if (!entry)
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                            "error : not listed : file=\"%s\", list=\"%s\"", path.c_str(),
                            listPath);
        std::uint8_t digest[16];
        if (Failed(hr = FileDigest(path.c_str(), digest)))
            return hr;
        // An unlisted file, an unreadable one or a wrong digest ends the load at once; cursors
        // from earlier rounds stay in their slots. A file that passes but cannot be parsed or
        // created only costs its own slot.
        if (std::memcmp(digest, entry->digest, sizeof digest) != 0)
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                            "error : digest differs : file=\"%s\", list=\"%s\"", path.c_str(),
                            listPath);

        CAniCursor file;
        // Held locally until Create succeeds, so a failed cursor leaves its slot null, which is
        // what makes Get fall back.
        auto cursor = std::make_unique<CAnimatedCursor>();
        hr = file.LoadFromFile(path.c_str());
        if (Succeeded(hr))
            hr = cursor->Create(system, file);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("カーソルをロードできませんでした。:file=%s"), path.c_str());
            fellBack = true;
            continue;
        }
        animated_[n - 1] = std::move(cursor);
        // The frame its first step shows (Create refused files without one).
        const std::uint32_t first = file.steps().empty() ? 0 : file.steps().front().frame;
        // The picture is copied because file is gone at the end of this round.
        if (first < file.frames().size())
            pictures_[n - 1] = file.frames()[first];
    }
    // S_FALSE is still a success code, so a caller that only tests for failure does not notice a
    // fallback.
    return fellBack ? S_FALSE : S_OK;
}

input::CursorId CCursorTable::Get(std::uint32_t shape) const {
    // kEntries is kAnimated + 2, so the largest shape, 4, reaches slot 2. The lower bound must be
    // tested first, since shape - 2 would wrap for 0 and 1.
    if (shape >= 2 && shape < kEntries && animated_[shape - 2])
        return animated_[shape - 2]->Current();
    return arrow_;
}

const input::CursorImage& CCursorTable::Picture(std::uint32_t shape) const {
    // An empty pixel array marks a slot that was not loaded.
    if (shape >= 2 && shape < kEntries && !pictures_[shape - 2].argb.empty())
        return pictures_[shape - 2];
    return ArrowCursorPicture();
}

// Only the named shape moves on; the others hold their step until they are advanced themselves.
bool CCursorTable::Advance(std::uint32_t shape, std::uint32_t elapsed) {
    if (shape < 2 || shape >= kEntries || !animated_[shape - 2])
        return false;
    return animated_[shape - 2]->Advance(elapsed);
}

}  // namespace talvenia::lib

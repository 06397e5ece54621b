#include "platform/font/Font.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fcfreetype.h>

#include "platform/font/FaceMap.h"
#include "platform/font/FontLock.h"
#include "platform/font/Glyph.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::font {
namespace {

constexpr std::int32_t kDefaultCellHeight = 16;
constexpr std::int32_t kMaxHeight = 4096;

struct PrivateFont {
    std::string path;
    std::vector<std::string> families;  // UTF-8
    int registrations = 0;
    // New with each first registration: the file may have been replaced
    // while it was not registered.
    std::uint64_t generation = 0;
};

// One answer of fontconfig for an installed family at a weight.
struct InstalledMatch {
    std::string family;
    int fcWeight = 0;
    bool found = false;
    std::string file;
    int index = 0;
    std::vector<std::string> families;
};

// A face of an installed font file, open for the run: parsing a large
// installed font is the rest of a font's making.
struct SharedFace {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
};

// What a font's glyphs depend on: its request and the face file it was
// resolved to (with the private file's registration). Fonts alike share a
// serial, so a text made again with a new font of the same request finds
// the glyphs the last one left in the caches keyed by serial.
struct DrawnAs {
    FontRequest request;
    std::string file;
    int index = 0;
    std::uint64_t generation = 0;
    std::uint64_t serial = 0;
};

struct Library {
    FT_Library ft = nullptr;
    std::vector<PrivateFont> privates;
    std::uint64_t generations = 0;
    std::vector<DrawnAs> drawnAs;
    std::uint64_t serials = 0;
    std::vector<SharedFace> faces;
    // fontconfig's substitution and match are most of a font's making and
    // answer the same for the run's installed fonts: kept per family and
    // weight (a few rows; cleared when a program asks for many families).
    std::vector<InstalledMatch> matches;
    Library() {
        if (FT_Init_FreeType(&ft) != 0)
            ft = nullptr;
        FcInit();
        // Gives fontconfig's configuration back at exit.
        std::atexit([] { FcFini(); });
    }
};

// Never destroyed: font tables held in statics release their private
// fonts during exit, after function-local statics made later are gone.
Library& Lib() {
    static Library* lib = new Library();
    return *lib;
}

PrivateFont* FindPrivate(const char* path) {
    for (PrivateFont& p : Lib().privates)
        if (p.path == path)
            return &p;
    return nullptr;
}

std::vector<std::string> FamiliesOf(FcPattern* pattern) {
    std::vector<std::string> out;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &s) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(s));
    for (int i = 0; FcPatternGetString(pattern, FC_FULLNAME, i, &s) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(s));
    return out;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

int FcWeightOf(std::int32_t weight) {
    if (weight <= 0)
        weight = 400;
    return FcWeightFromOpenType(std::min(weight, 1000));
}

// fontconfig's best installed match for a family at a weight: its file,
// face index and family names (found false when there is none).
InstalledMatch AskFontconfig(const std::string& family, int fcWeight) {
    InstalledMatch m;
    m.family = family;
    m.fcWeight = fcWeight;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return m;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, fcWeight);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return m;
    FcChar8* path = nullptr;
    m.found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (m.found) {
        m.file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &m.index) != FcResultMatch)
            m.index = 0;
        m.families = FamiliesOf(match);
    }
    FcPatternDestroy(match);
    return m;
}

constexpr std::size_t kMaxKeptMatches = 64;
constexpr std::size_t kMaxKeptSerials = 256;

// The serial of fonts alike, given out the first time. When the rows are
// many they are dropped: later fonts get new serials, whose glyphs are made
// again.
std::uint64_t SerialFor(const FontRequest& r, const std::string& file, int index,
                        std::uint64_t generation) {
    Library& lib = Lib();
    for (const DrawnAs& d : lib.drawnAs)
        if (d.index == index && d.generation == generation && d.request.height == r.height &&
            d.request.weight == r.weight && d.request.charSet == r.charSet &&
            d.request.pitchAndFamily == r.pitchAndFamily && d.request.face == r.face &&
            d.file == file)
            return d.serial;
    if (lib.drawnAs.size() >= kMaxKeptSerials)
        lib.drawnAs.clear();
    lib.drawnAs.push_back({r, file, index, generation, ++lib.serials});
    return lib.serials;
}

// The kept answer for the family and weight, asked for the first time.
const InstalledMatch& MatchInstalled(const std::string& family, std::int32_t weight) {
    std::vector<InstalledMatch>& kept = Lib().matches;
    const int fcWeight = FcWeightOf(weight);
    for (const InstalledMatch& m : kept)
        if (m.fcWeight == fcWeight && m.family == family)
            return m;
    if (kept.size() >= kMaxKeptMatches)
        kept.clear();
    kept.push_back(AskFontconfig(family, fcWeight));
    return kept.back();
}

// Scales the face to the requested height and reads the metrics the way the
// system does: the cell is the Windows ascent plus descent of the OS/2
// table (the face's own ascender and descender without one).
bool ScaleFace(FT_Face face, std::int32_t height, std::int32_t weight, TextMetrics* m) {
    double up = face->ascender, down = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    }
    const double em = face->units_per_EM > 0 ? face->units_per_EM : up + down;
    if (up + down <= 0 || em <= 0)
        return false;
    if (height == 0)
        height = kDefaultCellHeight;
    height = std::max(-kMaxHeight, std::min(kMaxHeight, height));
    std::int32_t emPixels;
    if (height > 0) {
        const double scale = height / (up + down);
        m->ascent = static_cast<std::int32_t>(std::lround(up * scale));
        m->descent = height - m->ascent;
        m->height = height;
        emPixels = static_cast<std::int32_t>(std::lround(em * scale));
    } else {
        emPixels = -height;
        const double scale = emPixels / em;
        m->ascent = static_cast<std::int32_t>(std::lround(up * scale));
        m->descent = static_cast<std::int32_t>(std::lround(down * scale));
        m->height = m->ascent + m->descent;
    }
    m->internalLeading = m->height - emPixels;
    m->weight = weight <= 0 ? 400 : std::min(weight, 1000);
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, emPixels))) == 0;
}

// The run's face of an installed file, opened the first time; null when
// FreeType refuses it (asked again next time).
FT_Face SharedFaceOf(const std::string& file, int index) {
    Library& lib = Lib();
    for (const SharedFace& f : lib.faces)
        if (f.index == index && f.file == file)
            return f.face;
    FT_Face face = nullptr;
    if (FT_New_Face(lib.ft, file.c_str(), index, &face) != 0)
        return nullptr;
    lib.faces.push_back({file, index, face});
    return face;
}

// A file's whole bytes, mapped when large (a font's query reads little of
// it), else read: a mapping costs more than reading a small file.
class CFileBytes {
public:
    // False when the file cannot be opened or read; isFile tells whether
    // it is a regular file.
    bool Load(const char* path, bool* isFile) {
        *isFile = false;
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st {};
        bool loaded = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            *isFile = true;
            size_ = static_cast<std::size_t>(st.st_size);
            loaded = size_ > 0 && (Map(fd) || Read(fd));
        }
        ::close(fd);
        return loaded;
    }
    ~CFileBytes() {
        if (mapped_ != MAP_FAILED)
            ::munmap(mapped_, size_);
    }
    const FT_Byte* Data() const {
        return mapped_ != MAP_FAILED ? static_cast<const FT_Byte*>(mapped_) : read_.get();
    }
    FT_Long Size() const { return static_cast<FT_Long>(size_); }

private:
    static constexpr std::size_t kReadAtMost = 256 * 1024;
    bool Map(int fd) {
        if (size_ <= kReadAtMost)
            return false;
        mapped_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        return mapped_ != MAP_FAILED;
    }
    bool Read(int fd) {
        read_ = std::make_unique_for_overwrite<FT_Byte[]>(size_);
        for (std::size_t done = 0; done < size_;) {
            const ssize_t n = ::read(fd, read_.get() + done, size_ - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::size_t size_ = 0;
    void* mapped_ = MAP_FAILED;
    std::unique_ptr<FT_Byte[]> read_;
};

// fontconfig's description of a font file's first face, opened with the
// run's FreeType library (fontconfig's own query makes and drops a library
// for each file) from the file's bytes: opened by path, FreeType also tries
// companion resource-fork files beside a file that is no font, a handful of
// opens for each damaged file, and might describe one of those instead of
// the file its digest was made of. isFile as CFileBytes::Load gives it.
FcPattern* QueryFontFile(const char* path, bool* isFile) {
    const auto* name = reinterpret_cast<const FcChar8*>(path);
    FT_Library ft = Lib().ft;
    if (!ft) {
        *isFile = os::GetPathKind(path) == os::PathKind::File;
        return FcFreeTypeQuery(name, 0, nullptr, nullptr);
    }
    CFileBytes bytes;
    if (!bytes.Load(path, isFile)) {
        if (!*isFile)  // unreadable, or a name found in another letter case
            *isFile = os::GetPathKind(path) == os::PathKind::File;
        return nullptr;
    }
    FcPattern* pattern = nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft, bytes.Data(), bytes.Size(), 0, &face) == 0) {
        pattern = FcFreeTypeQueryFace(face, name, 0, nullptr);
        FT_Done_Face(face);
    }
    return pattern;
}

}  // namespace

// Never destroyed, like the library: fonts held in statics are freed
// during exit.
std::recursive_mutex& FontLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

CFont::~CFont() {
    const std::lock_guard guard(FontLock());
    if (size_)
        FT_Done_Size(static_cast<FT_Size>(size_));
    else if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
}

void* CFont::NativeFace() const {
    if (size_)
        FT_Activate_Size(static_cast<FT_Size>(size_));
    return face_;
}

FontPtr CreateFont(const FontRequest& request) {
    const std::lock_guard guard(FontLock());
    Library& lib = Lib();
    if (!lib.ft) {
        os::SetLastError(os::ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    LoadFaceMapFromEnvironmentOnce();
    const std::string face = text::Cp932ToUtf8(request.face);
    std::string file;
    int index = 0;
    std::string chosen;
    std::string chosenFamily;
    bool isPrivate = false;
    std::uint64_t generation = 0;
    for (const PrivateFont& p : lib.privates)
        if (p.registrations > 0 && Contains(p.families, face)) {
            file = p.path;
            chosen = request.face;
            chosenFamily = face;
            isPrivate = true;
            generation = p.generation;
            break;
        }
    if (file.empty()) {
        const std::optional<std::string> mapped = MappedFamily(face);
        const std::string& family = mapped ? *mapped : face;
        const InstalledMatch& match = MatchInstalled(family, request.weight);
        if (!match.found) {
            os::SetLastError(os::ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        file = match.file;
        index = match.index;
        if (Contains(match.families, family)) {
            chosen = request.face;
            chosenFamily = family;
        } else if (!match.families.empty()) {
            chosen = text::Utf8ToCp932(match.families.front());
            chosenFamily = match.families.front();
        }
    }

    FT_Face ftFace = nullptr;
    FT_Size ftSize = nullptr;
    if (isPrivate) {
        // The program may replace a private file between registrations.
        if (FT_New_Face(lib.ft, file.c_str(), index, &ftFace) != 0)
            ftFace = nullptr;
    } else if ((ftFace = SharedFaceOf(file, index)) != nullptr &&
               (FT_New_Size(ftFace, &ftSize) != 0 || FT_Activate_Size(ftSize) != 0)) {
        if (ftSize)
            FT_Done_Size(ftSize);
        ftFace = nullptr;
    }
    if (!ftFace) {
        os::SetLastError(os::ERROR_INVALID_DATA);
        return nullptr;
    }
    FontPtr font(new CFont());
    font->face_ = ftFace;
    font->size_ = ftSize;
    font->request_ = request;
    font->file_ = file;
    font->family_ = chosenFamily;
    font->chosenFace_ = chosen;
    font->private_ = isPrivate;
    font->serial_ = SerialFor(request, file, index, generation);
    if (!ScaleFace(ftFace, request.height, request.weight, &font->metrics_)) {
        os::SetLastError(os::ERROR_INVALID_DATA);
        return nullptr;
    }
    return font;
}

std::int32_t RenderTextRun(const CFont& font, std::string_view utf8, std::int32_t x,
                           std::int32_t baseline, const CoveragePlot& plot) {
    const std::lock_guard guard(FontLock());
    auto* face = static_cast<FT_Face>(font.NativeFace());
    const std::int32_t start = x;
    for (std::size_t i = 0; face && i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        // A damaged face's outline may span millions of pixels: refused
        // before the renderer allocates, as the glyph cache does.
        if (g->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&g->outline, &box);
            if (((box.xMax - box.xMin) >> 6) + 2 > static_cast<FT_Pos>(kMaxGlyphEdge) ||
                ((box.yMax - box.yMin) >> 6) + 2 > static_cast<FT_Pos>(kMaxGlyphEdge))
                continue;
        }
        if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const unsigned width = g->bitmap.width;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            const std::uint8_t* line = g->bitmap.buffer + row * g->bitmap.pitch;
            for (unsigned col = 0; col < width;) {
                // Blank stretches, most of a large glyph, a word at a time.
                std::uint64_t word = 0;
                if (width - col >= sizeof word &&
                    (std::memcpy(&word, line + col, sizeof word), word == 0)) {
                    col += sizeof word;
                    continue;
                }
                if (const std::uint8_t v = line[col])
                    plot(x + g->bitmap_left + static_cast<std::int32_t>(col),
                         baseline - g->bitmap_top + static_cast<std::int32_t>(row), v);
                ++col;
            }
        }
        x += static_cast<std::int32_t>(g->advance.x >> 6);
    }
    return x - start;
}

int AddPrivateFont(const char* path) {
    const std::lock_guard guard(FontLock());
    if (!path) {
        os::SetLastError(os::ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (PrivateFont* known = FindPrivate(path)) {
        ++known->registrations;
        return 1;
    }
    bool isFile = false;
    FcPattern* pattern = QueryFontFile(path, &isFile);
    if (!pattern) {
        os::SetLastError(isFile ? os::ERROR_INVALID_DATA : os::ERROR_FILE_NOT_FOUND);
        return 0;
    }
    PrivateFont p;
    p.path = path;
    p.families = FamiliesOf(pattern);
    p.registrations = 1;
    p.generation = ++Lib().generations;
    FcPatternDestroy(pattern);
    Lib().privates.push_back(std::move(p));
    return 1;
}

bool RemovePrivateFont(const char* path) {
    const std::lock_guard guard(FontLock());
    auto& privates = Lib().privates;
    for (auto it = privates.begin(); it != privates.end(); ++it)
        if (path && it->path == path) {
            if (--it->registrations <= 0)
                privates.erase(it);
            return true;
        }
    os::SetLastError(os::ERROR_FILE_NOT_FOUND);
    return false;
}

int PrivateFontRegistrations(const char* path) {
    const std::lock_guard guard(FontLock());
    const PrivateFont* p = path ? FindPrivate(path) : nullptr;
    return p ? p->registrations : 0;
}

}  // namespace talvenia::font

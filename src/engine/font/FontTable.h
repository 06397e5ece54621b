#pragma once
// The font table: every text font of the program is asked for by a small
// font id. The top byte of an id is its kind (0 an installed face, 1 and 2
// a private font file of the installation, found only by its exact face
// name), the low 24 bits its number. Private files are registered for as
// long as their row is in the table and are checked against the digests
// of the external-character database first. Main thread only.
#include <cstdint>
#include <map>

#include "lib/base/HResult.h"
#include "platform/font/Font.h"

namespace talvenia::lib {

class CEudcDatabase;

}  // namespace talvenia::lib
namespace talvenia::engine {

constexpr std::uint32_t kFontTableEnd = 0xFFFFFFFF;

struct SFontTableEntry {
    std::uint32_t id;
    char face[32];   // CP932, NUL-terminated
    char file[260];  // a file name, or the full path once built
    std::uint32_t charSet;
    std::uint32_t pitchAndFamily;
};

class CFontTable {
public:
    CFontTable() = default;
    virtual ~CFontTable();
    CFontTable(const CFontTable&) = delete;
    CFontTable& operator=(const CFontTable&) = delete;

    // expectedDigest: 16 bytes, needed for private rows.
    HRESULT Register(const SFontTableEntry* row, const std::uint8_t* expectedDigest);
    const SFontTableEntry* Find(std::uint32_t id) const;
    void ReleaseAll();
    std::size_t Count() const { return rows_.size(); }

private:
    std::map<std::uint32_t, SFontTableEntry> rows_;
};

// The built-in rows, ending with an id of kFontTableEnd.
const SFontTableEntry* BuiltInFontRows();

// The program's one table.
CFontTable& TheFontTable();
// Releases the table and registers every built-in row, private files
// below dataFolder (which ends with a separator) with their digests from
// the database. 0, HR_REFUSED when some rows failed that way, or the
// first other failure. PrivateOnly leaves the installed faces' rows out
// (the fuzzing of the private files, which only those rows read).
enum class FontRows { All, PrivateOnly };
HRESULT BuildFontTable(const char* dataFolder, const CEudcDatabase* eudc,
                       FontRows rows = FontRows::All);
// Starts the digests of the private font files below dataFolder on a thread
// of their own, so that the BuildFontTable that follows takes them instead
// of reading 14 MB of fonts then. Reports nothing: the build reports each
// failure where it meets it, as without the start. ReleaseFonts and the
// build end what is left of it.
void StartFontDigests(const char* dataFolder);
const SFontTableEntry* FindFont(std::uint32_t id);
void ReleaseFonts();
// A font of the id's face; null (reported) for an unknown id or when the
// font cannot be made.
font::FontPtr CreateTableFont(std::uint32_t id, std::int32_t height, bool vertical,
                              std::int32_t weight);

}  // namespace talvenia::engine

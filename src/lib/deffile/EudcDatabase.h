#pragma once
// The external characters: which private fonts exist (one-byte or two-byte,
// an id and the MD5 digest of the font file) and, for each placeholder of
// the story text, the font and character code to draw instead. Loaded once
// at start-up from the "eudd" definition file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/util/NameCompare.h"

namespace talvenia::lib {

constexpr std::uint8_t kEudcSingleByteFont = 0;
constexpr std::uint8_t kEudcDoubleByteFont = 1;
constexpr std::size_t kEudcMaxPlaceholder = 64;

struct SEudcFont {
    std::uint8_t kind;
    std::uint8_t id;
    std::uint8_t digest[16];
};

struct SEudcChar {
    char placeholder[kEudcMaxPlaceholder + 1];
    char textPlaceholder[3];  // the 16-bit code, high byte first
    std::uint8_t fontKind;
    std::uint8_t fontId;
    std::uint32_t code;
};

class CEudcDatabase {
public:
    virtual ~CEudcDatabase() = default;

    // Adds what the file defines; the database is not cleared first.
    HRESULT LoadFile(const char* path, bool binary);
    // The file last loaded, for reports on what its digests refused.
    const std::string& Path() const { return path_; }
    const SEudcFont* FindFont(std::uint8_t kind, std::uint8_t id) const;
    // The entry whose placeholder equals text in any letter case, or null.
    const SEudcChar* FindChar(const char* text) const;
    void Clear();

    // The statement handlers' side; not for other callers.
    HRESULT OnFont(std::uint8_t kind, const char* keyword, const char* id, const char* digest);
    HRESULT OnChar(const char* placeholder, const char* first, const char* second);

private:
    std::map<std::string, SEudcChar, NameLessNoCase> chars_;
    std::vector<SEudcFont> fonts_;
    SEudcChar parsing_{};
    std::string path_;
};

}  // namespace talvenia::lib

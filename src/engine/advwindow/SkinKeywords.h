#pragma once
// The keyword tree of "skin.def" and the tables that give names to numbers.
#include <cstdint>

#include "engine/advwindow/SkinDatabase.h"
#include "lib/deffile/DefFile.h"

namespace talvenia::engine::AdvWindow {

struct SSkinValue {
    const char* name;
    std::int32_t value;
};

// The value of the first entry named text exactly; fallback when none.
std::int32_t LookupSkinValue(const char* text, const SSkinValue* table, std::int32_t fallback);

// Value tables, each closed by a null name.
extern const SSkinValue kSkinHorizontalSizing[];
extern const SSkinValue kSkinVerticalSizing[];
extern const SSkinValue kSkinOrigin[];
extern const SSkinValue kSkinBlend[];
extern const SSkinValue kSkinOpacity[];
extern const SSkinValue kSkinWaitIconName[];
extern const SSkinValue kSkinOption[];
extern const SSkinValue kSkinWaitIconOption[];
extern const SSkinValue kSkinCharAlign[];
extern const SSkinValue kSkinFontWeight[];
extern const SSkinValue kSkinFontFace[];

constexpr std::uint32_t kSkinNoWaitIcon = 8;

// Scratch state of one load.
struct SSkinParseState {
    CSkinData* skin = nullptr;
    CWindowSkinInfo* window = nullptr;
    bool waitPlain = true;
    std::uint32_t waitIndex = kSkinNoWaitIcon;
    SSkinWaitIcon waitIcon{};
    SSkinOriginPos nameHorizontal{};
    SSkinOriginPos nameVertical{};
    std::int32_t nameLeftMargin = 0;
    std::int32_t nameRightMargin = 0;
    std::int32_t nameWidthMin = 0;
    std::int32_t nameWidthMax = 0;
    std::int32_t nameHeight = 0;
    SSkinVariableLayer variable{};
    SSkinFixedLayer fixed{};
    SSkinTextInfo text{};
    SSkinPoint* statusTable = nullptr;
    // What the current skin has defined.
    bool hasImageSet = false;
    bool hasMessageWindow = false;
    bool hasNameWindow = false;
    bool hasWaitIcon[2][kSkinWaitIconCount]{};  // [plain][index]
    // Whether the current window part has had its Text block.
    bool hasText = false;
};

// The root table handed to DefFileParseStatements; the user value is the
// CSkinDatabase.
const lib::SDefKeyword* SkinRootKeywords();

}  // namespace talvenia::engine::AdvWindow

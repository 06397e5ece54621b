/*
 * Turns the statements of a skin definition into skins, through nested keyword tables that start
 * at kRootTable and name a handler for each statement. A block's opening handler picks the target
 * or resets an edit record in SSkinParseState, the inner statements fill it, and where a record
 * has to be stored the $EndBlock handler hands it to the skin or window. The user pointer given to
 * the handlers is the CSkinDatabase being loaded. Bad values show a box and give HR_DAMAGED_DATA,
 * while a statement without its skin or window gives E_FAIL.
 */
#include "engine/advwindow/SkinKeywords.h"

#include <cstring>
#include <vector>

#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine::AdvWindow {

const SSkinValue kSkinHorizontalSizing[] = {
    {"Fixed", 0}, {"Stretch", 1}, {"Wrap", 2}, {nullptr, 0}};
// The horizontal values moved up by kSkinSizingVerticalShift, 1 << 4 = 16 and 2 << 4 = 32, so one
// of each table can be joined with a plain or.
const SSkinValue kSkinVerticalSizing[] = {
    {"Fixed", 0}, {"Stretch", 16}, {"Wrap", 32}, {nullptr, 0}};
const SSkinValue kSkinOrigin[] = {{"Begin", 0}, {"Center", 1}, {"End", 2}, {nullptr, 0}};
const SSkinValue kSkinBlend[] = {{"Normal", 0}, {"Add", 1}, {"Sub", 2}, {"Multi", 3}, {nullptr, 0}};
const SSkinValue kSkinOpacity[] = {{"Base", 0}, {"Frame", 1}, {nullptr, 0}};
// Bit 31 marks the hidden kinds and the low bits hold the index 0 to 6 within the group. The
// hidden values are negative as int32, so a lookup in this table has to test for -1 itself, not
// for a value below zero.
const SSkinValue kSkinWaitIconName[] = {{"Push", 0},
                                        {"Break", 1},
                                        {"PageEnd", 2},
                                        {"Auto", 3},
                                        {"Skip", 4},
                                        {"Fast", 5},
                                        {"Voice", 6},
                                        {"HiddenPush", static_cast<std::int32_t>(0x80000000u)},
                                        {"HiddenBreak", static_cast<std::int32_t>(0x80000001u)},
                                        {"HiddenPageEnd", static_cast<std::int32_t>(0x80000002u)},
                                        {"HiddenAuto", static_cast<std::int32_t>(0x80000003u)},
                                        {"HiddenSkip", static_cast<std::int32_t>(0x80000004u)},
                                        {"HiddenFast", static_cast<std::int32_t>(0x80000005u)},
                                        {"HiddenVoice", static_cast<std::int32_t>(0x80000006u)},
                                        {nullptr, 0}};
const SSkinValue kSkinOption[] = {{"NameExist", 1}, {"FaceExist", 2}, {nullptr, 0}};
// Three groups share one word: the base in bits 0-1, the vertical place in bits 4-5 and the
// horizontal place in bits 8-9. TextEnd, HRight and VBottom give 2 | 0x200 | 0x20 = 0x222. The
// names with value 0 are what a group means when it is left out.
const SSkinValue kSkinWaitIconOption[] = {
    {"Screen", 0},     {"Window", 1}, {"TextEnd", 2},    {"HLeft", 0},      {"HCenter", 0x100},
    {"HRight", 0x200}, {"VTop", 0},   {"VCenter", 0x10}, {"VBottom", 0x20}, {nullptr, 0}};
const SSkinValue kSkinCharAlign[] = {
    {"Start", 56}, {"Center", 57}, {"End", 58}, {"Distribute", 59}, {nullptr, 0}};
// Default equals SemiBold, and OnText starts both weights from the same 600.
const SSkinValue kSkinFontWeight[] = {{"Default", 600},    {"DontCare", 0},   {"Thin", 100},
                                      {"ExtraLight", 200}, {"Light", 300},    {"Normal", 400},
                                      {"Medium", 500},     {"SemiBold", 600}, {"Bold", 700},
                                      {"ExtraBold", 800},  {"Heavy", 900},    {nullptr, 0}};
const SSkinValue kSkinFontFace[] = {{"Default", 2}, {"Gothic", 0}, {"Mincho", 2}, {nullptr, 0}};

// Compares with letter case and returns the first match; a null name ends the table. The fallback
// must be a value the table does not hold, or the caller cannot tell a miss from a hit.
std::int32_t LookupSkinValue(const char* text, const SSkinValue* table, std::int32_t fallback) {
    if (text == nullptr || table == nullptr)
        return fallback;
    for (; table->name != nullptr; ++table)
        if (std::strcmp(table->name, text) == 0)
            return table->value;
    return fallback;
}

namespace {

using lib::SDefKeyword;
using lib::SDefToken;
using Tokens = std::vector<SDefToken>;

constexpr std::int32_t kMax16 = 32767;

// ParseState is null outside a load, and it is dereferenced here without a test, so the handlers
// may run only while one is in progress.
SSkinParseState& State(void* user) {
    return *static_cast<CSkinDatabase*>(user)->ParseState();
}

// A definition error: the box names the keyword and, where given, the
// offending argument; the load ends with damaged data.
HRESULT Refuse(const char* message, const char* keyword) {
    (void)ReportBox(SRCLOC, nullptr, 0, nullptr, message, keyword);
    // A handler ends the load by returning this value. One that casts it to void has shown the box
    // and goes on.
    return HR_DAMAGED_DATA;
}

HRESULT Refuse(const char* message, const char* keyword, const char* argument) {
    (void)ReportBox(SRCLOC, nullptr, 0, nullptr, message, keyword, argument);
    return HR_DAMAGED_DATA;
}

// For messages whose second placeholder is the upper limit; the lower limit is written in the
// message itself.
HRESULT RefuseRange(const char* message, const char* keyword) {
    (void)ReportBox(SRCLOC, nullptr, 0, nullptr, message, keyword, static_cast<unsigned>(kMax16));
    return HR_DAMAGED_DATA;
}

// kInvalid has two text placeholders and goes with the three-argument Refuse. kDuplicate and
// kNegative have one and go with the two-argument form.
const char* const kDuplicate = text::Cp932("%s : 既に定義されています。");
const char* const kInvalid = text::Cp932("%s : \"%s\" は無効な指定です。");
const char* const kNegative = text::Cp932("%s : 不の値は指定できません。");

std::int32_t Number(const SDefToken& t) {
    return static_cast<std::int32_t>(lib::DefFileNumberValue(t.text));
}

// Token 0 is the keyword and the arguments start at 1. Callers need a table pattern that supplies
// at least two numbers.
SSkinPoint Pair(const Tokens& t) {
    return {Number(t[1]), Number(t[2])};
}

bool NoSkin(const SSkinParseState& s) {
    return s.skin == nullptr;
}

bool NoWindow(const SSkinParseState& s) {
    return s.window == nullptr;
}

// Used when a statement arrives with its skin or window pointer null. It reports and gives E_FAIL,
// without a box, unlike an error in a value.
HRESULT Guard() {
    return ReportErrorHr(SRCLOC, E_FAIL);
}

// Reads an origin name and an offset, which may be negative. The output is written only on
// success, so a refused statement leaves the edit record alone.
HRESULT Origin(const Tokens& t, SSkinOriginPos* out) {
    const std::int32_t origin = LookupSkinValue(t[1].text, kSkinOrigin, -1);
    if (origin < 0)
        return Refuse(kInvalid, t[0].text, t[1].text);
    *out = {origin, Number(t[2])};
    return S_OK;
}

HRESULT NonNegative(const Tokens& t, std::int32_t* out) {
    const std::int32_t v = Number(t[1]);
    if (v < 0)
        return Refuse(kNegative, t[0].text);
    *out = v;
    return S_OK;
}

HRESULT Image(const Tokens& t, SSkinImage* out) {
    const SSkinImage image{Number(t[1]), Number(t[2]), Number(t[3]), Number(t[4]), Number(t[5])};
    // Zero is accepted for all three. The source position x, y is not tested, so negative values
    // pass.
    if (image.index < 0 || image.width < 0 || image.height < 0)
        return Refuse(kNegative, t[0].text);
    *out = image;
    return S_OK;
}

HRESULT Part(const Tokens& t, SSkinPart* out) {
    // Errors are collected instead of returned at once, so one statement can show up to three
    // boxes: one for the position and one for each sizing name.
    bool failed = false;
    const std::int32_t x = Number(t[1]);
    const std::int32_t y = Number(t[2]);
    if (x < 0 || y < 0) {
        (void)Refuse(text::Cp932("%s : サイズに不の値は指定できません。"), t[0].text);
        failed = true;
    }
    const std::int32_t h = LookupSkinValue(t[3].text, kSkinHorizontalSizing, -1);
    const std::int32_t v = LookupSkinValue(t[4].text, kSkinVerticalSizing, -1);
    for (const auto& [value, arg] : {std::pair{h, &t[3]}, std::pair{v, &t[4]}}) {
        if (value < 0) {
            (void)Refuse(text::Cp932("%s : \"%s\" は無効なサイジング指定です。"), t[0].text,
                         arg->text);
            failed = true;
        }
    }
    if (failed)
        return HR_DAMAGED_DATA;
    *out = {x, y, h | v};
    // Horizontal Stretch with vertical Wrap is stored as 1 | 32 = 33: bits 0-1 hold 1 and bits 4-5
    // hold 2.
    return S_OK;
}

// One identifier looked up in a table.
HRESULT Named(const Tokens& t, const SSkinValue* table, const char* message, std::int32_t* out) {
    // Reads any negative value as a miss, so the table may hold none. That is why OnWaitIcon does
    // its own lookup.
    const std::int32_t v = LookupSkinValue(t[1].text, table, -1);
    if (v < 0)
        return Refuse(message, t[0].text, t[1].text);
    *out = v;
    return S_OK;
}

HRESULT Opacity(const Tokens& t, std::int32_t* out) {
    return Named(t, kSkinOpacity, text::Cp932("%s : \"%s\" は無効な不透明属性です。"), out);
}

HRESULT Blend(const Tokens& t, std::int32_t* out) {
    return Named(t, kSkinBlend, text::Cp932("%s : \"%s\" は無効な合成方法です。"), out);
}

HRESULT FontSize(const Tokens& t, std::int16_t* out) {
    const std::int32_t v = Number(t[1]);
    // The test comes before the narrowing cast, so a size such as 70000 is refused instead of
    // wrapping to 4464.
    if (v < 1 || v > kMax16) {
        (void)ReportBox(SRCLOC, nullptr, 0, nullptr,
                        text::Cp932("%s : サイズは %u ～ %u の範囲で指定してください。"), t[0].text,
                        1u, static_cast<unsigned>(kMax16));
        return HR_DAMAGED_DATA;
    }
    *out = static_cast<std::int16_t>(v);
    return S_OK;
}

HRESULT Short(const Tokens& t, std::int16_t* out) {
    const std::int32_t v = Number(t[1]);
    // Takes the full signed 16-bit range, since spacing may be negative, where FontSize starts at
    // 1.
    if (v < -32768 || v > kMax16)
        return Refuse(text::Cp932("%s : 無効な値です。"), t[0].text);
    *out = static_cast<std::int16_t>(v);
    return S_OK;
}

// The value of an all-digit text, saturated above 16 bits; -1 otherwise.
std::int32_t Digits(const char* text) {
    if (*text == '\0')
        return -1;
    std::int32_t v = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return -1;
        // Capping at 32768 after each digit keeps the next product within 327689, so text of any
        // length cannot overflow. For "400001" the value reaches 40000, is capped to 32768,
        // becomes 327681 and is capped again. The caller sees a number just above kMax16.
        v = v * 10 + (*text - '0');
        if (v > kMax16)
            v = kMax16 + 1;
    }
    return v;
}

// Or of every argument's value; an unknown one is refused.
HRESULT Flags(const Tokens& t, const SSkinValue* table, const char* message, std::uint32_t* out) {
    // No arguments gives 0, and the output is written after the loop, so one unknown name discards
    // the whole statement.
    std::uint32_t flags = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const std::int32_t v = LookupSkinValue(t[i].text, table, -1);
        if (v < 0)
            return Refuse(message, t[0].text, t[i].text);
        flags |= static_cast<std::uint32_t>(v);
    }
    *out = flags;
    return S_OK;
}

// For blocks that need no setup or storing of their own, because their inner statements write into
// a record that the enclosing block owns.
HRESULT OnNothing(const Tokens&, std::uint32_t, void*) {
    return S_OK;
}

// ---- the skin level

HRESULT OnSkin(const Tokens& t, std::uint32_t, void* user) {
    auto* db = static_cast<CSkinDatabase*>(user);
    SSkinParseState& s = State(user);
    // The search must come before CreateSkin, or it could find the new skin itself. The result is
    // dropped on purpose: a repeated name shows the box and the load goes on to create the skin.
    if (db->FindSkin(t[1].text) >= 0)
        (void)Refuse(kDuplicate, t[0].text);
    CSkinData* skin = db->CreateSkin(t[1].text);
    if (skin == nullptr)
        return E_FAIL;
    s.skin = skin;
    // The marks for parts already seen belong to one skin. Left over from the previous skin, they
    // would make the first ImageSet or window of this one look like a duplicate.
    s.hasImageSet = s.hasMessageWindow = s.hasNameWindow = false;
    std::memset(s.hasWaitIcon, 0, sizeof s.hasWaitIcon);
    s.window = nullptr;
    s.waitIndex = kSkinNoWaitIcon;
    return S_OK;
}

// The skin has been in the database since OnSkin, so nothing is stored here. Clearing the pointer
// makes the NoSkin guards refuse statements until the next Skin.
HRESULT OnSkinEnd(const Tokens&, std::uint32_t, void* user) {
    State(user).skin = nullptr;
    return S_OK;
}

HRESULT OnSkinOption(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    std::uint32_t flags = 0;
    if (const HRESULT hr =
            Flags(t, kSkinOption, text::Cp932("%s : %s は無効なフラグです。"), &flags);
        Failed(hr))
        return hr;
    // Sets the whole word, so a second Option statement replaces the first instead of adding to
    // it. NameExist with FaceExist gives 3.
    s.skin->SetOptionFlags(flags);
    return S_OK;
}

HRESULT OnImageSet(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    if (s.hasImageSet)
        return Refuse(kDuplicate, t[0].text);
    // The name goes to two places: the database's list of picture sets and the skin itself.
    // hasImageSet is set after both have succeeded.
    if (static_cast<CSkinDatabase*>(user)->RegisterImageSet(t[1].text) < 0)
        return E_FAIL;
    if (const HRESULT hr = s.skin->SetImageSetName(t[1].text); Failed(hr))
        return hr;
    s.hasImageSet = true;
    return S_OK;
}

HRESULT OpenWindow(const Tokens& t, SSkinParseState& s, bool* defined, CWindowSkinInfo* part) {
    if (*defined)
        return Refuse(kDuplicate, t[0].text);
    s.window = part;
    // Each window part may have one Text block of its own. Without this reset, the Text of the
    // second window would be refused as a duplicate of the first.
    s.hasText = false;
    *defined = true;
    return S_OK;
}

HRESULT OnMessageWindow(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    return OpenWindow(t, s, &s.hasMessageWindow, &s.skin->GetMessageWindow());
}

// Sizes, layers and text have gone straight to the window by now, so closing just drops the
// pointer. Later window statements then fail their guard until another part opens.
HRESULT OnMessageWindowEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    s.window = nullptr;
    return S_OK;
}

HRESULT OnNameWindow(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    // Must succeed before the rules below are reset, so a refused second NameWindow does not touch
    // them.
    if (const HRESULT hr = OpenWindow(t, s, &s.hasNameWindow, &s.skin->GetNameWindow()); Failed(hr))
        return hr;
    // A block without Position therefore ends with origin 0, Begin, and offset 0 on both axes.
    s.nameHorizontal = {};
    s.nameVertical = {};
    // Each name window starts from no size rules, so one without a Size
    // block does not take the previous skin's.
    s.nameLeftMargin = s.nameRightMargin = s.nameWidthMin = s.nameWidthMax = s.nameHeight = 0;
    return S_OK;
}

// Placement and size rules belong to the skin and not to its name window part, so they are
// gathered in the parse state and copied over here. A block that is not closed leaves them
// unstored.
HRESULT OnNameWindowEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s) || NoWindow(s))
        return Guard();
    if (const HRESULT hr = s.skin->SetNamePosition(&s.nameHorizontal, &s.nameVertical); Failed(hr))
        return hr;
    s.skin->SetNameLeftMargin(s.nameLeftMargin);
    s.skin->SetNameRightMargin(s.nameRightMargin);
    s.skin->SetNameWidthMin(s.nameWidthMin);
    s.skin->SetNameWidthMax(s.nameWidthMax);
    s.skin->SetNameHeight(s.nameHeight);
    s.window = nullptr;
    return S_OK;
}

HRESULT OnWaitIcon(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    const std::int32_t value = LookupSkinValue(t[1].text, kSkinWaitIconName, -1);
    // Testing for a value below zero would refuse all the hidden kinds: HiddenPush is 0x80000000,
    // the lowest int32.
    if (value == -1)
        return Refuse(text::Cp932("%s : %s は無効な名前です。"), t[0].text, t[1].text);
    const auto bits = static_cast<std::uint32_t>(value);
    // HiddenAuto, 0x80000003, gives waitPlain false and index 3; Auto gives true and the same
    // index.
    s.waitPlain = (bits & 0x80000000u) == 0;
    s.waitIndex = bits & 0x7FFFFFFFu;
    bool& defined = s.hasWaitIcon[s.waitPlain ? 1 : 0][s.waitIndex];
    // A second block for one kind replaces the first; it is worth a report
    // but not the end of the load.
    if (defined)
        (void)Refuse(text::Cp932("%s : %s は既に定義されています。"), t[0].text, t[1].text);
    defined = true;
    // The edit starts from what the skin holds for this kind, so a field that the block does not
    // name keeps that value, apart from the two set below.
    if (const HRESULT hr = s.skin->GetWaitIcon(s.waitPlain, s.waitIndex, &s.waitIcon); Failed(hr))
        return hr;
    // IsStorableWaitIcon wants a frame count and an interval, so a block without Animation still
    // needs usable ones: a single frame and an interval of 100.
    s.waitIcon.frameCount = 1;
    s.waitIcon.interval = 100;
    return S_OK;
}

HRESULT OnWaitIconEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    if (const HRESULT hr = s.skin->SetWaitIcon(s.waitPlain, s.waitIndex, &s.waitIcon); Failed(hr))
        return hr;
    // The icon has been handed to the skin, so the edit is marked as closed.
    s.waitIndex = kSkinNoWaitIcon;
    s.waitPlain = true;
    return S_OK;
}

// ---- window parts

template <void (CWindowSkinInfo::*Setter)(const SSkinSize*)>
HRESULT OnWindowSize(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // The setter is fixed by the table row. The numbers go straight to the window without a sign
    // test, so -1, which stands for a size not given, can be written out.
    const SSkinPoint p = Pair(t);
    const SSkinSize size{p.x, p.y};
    (s.window->*Setter)(&size);
    return S_OK;
}

HRESULT OnDefaultSize(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    const SSkinPoint p = Pair(t);
    const SSkinSize size{p.x, p.y};
    // Unlike the minimum and maximum, this setter has a result, and a failure is passed on to end
    // the load.
    return s.window->SetDefaultSize(&size);
}

HRESULT OnPosition(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    // The arguments run horizontal origin, offset, vertical origin, offset, so the names are
    // tokens 1 and 3. The values wait in the parse state until OnNameWindowEnd.
    const char* const kMessage = text::Cp932("%s : \"%s\" は無効な原点指定です。");
    const std::int32_t h = LookupSkinValue(t[1].text, kSkinOrigin, -1);
    if (h < 0)
        return Refuse(kMessage, t[0].text, t[1].text);
    s.nameHorizontal.origin = h;
    const std::int32_t v = LookupSkinValue(t[3].text, kSkinOrigin, -1);
    if (v < 0)
        return Refuse(kMessage, t[0].text, t[3].text);
    s.nameVertical.origin = v;
    s.nameHorizontal.offset = Number(t[2]);
    s.nameVertical.offset = Number(t[4]);
    return S_OK;
}

template <std::int32_t SSkinParseState::*Rule>
HRESULT OnNameSize(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoSkin(s))
        return Guard();
    // Rule picks the member at compile time, so one body serves the five size statements. The sign
    // is not tested.
    s.*Rule = Number(t[1]);
    return S_OK;
}

// ---- text settings

HRESULT OnText(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    if (s.hasText)
        return Refuse(kDuplicate, t[0].text);
    s.hasText = true;
    // Starts from the window's present settings, so a statement left out keeps its value. The font
    // face and both weights are then set to what Default means in their tables, whatever the
    // window held.
    if (const HRESULT hr = s.window->GetTextInfo(&s.text); Failed(hr))
        return hr;
    s.text.fontFace = 2;
    s.text.textFontWeight = 600;
    s.text.rubyFontWeight = 600;
    return S_OK;
}

HRESULT OnTextEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // The settings reach the window here in one piece; until then the statements of the block
    // change the parse state alone.
    return s.window->SetTextInfo(&s.text);
}

HRESULT OnTextMargin(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    s.text.marginLeft = Number(t[1]);
    s.text.marginTop = Number(t[2]);
    s.text.marginRight = Number(t[3]);
    s.text.marginBottom = Number(t[4]);
    return S_OK;
}

HRESULT OnFontFace(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    return Named(t, kSkinFontFace, text::Cp932("%s : \"%s\" は無効なフォントフェイスです。"),
                 &s.text.fontFace);
}

template <std::int16_t SSkinTextInfo::*Field>
HRESULT OnFontSize(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    return FontSize(t, &(s.text.*Field));
}

// Font weights and the alignment: one identifier, stored in 16 bits.
template <std::int16_t SSkinTextInfo::*Field>
HRESULT OnTextName(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // Chosen by which field the template was made for: charAlign uses the alignment table, the
    // other fields use the weights.
    const bool align = Field == &SSkinTextInfo::charAlign;
    std::int32_t v = 0;
    if (const HRESULT hr =
            align ? Named(t, kSkinCharAlign, text::Cp932("%s : \"%s\" は無効な文字揃え指定です。"),
                          &v)
                  : Named(t, kSkinFontWeight,
                          text::Cp932("%s : \"%s\" は無効なフォントウェイトです。"), &v);
        Failed(hr))
        return hr;
    // The largest value in either table is 900, so the cast loses nothing.
    s.text.*Field = static_cast<std::int16_t>(v);
    return S_OK;
}

template <std::int16_t SSkinTextInfo::*Field>
HRESULT OnShort(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    return Short(t, &(s.text.*Field));
}

HRESULT OnLineHeight(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // The argument may be a word or a number, so its text is looked at directly. Default stores
    // -1, and Digits refuses a minus sign, so that mark cannot be written as a number.
    if (std::strcmp(t[1].text, "Default") == 0) {
        s.text.lineHeight = -1;
        return S_OK;
    }
    const std::int32_t v = Digits(t[1].text);
    if (v < 0)
        return Refuse(kInvalid, t[0].text, t[1].text);
    // Digits caps at 32768, so "40000" arrives here as that and gets the range message, while
    // "12a" came back as -1 and was refused above.
    if (v > kMax16)
        return RefuseRange(text::Cp932("%s : 0 ～ %u の範囲内で指定してください。"), t[0].text);
    s.text.lineHeight = static_cast<std::int16_t>(v);
    return S_OK;
}

// ---- layers

enum class Edit { Variable, Fixed, WaitIcon };

// The variable layer has four sides, the other two records just left and top. Side must stay below
// 2 for them, which their margin tables keep to.
SSkinOriginPos* MarginOf(SSkinParseState& s, Edit edit, int side) {
    switch (edit) {
        case Edit::Variable:
            return &s.variable.margin[side];
        case Edit::Fixed:
            return &s.fixed.margin[side];
        case Edit::WaitIcon:
            break;
    }
    return &s.waitIcon.margin[side];
}

std::int32_t* OpacityOf(SSkinParseState& s, Edit edit) {
    // Picks the record by Edit, so that one handler template serves the three block kinds.
    return edit == Edit::Variable ? &s.variable.opacity
           : edit == Edit::Fixed  ? &s.fixed.opacity
                                  : &s.waitIcon.opacity;
}

std::int32_t* BlendOf(SSkinParseState& s, Edit edit) {
    return edit == Edit::Variable ? &s.variable.blend
           : edit == Edit::Fixed  ? &s.fixed.blend
                                  : &s.waitIcon.blend;
}

// Wait icon statements edit the icon alone and need no window part.
bool Unguarded(const SSkinParseState& s, Edit edit) {
    return edit != Edit::WaitIcon && NoWindow(s);
}

template <Edit E, int Side>
HRESULT OnMargin(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (Unguarded(s, E))
        return Guard();
    // Edit and side come from the table row, so the handler knows its target without keeping track
    // of the open block.
    return Origin(t, MarginOf(s, E, Side));
}

template <Edit E>
HRESULT OnOpacity(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (Unguarded(s, E))
        return Guard();
    return Opacity(t, OpacityOf(s, E));
}

template <Edit E>
HRESULT OnBlend(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (Unguarded(s, E))
        return Guard();
    return Blend(t, BlendOf(s, E));
}

template <Edit E>
HRESULT OnImage(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (Unguarded(s, E))
        return Guard();
    // Serves the five-number image of fixed layers and wait icons. Anything but Fixed lands on the
    // wait icon, so the variable layer uses OnVariableImage instead.
    return Image(t, E == Edit::Fixed ? &s.fixed.image : &s.waitIcon.image);
}

HRESULT OnVariable(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // The record is reused for each Variable block, so it is emptied first; otherwise a layer
    // would inherit pieces and margins from the one before.
    s.variable = {};
    s.variable.kind = kSkinLayerVariable;
    // Zero would read as a real size, so both limits need -1 to say that none was given.
    s.variable.maxSize = {-1, -1};
    s.variable.minSize = {-1, -1};
    return S_OK;
}

HRESULT OnVariableEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // The window keeps layers by value, so the record is free for the next block once this
    // returns.
    return s.window->AddLayer(&s.variable);
}

HRESULT OnFixed(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // Emptied for the same reason as the variable record. There are no size limits to mark, since
    // a fixed layer has none.
    s.fixed = {};
    s.fixed.kind = kSkinLayerFixed;
    return S_OK;
}

HRESULT OnFixedEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    return s.window->AddLayer(&s.fixed);
}

template <SSkinSize SSkinVariableLayer::*Field>
HRESULT OnLayerSize(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    const SSkinPoint p = Pair(t);
    s.variable.*Field = {p.x, p.y};
    return S_OK;
}

HRESULT OnVariableImage(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    return NonNegative(t, &s.variable.image);
}

template <Edit E>
HRESULT OnStatusOffset(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // Points into the record being edited, which lets the same OnStatus handlers fill the offsets
    // of either layer kind.
    s.statusTable = E == Edit::Variable ? s.variable.status : s.fixed.status;
    return S_OK;
}

HRESULT OnStatusOffsetEnd(const Tokens&, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // With the pointer null again, a status statement fails its guard instead of writing into a
    // layer block that is no longer being edited.
    s.statusTable = nullptr;
    return S_OK;
}

template <int Status>
HRESULT OnStatus(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s) || s.statusTable == nullptr)
        return Guard();
    // Status comes from the row and runs from 0 to 7, matching kSkinStatusCount. A state that is
    // not named keeps the zero offset from the layer's reset.
    s.statusTable[Status] = Pair(t);
    return S_OK;
}

template <int Index>
HRESULT OnFrame(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // Zero is allowed, so a frame piece may have no extent, but a negative one ends the load.
    return NonNegative(t, &s.variable.frame[Index]);
}

template <int Index>
HRESULT OnPart(const Tokens& t, std::uint32_t, void* user) {
    SSkinParseState& s = State(user);
    if (NoWindow(s))
        return Guard();
    // Refused values leave the piece as it was, since Part writes only when all four arguments are
    // good.
    return Part(t, &s.variable.parts[Index]);
}

// ---- wait icons

HRESULT OnWaitOption(const Tokens& t, std::uint32_t, void* user) {
    // Needs no guard of its own: it edits the icon record, which exists for as long as the parse
    // state does. The names are joined by or, and a second Option replaces the first.
    return Flags(t, kSkinWaitIconOption, kInvalid, &State(user).waitIcon.option);
}

template <std::uint16_t SSkinWaitIcon::*Field>
HRESULT OnAnimationCount(const Tokens& t, std::uint32_t, void* user) {
    const std::int32_t v = Number(t[1]);
    // Zero is refused because a stored icon needs both a frame count and an interval. The upper
    // limit is that of the signed fields, although these two are unsigned.
    if (v < 1 || v > kMax16)
        return RefuseRange(
            Field == &SSkinWaitIcon::frameCount
                ? text::Cp932("%s : フレーム数は 1 ～ %u の範囲内で指定してください。")
                : text::Cp932("%s : 表示時間は数は 1 ～ %u の範囲内で指定してください。"),
            t[0].text);
    State(user).waitIcon.*Field = static_cast<std::uint16_t>(v);
    return S_OK;
}

HRESULT OnNextCell(const Tokens& t, std::uint32_t, void* user) {
    State(user).waitIcon.nextCell = Pair(t);
    return S_OK;
}

// ---- the tables

constexpr SDefKeyword kEnd{"$EndBlock", "", OnNothing, nullptr};
// Ends each table. Leaving it out would let a walk over the entries run past the array.
constexpr SDefKeyword kClose{nullptr, nullptr, nullptr, nullptr};

// The checked states are the plain ones plus 4: Hold is 2 and CheckedHold is 6. The closing entry
// must be OnStatusOffsetEnd and not kEnd, or statusTable would stay set.
template <Edit E>
constexpr SDefKeyword kStatusTable[] = {
    {"Ready", "nn", OnStatus<0>, nullptr},         {"Select", "nn", OnStatus<1>, nullptr},
    {"Hold", "nn", OnStatus<2>, nullptr},          {"Disable", "nn", OnStatus<3>, nullptr},
    {"CheckedReady", "nn", OnStatus<4>, nullptr},  {"CheckedSelect", "nn", OnStatus<5>, nullptr},
    {"CheckedHold", "nn", OnStatus<6>, nullptr},   {"CheckedDisable", "nn", OnStatus<7>, nullptr},
    {"$EndBlock", "", OnStatusOffsetEnd, nullptr}, kClose,
};

// The second field gives the kinds of the arguments in order: i where the handler looks up a name,
// n where it reads a number. It has to agree with the token indexes that the handler uses.
constexpr SDefKeyword kVariableMargin[] = {
    {"Left", "in", OnMargin<Edit::Variable, 0>, nullptr},
    {"Top", "in", OnMargin<Edit::Variable, 1>, nullptr},
    {"Right", "in", OnMargin<Edit::Variable, 2>, nullptr},
    {"Bottom", "in", OnMargin<Edit::Variable, 3>, nullptr},
    kEnd,
    kClose,
};

constexpr SDefKeyword kFrameTable[] = {
    {"Left", "n", OnFrame<kFrameLeft>, nullptr},
    {"Right", "n", OnFrame<kFrameRight>, nullptr},
    {"Top", "n", OnFrame<kFrameTop>, nullptr},
    {"Bottom", "n", OnFrame<kFrameBottom>, nullptr},
    {"HCenter", "n", OnFrame<kFrameHCenter>, nullptr},
    {"VCenter", "n", OnFrame<kFrameVCenter>, nullptr},
    kEnd,
    kClose,
};

// Row order is free, because the template index picks the slot: Left is listed first yet fills
// slot 6, kPartLeft.
constexpr SDefKeyword kPartsTable[] = {
    {"Left", "nnii", OnPart<kPartLeft>, nullptr},
    {"Right", "nnii", OnPart<kPartRight>, nullptr},
    {"Top", "nnii", OnPart<kPartTop>, nullptr},
    {"Bottom", "nnii", OnPart<kPartBottom>, nullptr},
    {"TopLeft", "nnii", OnPart<kPartTopLeft>, nullptr},
    {"TopRight", "nnii", OnPart<kPartTopRight>, nullptr},
    {"BottomLeft", "nnii", OnPart<kPartBottomLeft>, nullptr},
    {"BottomRight", "nnii", OnPart<kPartBottomRight>, nullptr},
    {"Center", "nnii", OnPart<kPartCenter>, nullptr},
    kEnd,
    kClose,
};

// The closing entry adds the layer to the window, so putting kEnd there would lose the block
// without an error. The inner blocks can use kEnd because their rows write into the layer record.
constexpr SDefKeyword kVariableTable[] = {
    {"AreaMargin", "", OnNothing, kVariableMargin},
    {"MaxSize", "nn", OnLayerSize<&SSkinVariableLayer::maxSize>, nullptr},
    {"MinSize", "nn", OnLayerSize<&SSkinVariableLayer::minSize>, nullptr},
    {"Opacity", "i", OnOpacity<Edit::Variable>, nullptr},
    {"Blend", "i", OnBlend<Edit::Variable>, nullptr},
    {"Image", "n", OnVariableImage, nullptr},
    {"StatusOffset", "", OnStatusOffset<Edit::Variable>, kStatusTable<Edit::Variable>},
    {"Frame", "", OnNothing, kFrameTable},
    {"Parts", "", OnNothing, kPartsTable},
    {"$EndBlock", "", OnVariableEnd, nullptr},
    kClose,
};

// Left and Top only, as the margin of a fixed layer has two entries. Its extent comes from the
// image size.
constexpr SDefKeyword kFixedMargin[] = {
    {"Left", "in", OnMargin<Edit::Fixed, 0>, nullptr},
    {"Top", "in", OnMargin<Edit::Fixed, 1>, nullptr},
    kEnd,
    kClose,
};

constexpr SDefKeyword kFixedTable[] = {
    {"AreaMargin", "", OnNothing, kFixedMargin},
    {"Opacity", "i", OnOpacity<Edit::Fixed>, nullptr},
    {"Blend", "i", OnBlend<Edit::Fixed>, nullptr},
    {"Image", "nnnnn", OnImage<Edit::Fixed>, nullptr},
    {"StatusOffset", "", OnStatusOffset<Edit::Fixed>, kStatusTable<Edit::Fixed>},
    {"$EndBlock", "", OnFixedEnd, nullptr},
    kClose,
};

// Here AreaMargin is one statement with four plain numbers, not a block of origin rules as in the
// layers. CharAline is the spelling the definition has to use.
constexpr SDefKeyword kTextTable[] = {
    {"AreaMargin", "nnnn", OnTextMargin, nullptr},
    {"FontFace", "i", OnFontFace, nullptr},
    {"TextFontSize", "n", OnFontSize<&SSkinTextInfo::textFontSize>, nullptr},
    {"TextFontWeight", "i", OnTextName<&SSkinTextInfo::textFontWeight>, nullptr},
    {"RubyFontSize", "n", OnFontSize<&SSkinTextInfo::rubyFontSize>, nullptr},
    {"RubyFontWeight", "i", OnTextName<&SSkinTextInfo::rubyFontWeight>, nullptr},
    {"LineSpace", "?", OnShort<&SSkinTextInfo::lineSpace>, nullptr},
    {"LineHeight", "?", OnLineHeight, nullptr},
    {"CharSpace", "n", OnShort<&SSkinTextInfo::charSpace>, nullptr},
    {"CharAline", "i", OnTextName<&SSkinTextInfo::charAlign>, nullptr},
    {"$EndBlock", "", OnTextEnd, nullptr},
    kClose,
};

// OnMessageWindow sets the window that all the nested tables write through, so these rows work
// only below it.
constexpr SDefKeyword kMessageWindowTable[] = {
    {"MinSize", "nn", OnWindowSize<&CWindowSkinInfo::SetMinSize>, nullptr},
    {"MaxSize", "nn", OnWindowSize<&CWindowSkinInfo::SetMaxSize>, nullptr},
    {"DefaultSize", "nn", OnDefaultSize, nullptr},
    {"Text", "", OnText, kTextTable},
    {"Variable", "", OnVariable, kVariableTable},
    {"Fixed", "", OnFixed, kFixedTable},
    {"$EndBlock", "", OnMessageWindowEnd, nullptr},
    kClose,
};

// kEnd is enough here, as the values are held in the parse state until the name window closes.
constexpr SDefKeyword kNameSizeTable[] = {
    {"LeftMargin", "n", OnNameSize<&SSkinParseState::nameLeftMargin>, nullptr},
    {"RightMargin", "n", OnNameSize<&SSkinParseState::nameRightMargin>, nullptr},
    {"WidthMin", "n", OnNameSize<&SSkinParseState::nameWidthMin>, nullptr},
    {"WidthMax", "n", OnNameSize<&SSkinParseState::nameWidthMax>, nullptr},
    {"Height", "n", OnNameSize<&SSkinParseState::nameHeight>, nullptr},
    kEnd,
    kClose,
};

// Shares the Text, Variable and Fixed tables with the message window, which works because their
// handlers go through the open window and not a named part.
constexpr SDefKeyword kNameWindowTable[] = {
    {"Position", "inin", OnPosition, nullptr},
    {"Size", "", OnNothing, kNameSizeTable},
    {"Text", "", OnText, kTextTable},
    {"Variable", "", OnVariable, kVariableTable},
    {"Fixed", "", OnFixed, kFixedTable},
    {"$EndBlock", "", OnNameWindowEnd, nullptr},
    kClose,
};

constexpr SDefKeyword kWaitMargin[] = {
    {"Left", "in", OnMargin<Edit::WaitIcon, 0>, nullptr},
    {"Top", "in", OnMargin<Edit::WaitIcon, 1>, nullptr},
    kEnd,
    kClose,
};

// A statement left out keeps the single frame or the interval of 100 that OnWaitIcon put in.
constexpr SDefKeyword kAnimationTable[] = {
    {"Frame", "n", OnAnimationCount<&SSkinWaitIcon::frameCount>, nullptr},
    {"Interval", "n", OnAnimationCount<&SSkinWaitIcon::interval>, nullptr},
    {"NextCell", "nn", OnNextCell, nullptr},
    kEnd,
    kClose,
};

// The star goes with Flags, which takes however many names follow. No window needs to be open,
// since these rows edit the icon record alone.
constexpr SDefKeyword kWaitIconTable[] = {
    {"Option", "*", OnWaitOption, nullptr},
    {"AreaMargin", "", OnNothing, kWaitMargin},
    {"Opacity", "i", OnOpacity<Edit::WaitIcon>, nullptr},
    {"Blend", "i", OnBlend<Edit::WaitIcon>, nullptr},
    {"Image", "nnnnn", OnImage<Edit::WaitIcon>, nullptr},
    {"Animation", "", OnNothing, kAnimationTable},
    {"$EndBlock", "", OnWaitIconEnd, nullptr},
    kClose,
};

// A nested table must be defined before the one that points to it, so they are laid out from the
// inside out and the skin level comes near the end.
constexpr SDefKeyword kSkinTable[] = {
    {"Option", "*", OnSkinOption, nullptr},
    {"ImageSet", "s", OnImageSet, nullptr},
    {"MessageWindow", "", OnMessageWindow, kMessageWindowTable},
    {"NameWindow", "", OnNameWindow, kNameWindowTable},
    {"WaitIcon", "i", OnWaitIcon, kWaitIconTable},
    {"$EndBlock", "", OnSkinEnd, nullptr},
    kClose,
};

constexpr SDefKeyword kRootTable[] = {
    {"Skin", "s", OnSkin, kSkinTable},
    kClose,
};

}  // namespace

const lib::SDefKeyword* SkinRootKeywords() {
    // The table has static storage, so the pointer stays valid for the whole run. Whoever walks it
    // must pass the CSkinDatabase as the user pointer, because State casts to that type without a
    // check.
    return kRootTable;
}

}  // namespace talvenia::engine::AdvWindow

// The party information window's pictures: the composed faces and names,
// the side blocks, the turn display, tabs and buttons.
#include <cmath>
#include <numbers>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/FlowChar.h"
#include "game/data/SkillInfo.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoLayout.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "game/slg/windows/WindowPictures.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "platform/gpu/PixelFormat.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using namespace partyinfo;

namespace {

// Colours passed to the draw calls for a normal panel and for the panel of a member whose HP is
// below 1.
constexpr std::uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;

// Cells of one size lie side by side in a single row, so glyph i starts w * i pixels from the
// left; only the row and the cell size depend on large.
engine::SNumberGlyph DigitGlyph(int i, bool large) {
    const std::int32_t w = large ? kLargeDigitW : kSmallDigitW;
    const std::int32_t h = large ? kLargeDigitH : kSmallDigitH;
    return {0, 0, w * i, large ? kLargeDigitY : kSmallDigitY, w, h, w};
}

struct SDigits {
    engine::SNumberGlyph large[engine::kGlyphCount];
    engine::SNumberGlyph small[engine::kGlyphCount];
    SDigits() {
        for (int i = 0; i < engine::kGlyphCount; ++i) {
            large[i] = DigitGlyph(i, true);
            small[i] = DigitGlyph(i, false);
        }
    }
};
// The tables are built on the first call and live until the program ends, so the reference can be
// kept across draws.
const SDigits& Digits() {
    static const SDigits digits;
    return digits;
}

// The mask removes the bit that the shift carries from one channel into the next. 0x7DD8F1 shifts
// to 0x3EEC78, and the mask turns the middle 0xEC into 0x6C, half of 0xD8.
std::uint32_t Tint(std::uint32_t colour, bool grey) {
    if (!grey)
        return colour;
    // Halve each channel: the panel of a member without HP.
    return (colour >> 1) & 0x7F7F7F;
}

// Clears a rectangle of a system texture to transparent black.
HRESULT ClearRect(engine::CSTexture* target, const gpu::Rect& rect) {
    // The fill needs the bytes per pixel, so a format without an entry is refused before anything
    // is locked.
    const gpu::FormatInfo* info = gpu::FindFormat(target->GetFormat());
    if (info == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    void* bits = nullptr;
    std::int32_t pitch = 0;
    if (const HRESULT hr = target->Lock(0, &rect, 0, &bits, &pitch); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The fill receives only a width and a height, so bits has to point at the rectangle's own
    // corner, which is why the rectangle is passed to the lock.
    gpu::FillRows(bits, pitch, info->bytes, 0, static_cast<std::uint32_t>(rect.right - rect.left),
                  static_cast<std::uint32_t>(rect.bottom - rect.top));
    (void)target->Unlock(0);  // locked above: cannot fail
    return S_OK;
}

}  // namespace

// Picks one of four colour bands and serves skill uses as well as HP. The product is taken in 64
// bits so that 100 * value can't overflow. The percentage is rounded down: 24 of 99 gives 24 and
// falls below 25, while 1 of 2 gives 50 and is already white. A value above the maximum is white
// too.
std::uint32_t PartyHpColour(std::int32_t value, std::int32_t maximum, bool grey) {
    if (value <= 0 || maximum <= 0)
        return grey ? 0x080447 : 0x3D34BC;
    const std::int64_t percent = 100 * static_cast<std::int64_t>(value) / maximum;
    if (percent < 25)
        return grey ? 0x3D4FA1 : 0x4C77FF;
    if (percent < 50)
        return grey ? 0x356982 : 0x7DD8F1;
    return grey ? kGrey : kWhite;
}

// Maps progress to 0-134 pixels. Half the goal gives 32768 in 16.16 and so 67 pixels; progress
// beyond the goal stays at 134. Rounding down means that 1 of 200 gives 0, and the caller then
// draws no bar.
std::int32_t PartyGaugeWidth(std::int32_t progress, std::int32_t goal) {
    if (goal <= 0)
        return 0;
    const std::int64_t p = std::clamp<std::int64_t>(progress, 0, goal);
    const std::int64_t fixed = (p << 16) / goal;  // 16.16
    return static_cast<std::int32_t>((134 * fixed) >> 16);
}

// Faces are numbered from 1 down each column and then across, so face kFacesPerColumn + 1 is the
// top of the second column. The sheet must be tall enough for a full column, otherwise this
// numbering would not hold. On refusal *x and *y are left unwritten.
HRESULT PartyFaceCell(std::int32_t face, std::uint32_t sheetEdge, std::int32_t* x,
                      std::int32_t* y) {
    const std::int64_t columns = sheetEdge / kFaceW;
    const std::int64_t rows = std::min<std::int64_t>(sheetEdge / kFaceH, kFacesPerColumn);
    if (face < 1 || rows < kFacesPerColumn || face > columns * kFacesPerColumn) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *x = (face - 1) / kFacesPerColumn * kFaceW;
    *y = (face - 1) % kFacesPerColumn * kFaceH;
    return S_OK;
}

// Rebuilds one side: first its views, then its face cells and name rows in the system texture, and
// last the upload to the texture that is drawn. Slots 0-2 belong to the left side and 3-5 to the
// right, so the other side's pictures stay untouched. A failure returns before the upload, with
// the views already changed.
HRESULT CTWork_PartyInfoWnd::Compose(bool right) {
    const PartySideView& side = right ? right_ : left_;
    const int base = right ? 3 : 0;
    for (int j = 0; j < 3; ++j) {
        SMemberView& v = views_[base + j];
        v = SMemberView{};
        CCharaInfo* c = side.isSingle != 0 ? (j == 0 ? side.singleChara : nullptr) : side.member[j];
        // A single character fills the side alone: its three skills go to the three views, but
        // only the first view gets the character and name, so one face and one name are composed.
        if (side.isSingle != 0 && side.singleChara != nullptr) {
            v.skill = side.singleChara->GetBeastSkill(j);
            if (j == 0) {
                v.chara = c;
                v.name = static_cast<std::int32_t>(c->GetStoryIndex()) - 1;
            }
        } else if (c != nullptr) {
            v.chara = c;
            // The skill follows the place and not just the character: a member in place j shows
            // its skill j, so moving it to another place needs a new composition.
            v.skill = c->GetBeastSkill(j);
            // Name pictures count from 0 and story indices from 1. Index 0 becomes -1, which the
            // name loop below skips.
            v.name = static_cast<std::int32_t>(c->GetStoryIndex()) - 1;
        }
        if (v.skill != nullptr && v.skill->IsEmpty())
            v.skill = nullptr;
    }
    // Views 6 and 7 hold the extra character of the left and right side. The character is entered
    // only together with a usable skill, and DrawSide tests it to decide whether the extra row
    // appears.
    SMemberView& extra = views_[6 + (right ? 1 : 0)];
    extra = SMemberView{};
    if (side.extraChara != nullptr) {
        const CSkillRef* skill = side.extraChara->GetBeastSkill(2);
        if (skill != nullptr && !skill->IsEmpty())
            extra = {side.extraChara, skill, -1};
    }
    engine::CSTexture& faces = res_->faces;
    for (int j = 0; j < 3; ++j) {
        const int slot = base + j;
        // Faces form a grid of three columns with one row per side, so slot 4 is the middle cell
        // of the second row. DrawHeader repeats this arithmetic to find the face, and both places
        // must change together.
        const std::int32_t fx = (slot % 3) * kFaceW + 1, fy = (slot / 3) * kFaceH + kFaceTop;
        // The cell and the name row are cleared before the check for an empty slot; otherwise a
        // member who left would remain visible there.
        HRESULT hr = ClearRect(&composeSys_, {fx, fy, fx + kFaceW, fy + kFaceH});
        if (Succeeded(hr))
            hr = ClearRect(&composeSys_,
                           {0, kNameRowH * slot, static_cast<std::int32_t>(kComposeEdge),
                            kNameRowH * (slot + 1)});
        if (Failed(hr))
            return hr;
        const SMemberView& v = views_[slot];
        if (v.chara == nullptr)
            continue;
        std::int32_t sx = 0, sy = 0;
        // A face outside the sheet would copy from beyond it: refused as face 0 is.
        if (hr = PartyFaceCell(v.chara->GetExtraC(), faces.GetSize(), &sx, &sy); Failed(hr))
            return hr;
        if (hr = CopyPictureCell(&composeSys_, fx, fy, &faces, {sx, sy, sx + kFaceW, sy + kFaceH});
            Failed(hr))
            return hr;
    }
    for (int j = 0; j < 3; ++j) {
        const SMemberView& v = views_[base + j];
        if (v.name < 0)
            continue;
        // Negative names were skipped above, so the unsigned comparison only has to catch numbers
        // past the end of the container.
        if (static_cast<std::uint32_t>(v.name) >= kNamePictures)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        // The name goes to the left edge of row base + j, the row cleared for the same slot in the
        // face loop.
        lib::CArchiveReader file;
        HRESULT hr = lib::OpenArchiveMember(&file, "gd.arc", "CharaName18.4ag", nullptr);
        engine::SPictureSize size{};
        if (Succeeded(hr))
            hr = engine::Load4agImage(
                &composeSys_, &size, file.GetHandle(), static_cast<std::uint32_t>(v.name), false, 0,
                kNameRowH * (base + j), gpu::Format{}, "CharaName18.4ag", nullptr, 0);
        if (Failed(hr)) {
            Report(SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("Compose - Load4agForSTextureH() の実行に失敗しました。"));
            return hr;
        }
    }
    // Drawing reads composeTex_, so faces and names composed so far become visible only with this
    // upload. Without that texture the system copy is still brought up to date.
    if (composeTex_)
        if (const HRESULT hr = composeTex_->UpdateFromSystemTexture(true); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Draws one cell of a sheet and applies the window's fade to it: opacity 128 at alpha_ 128 gives
// 64. The scale acts on the width alone; callers use it to stretch the gauge and, with -1, to
// mirror a frame.
HRESULT CTWork_PartyInfoWnd::DrawCut(engine::CTexture* tex, std::int32_t x, std::int32_t y,
                                     std::int32_t sx, std::int32_t sy, std::int32_t w,
                                     std::int32_t h, std::uint32_t colour, std::uint16_t opacity,
                                     std::uint32_t blend, float scaleX) {
    const gpu::Rect src{sx, sy, sx + w, sy + h};
    const std::uint16_t o = static_cast<std::uint16_t>(opacity * alpha_ / 255);
    return engine::draw2d::DrawSprite(&engine::g_Graphics, nullptr, x, y, tex, &src, 0, 0, scaleX,
                                      1, 0, colour, o, blend);
}

// Numbers have no opacity of their own, so alpha_ is passed on directly. The batch is drawn before
// returning, which keeps a number above the sprites drawn before it and below those that follow.
HRESULT CTWork_PartyInfoWnd::DrawDigits(std::int32_t x, std::int32_t y, std::int64_t value,
                                        bool large, std::uint32_t colour, std::uint32_t flags) {
    if (const HRESULT hr = batch_.SetTexture(partTex_[1].Get()); Failed(hr))
        return hr;
    (void)batch_.SetBlendMode(0);  // 0 is always known
    const SDigits& d = Digits();
    if (const HRESULT hr = engine::DrawNumber(&batch_, x, y, colour, alpha_,
                                              large ? d.large : d.small, flags, value);
        Failed(hr))
        return hr;
    return batch_.Draw(&engine::g_Graphics, nullptr);
}

namespace {

// Compares pointers only, so a null character would match any empty place. Callers have to pass a
// real one.
bool IsOnSide(const PartySideView& side, const CCharaInfo* c) {
    return side.member[0] == c || side.member[1] == c || side.member[2] == c ||
           side.extraChara == c || side.singleChara == c;
}

// A member of a battle side answers through its flow character: the
// battle's maximum HP and mana. Outside a battle, or for a character the
// battle does not hold, the character itself.
IBaseCharaInfo& Shown(const PartySideView& side, CCharaInfo* c) {
    for (battle::CFlowChar* f : side.flow)
        if (f != nullptr && f->Chara() == c)
            return *f;
    return *c;
}

// The left side is asked first and wins if both hold the character; null means that neither does.
const PartySideView* SideHolding(const PartySideView& left, const PartySideView& right,
                                 const CCharaInfo* c) {
    return IsOnSide(left, c) ? &left : IsOnSide(right, c) ? &right : nullptr;
}

}  // namespace

// Draws the head of a panel with its corner at (a, b). slot must be the one Compose used for this
// character, since it selects the face and the name. After the first failed call the remaining
// steps are skipped and its code is returned.
HRESULT CTWork_PartyInfoWnd::DrawHeader(CCharaInfo* c, int slot, std::int32_t a, std::int32_t b,
                                        bool single) {
    // Greying and the current HP come from the character itself; the maximum HP and the mana come
    // from shown, which may be its flow character.
    const bool grey = c->GetHp() < 1;
    const std::uint32_t white = grey ? kGrey : kWhite;
    const PartySideView* holder = SideHolding(left_, right_, c);
    IBaseCharaInfo& shown = holder != nullptr ? Shown(*holder, c) : *c;
    // Classes 1-5 become colour indices 0-4 for the frame and gauge cuts; another class has no cut
    // and is refused.
    const std::int32_t colour = c->GetBeastClass() - 1;
    if (colour < 0 || colour > 4)
        return lib::ReportErrorHr(SRCLOC, HR_INVALID_DATA);
    engine::CTexture* sheet = partTex_[1].Get();
    // The face is drawn before the frame so that the frame's edge lies over it.
    HRESULT hr = DrawCut(composeTex_.Get(), a + 3, b + 4, (slot % 3) * kFaceW + 1,
                         (slot / 3) * kFaceH + kFaceTop, kFaceW, kFaceH, white, 255);
    const SCut frame = ColourFrame(colour);
    if (Succeeded(hr))
        hr = DrawCut(sheet, a, b, frame.x, frame.y, frame.w, frame.h, white, 255);
    if (Succeeded(hr) && c->TestFlagsB(kPartyFixedMember) != 0)
        hr = DrawCut(sheet, a + 3, b + 3, kFixedMark.x, kFixedMark.y, kFixedMark.w, kFixedMark.h,
                     white, 255);
    // A goal of 0 means that there is nothing to train, and the whole gauge is left out.
    if (Succeeded(hr) && c->GetTrainingGoal() != 0) {
        const SCut g = GaugeFrame(colour);
        hr = DrawCut(sheet, a + 85, b + 18, g.x, g.y, g.w, g.h, white, 255);
        const std::int32_t width = PartyGaugeWidth(c->GetTrainingProgress(), c->GetTrainingGoal());
        // The bar is a single pixel column stretched to the computed width, so half the goal
        // scales it by 67. Width 0 is skipped because there is nothing to stretch.
        if (Succeeded(hr) && width > 0)
            hr = DrawCut(sheet, a + 85, b + 19, kGaugeBar.x, kGaugeBar.y, 1, kGaugeBar.h, white,
                         255, 0, static_cast<float>(width));
    }
    if (Succeeded(hr))
        hr = DrawCut(sheet, a + 177, b + 26, kSeparator.x, kSeparator.y, kSeparator.w, kSeparator.h,
                     white, 255);
    // The cut leaves out one pixel at the left and at the top and bottom of the name row, so the
    // neighbouring rows are not touched.
    if (Succeeded(hr))
        hr = DrawCut(composeTex_.Get(), a + 88, b + 2, 1, kNameRowH * slot + 1, 254, kNameRowH - 2,
                     white, 255);
    if (Succeeded(hr))
        hr = DrawDigits(a + 268, b + 2, c->GetLevel(), true, white, engine::kNumberAlignRight);
    // The current HP ends at a + 175, just before the separator at a + 177, and the maximum starts
    // after it at a + 186. That is why only the first of the two is right aligned.
    if (Succeeded(hr))
        hr = DrawDigits(a + 175, b + 23, c->GetHp(), true,
                        PartyHpColour(c->GetHp(), shown.GetMaxHp(), grey),
                        engine::kNumberAlignRight);
    if (Succeeded(hr))
        hr = DrawDigits(a + 186, b + 23, shown.GetMaxHp(), false, white, 0);
    if (Failed(hr))
        return hr;
    if (mode_ == kPartyModeBattleSides) {
        if (single) {
            static constexpr std::int32_t kManaX[3] = {176, 220, 263};
            // A single character's panel shows the mana of the side's three members in three
            // columns. An absent member is drawn as 0, so the columns keep their meaning.
            const PartySideView& side = left_.singleChara == c ? left_ : right_;
            for (int p = 0; p < 3 && Succeeded(hr); ++p) {
                CCharaInfo* m = side.member[p];
                hr = DrawDigits(a + kManaX[p], b + 38,
                                m != nullptr ? Shown(side, m).GetManaForBattle() : 0, false, white,
                                engine::kNumberAlignRight);
            }
            return hr;
        }
        hr = DrawCut(sheet, a + 198, b + 39, kManaLabel.x, kManaLabel.y, kManaLabel.w, kManaLabel.h,
                     white, 255);
        return Succeeded(hr) ? DrawDigits(a + 263, b + 38, shown.GetManaForBattle(), false, white,
                                          engine::kNumberAlignRight)
                             : hr;
    }
    // Outside the battle sides mode the same place shows the character's IP instead of mana.
    hr =
        DrawCut(sheet, a + 198, b + 39, kIpLabel.x, kIpLabel.y, kIpLabel.w, kIpLabel.h, white, 255);
    return Succeeded(hr)
               ? DrawDigits(a + 263, b + 38, c->GetIp(), false, white, engine::kNumberAlignRight)
               : hr;
}

HRESULT CTWork_PartyInfoWnd::DrawSkillRow(CCharaInfo* owner, const CSkillRef* ref, std::int32_t a,
                                          std::int32_t b, bool extra) {
    // A missing skill is no error: the row stays empty and the caller goes on with the next one.
    if (ref == nullptr || ref->GetSkill() == nullptr)
        return S_OK;
    const CSkillInfo& skill = *ref->GetSkill();
    const std::int32_t c = skill.GetAttribute() - 1;
    if (c < 0 || c > 4)
        return lib::ReportErrorHr(SRCLOC, HR_INVALID_DATA);
    // Without an owner the row is drawn in normal colours.
    const bool grey = owner != nullptr && owner->GetHp() < 1;
    const std::uint32_t white = grey ? kGrey : kWhite;
    engine::CTexture* sheet = partTex_[1].Get();
    // An ordinary row shows the attribute through its plate. The extra plate is the same for each
    // attribute, so a coloured dot is added to it.
    const SCut plate = extra ? kExtraPlate : RowPlate(c);
    HRESULT hr = DrawCut(sheet, a, b, plate.x, plate.y, plate.w, plate.h, white, 255);
    if (Succeeded(hr) && extra) {
        const SCut dot = ColourDot(c);
        hr = DrawCut(sheet, a + 22, b + 8, dot.x, dot.y, dot.w, dot.h, white, 255);
    }
    const std::int32_t y = b + (extra ? 22 : 23);
    // hr is captured by reference, so once a number fails the later calls do nothing and the first
    // error is returned.
    const auto number = [&](std::int32_t x, std::int64_t v, std::uint32_t colour,
                            std::uint32_t flags) {
        if (Succeeded(hr))
            hr = DrawDigits(x, y, v, false, colour, engine::kNumberAlignRight | flags);
    };
    // Flag bits 0x1 and 0x2 of the skill add the suffix glyph to the material and force figures
    // respectively.
    number(a + 89, skill.GetMaterial(), white,
           skill.TestFlag(0x1) != 0 ? engine::kNumberSuffix : 0);
    number(a + 150, skill.GetForce(), white, skill.TestFlag(0x2) != 0 ? engine::kNumberSuffix : 0);
    number(a + 209, skill.GetCost(), white, 0);
    // The band is chosen with grey off and then halved by Tint, so greying isn't applied twice. 3
    // of 20 uses is 15 percent, which gives 0x4C77FF, or 0x263B7F when greyed. The extra row stays
    // white however few uses remain.
    number(a + 261, ref->GetUses(),
           extra ? white : Tint(PartyHpColour(ref->GetUses(), skill.GetMaxUses(), false), grey), 0);
    number(a + 289, skill.GetMaxUses(), white, 0);
    return hr;
}

HRESULT CTWork_PartyInfoWnd::DrawTurn(const PartySideView& side, std::int32_t x, std::int32_t y) {
    engine::CTexture* sheet = partTex_[1].Get();
    // From 100 on a picture replaces the digits. It has no alignment flag, so its width is
    // subtracted to make it end at endX as a number would.
    const auto figure = [&](std::int32_t endX, std::int32_t rowY, std::int32_t value) {
        if (value >= 100)
            return DrawCut(sheet, endX - kUnlimited.w, rowY, kUnlimited.x, kUnlimited.y,
                           kUnlimited.w, kUnlimited.h, kWhite, 255);
        return DrawDigits(endX, rowY, value, false, kWhite, engine::kNumberAlignRight);
    };
    // With a turn set, the plate carries two figures: the turn, capped so that 120 shows as 99,
    // and the side's number to its right. Otherwise only the side's number is drawn, nearer the
    // middle of the plate.
    if (mode_ >= kPartyModeBattleChoice && turn_ != 0) {
        HRESULT hr = DrawCut(sheet, x + 284, y + 425, kTurnPlate.x, kTurnPlate.y, kTurnPlate.w,
                             kTurnPlate.h, kWhite, 255);
        if (Succeeded(hr))
            hr = DrawDigits(x + 328, y + 429, std::min(turn_, 99), false, kWhite,
                            engine::kNumberAlignRight);
        return Succeeded(hr) ? figure(x + 358, y + 429, side.number) : hr;
    }
    // The plate sits near the bottom of the frame, so its row follows the two frame heights that
    // DrawSide uses.
    const std::int32_t row = y + (mode_ <= kPartyModeEnemyUnit ? 365 : 427);
    HRESULT hr = DrawCut(sheet, x + 284, row, kTurnPlate.x, kTurnPlate.y, kTurnPlate.w,
                         kTurnPlate.h, kWhite, 255);
    return Succeeded(hr) ? figure(x + 343, row + 2, side.number) : hr;
}

HRESULT CTWork_PartyInfoWnd::DrawItemHighlight(std::uint16_t id, bool status) {
    const SItem& entry = items_[id];
    if (entry.item == nullptr || entry.state == 0)
        return S_OK;
    const SCut cut = status ? kStatusHighlight : kRowHighlight;
    const std::int32_t x = entry.item->GetAbsoluteX(), y = entry.item->GetAbsoluteY();
    // State 3 lays a half opaque black cut over the item, and it doesn't pulse.
    if (entry.state == 3)
        return DrawCut(partTex_[1].Get(), x, y, cut.x, cut.y, cut.w, cut.h, 0, 128, 3);
    // The phase runs from 0 to pi over 800 timer units, so the opacity falls from 40 to 0 at 400
    // and rises back without a jump. State 2 adds 20 and so moves between 20 and 60.
    const double phase = std::numbers::pi * static_cast<double>(timer_ % 800) / 800.0;
    std::int32_t opacity = static_cast<std::int32_t>((1.0 - std::sin(phase)) * 40.0);
    if (entry.state == 2)
        opacity += 20;
    return DrawCut(partTex_[1].Get(), x, y, cut.x, cut.y, cut.w, cut.h,
                   entry.state == 2 ? 0xFFB4B4 : kWhite, static_cast<std::uint16_t>(opacity), 1);
}

// Draws one side from back to front: frames, header, panels with their skill rows, and highlights.
// It relies on the views and composed pictures that Compose prepared for the same side.
HRESULT CTWork_PartyInfoWnd::DrawSide(const PartySideView& side, bool right, std::int32_t x,
                                      std::int32_t y) {
    engine::CTexture* sheet0 = partTex_[0].Get();
    // Testing the left side is enough here, because the right side is drawn only in modes that
    // take the height 463.
    const std::int32_t height = mode_ >= kPartyModeBattleChoice ? 463
                                : left_.showNumber != 0         ? 396
                                                                : 370;
    // A scale of -1 draws leftwards from the anchor, so the mirrored frame starts at x + 375 to
    // cover the same area.
    HRESULT hr = right ? DrawCut(sheet0, x + 375, y, kSideFrameA.x, kSideFrameA.y, kSideFrameA.w,
                                 height, kWhite, 255, 3, -1.0f)
                       : DrawCut(sheet0, x, y, kSideFrameA.x, kSideFrameA.y, kSideFrameA.w, height,
                                 kWhite, 255, 3);
    if (Succeeded(hr))
        hr =
            DrawCut(sheet0, x, y, kSideFrameB.x, kSideFrameB.y, kSideFrameB.w, height, kWhite, 255);
    if (Succeeded(hr)) {
        // Exactly one side counts as first, so the flag is read the other way round for the right
        // side and the two headers always differ.
        const bool a = right ? leftIsFirst_ == 0 : leftIsFirst_ != 0;
        const SCut header = mode_ <= kPartyModeEnemyUnit ? kHeaderSingle : a ? kHeaderA : kHeaderB;
        hr = DrawCut(sheet0, x + (mode_ <= kPartyModeEnemyUnit ? 144 : 153), y + 2, header.x,
                     header.y, header.w, header.h, kWhite, 255);
    }
    const int base = right ? 3 : 0;
    engine::CTexture* sheet = partTex_[1].Get();
    if (side.isSingle != 0) {
        CCharaInfo* c = side.singleChara;
        const std::int32_t a = x + 5, b = y + 104;
        const bool grey = c != nullptr && c->GetHp() < 1;
        if (Succeeded(hr))
            hr = DrawCut(sheet, a, b, kSingleFrame.x, kSingleFrame.y, kSingleFrame.w,
                         kSingleFrame.h, grey ? kGrey : kWhite, 255);
        if (Succeeded(hr) && c != nullptr)
            hr = DrawHeader(c, base, a + 82, b + 5, true);
        // The three skills of a single character lie 45 pixels apart below one header, at b + 62,
        // b + 107 and b + 152.
        for (int d = 0; d < 3 && Succeeded(hr) && c != nullptr; ++d)
            hr = DrawSkillRow(c, views_[base + d].skill, a + 4, b + 62 + 45 * d, false);
        if (Succeeded(hr) && views_[6 + (right ? 1 : 0)].chara != nullptr)
            hr = DrawSkillRow(side.extraChara, views_[6 + (right ? 1 : 0)].skill, x + 7, y + 314,
                              true);
    } else {
        // Panels repeat every 110 pixels, at y + 33, y + 143 and y + 253. An empty place still
        // gets its frame, but no header or skill.
        for (int j = 0; j < 3 && Succeeded(hr); ++j) {
            CCharaInfo* c = side.member[j];
            const std::int32_t a = x + 5, b = y + 33 + 110 * j;
            const SCut frame = MemberFrame(j);
            hr = DrawCut(sheet, a, b, frame.x, frame.y, frame.w, frame.h,
                         c != nullptr && c->GetHp() < 1 ? kGrey : kWhite, 255);
            if (Succeeded(hr) && c != nullptr)
                hr = DrawHeader(c, base + j, a + 82, b + 5, false);
            if (Succeeded(hr) && c != nullptr)
                hr = DrawSkillRow(c, views_[base + j].skill, a + 4, b + 62, false);
        }
        if (Succeeded(hr) && views_[6 + (right ? 1 : 0)].chara != nullptr)
            hr = DrawSkillRow(side.extraChara, views_[6 + (right ? 1 : 0)].skill, x + 7, y + 373,
                              true);
    }
    const std::uint16_t first = right ? kItemRight : kItemLeft;
    // In the three member layout the items alternate between status and skill, with the extra row
    // as number 6: 0, 2 and 4 take the status cut, the others the row cut. A single character has
    // one status item, three skills and the extra row.
    const int count = side.isSingle != 0 ? 5 : 7;
    for (int k = 0; k < count && Succeeded(hr); ++k) {
        const bool status = side.isSingle != 0 ? k == 0 : k % 2 == 0 && k < 6;
        hr = DrawItemHighlight(static_cast<std::uint16_t>(first + k), status);
    }
    return hr;
}

// The four looks lie side by side in the sheet, so (sx, sy) must be the cut of look 0; state 2
// starts 2 * w further right. A button without an item is skipped without an error.
HRESULT CTWork_PartyInfoWnd::DrawButton(std::uint16_t id, std::int32_t sx, std::int32_t sy,
                                        std::int32_t w, std::int32_t h, engine::CTexture* tex) {
    const SItem& entry = items_[id];
    if (entry.item == nullptr)
        return S_OK;
    // An item disabled by the interface takes look 3 even if the stored state says otherwise.
    const bool disabled = entry.state == 3 || entry.item->IsDisabled();
    const std::int32_t look = disabled ? 3 : entry.state;
    const std::int32_t x = entry.item->GetAbsoluteX(), y = entry.item->GetAbsoluteY();
    HRESULT hr = DrawCut(tex, x, y, sx + w * look, sy, w, h, kWhite, 255);
    if (Succeeded(hr) && look == 2)
        hr = DrawCut(tex, x, y, sx + w * look, sy, w, h, kGrey, 255, 1);
    return hr;
}

// Draws the whole window for one frame. Once the scene has begun, errors are carried in hr instead
// of being returned at once, because the scene must be ended on every path.
HRESULT CTWork_PartyInfoWnd::Draw() {
    if (texturesReleased_ != 0 || state_ < kPartyShow || !partTex_[0])
        return S_OK;
    engine::g_Graphics.ApplyDefaultStateBlock();
    engine::g_Graphics.ResetViewport();
    if (Failed(engine::g_Graphics.BeginScene()))
        return S_OK;  // a lost device draws nothing this frame
    HRESULT hr = S_OK;
    // The backdrop is dimmed with a quarter of the window's alpha, at most 63 for 255, so it fades
    // in and out with the window.
    if (mode_ >= kPartyModeBattleChoice) {
        const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
        hr = engine::draw2d::FillRectangle(&engine::g_Graphics, &screen, 0, 0, 1, 1, 0, 0,
                                           static_cast<std::uint16_t>(alpha_ / 4), 0);
    }
    if (Succeeded(hr)) {
        hr = DrawSide(left_, false, placeX_, placeY_);
        // Marks the member chosen first for a swap. The factor 2 steps over the skill items to the
        // status item of place 0-2, matching the order in DrawSide.
        if (Succeeded(hr) && swapFrom_ >= 0 && swapFrom_ <= 2)
            if (engine::GsUIF::CItem* item =
                    Item(static_cast<std::uint16_t>(kItemLeft + 2 * swapFrom_)))
                hr = DrawCut(partTex_[1].Get(), item->GetAbsoluteX(), item->GetAbsoluteY(),
                             kStatusHighlight.x, kStatusHighlight.y, kStatusHighlight.w,
                             kStatusHighlight.h, 0x962828, 255, 1);
        if (Succeeded(hr) && left_.showNumber != 0)
            hr = DrawTurn(left_, placeX_, placeY_);
    }
    if (Succeeded(hr) && mode_ >= kPartyModeBattleChoice) {
        hr = DrawSide(right_, true, kRightX, kTop);
        if (Succeeded(hr) && right_.showNumber != 0)
            hr = DrawTurn(right_, kRightX, kTop);
    }
    if (Succeeded(hr) && mode_ == kPartyModeBattleChoice)
        for (std::size_t i = 0; i < candidates_.size() && Succeeded(hr); ++i) {
            const std::uint16_t id = static_cast<std::uint16_t>(kItemFirstTab + i);
            const std::int32_t unit = candidates_[i]->unitID;
            // A unit without a tab picture is skipped and the other tabs are still drawn. The flag
            // limits the report to once, since this code runs for each frame drawn.
            if (unit < 1 || unit > 6) {
                if (!badTabReported_)
                    Report(SRCLOC, ReportLevel::Error, "error");
                badTabReported_ = true;
                continue;
            }
            // The current candidate's tab takes look 2 whatever its item state is.
            const SCut tab = Tab(unit, static_cast<int>(i) == current_ ? 2 : ItemState(id));
            if (engine::GsUIF::CItem* item = Item(id))
                hr = DrawCut(partTex_[1].Get(), item->GetAbsoluteX(), item->GetAbsoluteY(), tab.x,
                             tab.y, tab.w, tab.h, kWhite, 255);
        }
    // The option and victory buttons have two sets of looks, chosen by whether the setting is on;
    // DrawButton then picks the look within the set.
    if (Succeeded(hr) && Item(kItemOption) != nullptr) {
        const SCut cut = OptionButton(left_.unitOption != 0 ? 1 : 0, 0);
        hr = DrawButton(kItemOption, cut.x, cut.y, cut.w, cut.h, partTex_[1].Get());
    }
    if (Succeeded(hr))
        hr = DrawButton(kItemOk, OkButton(0).x, OkButton(0).y, OkButton(0).w, OkButton(0).h,
                        partTex_[1].Get());
    if (Succeeded(hr) && noCancel_ == 0)
        hr = DrawButton(kItemCancel, CancelButton(0).x, CancelButton(0).y, CancelButton(0).w,
                        CancelButton(0).h, partTex_[1].Get());
    if (Succeeded(hr) && fvtTex_) {
        const SCut cut = VictoryButton(battle::IsForceVictory() ? 1 : 0, 0);
        hr = DrawButton(kItemVictory, cut.x, cut.y, cut.w, cut.h, fvtTex_.Get());
    }
    // The scene is ended even after a failed draw. Its own error is returned only if drawing
    // succeeded, so the earlier cause isn't hidden.
    if (const HRESULT ended = engine::g_Graphics.EndScene(); Failed(ended) && Succeeded(hr))
        return ended;
    return hr;
}

}  // namespace talvenia::game::slg

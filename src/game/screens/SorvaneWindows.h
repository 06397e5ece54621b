#pragma once
// The three windows of the sorvane screen: the god beast's profile pictures
// paged with a wipe, the list of the sorvanes the beast holds (twelve to a
// page, with a cursor) and the skill the beast learns from the chosen
// sorvane. Each is a background and a title plate from the window-parts
// sheet with its parts placed from the window's top-left corner; the screen
// moves and fades a window as one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "game/data/CharaInfo.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"
#include "game/screens/WipedPages.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::game {

enum SorvArtMember : std::int32_t { kSorvMemberParts = 13, kSorvMemberBadges = 10 };

// The icon member of an ability: 23 + ability - 1 (ability 0 as 1); -1 for
// an ability below 0 or one past the member numbers.
std::int32_t SorvIconMember(std::int32_t ability);

class CSorvWindow {
public:
    CSorvWindow() = default;
    virtual ~CSorvWindow() { list_.Release(); }
    CSorvWindow(const CSorvWindow&) = delete;
    CSorvWindow& operator=(const CSorvWindow&) = delete;

    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    void SetAlpha(std::uint8_t alpha) {
        colour_ = (colour_ & 0xFFFFFFu) | std::uint32_t{alpha} << 24;
    }
    std::uint8_t GetAlpha() const { return static_cast<std::uint8_t>(colour_ >> 24); }
    // The background's source size.
    std::int32_t GetWidth() const {
        return back_.GetSourceRect().right - back_.GetSourceRect().left;
    }
    std::int32_t GetHeight() const {
        return back_.GetSourceRect().bottom - back_.GetSourceRect().top;
    }
    bool IsLoaded() { return list_.Poll() != 0; }

protected:
    void SetupFrame(engine::CVTexture* parts, const engine::SKelRect& back,
                    const engine::SKelRect& title, std::int32_t titleX, std::int32_t titleY);
    // The background and the title plate at the window's place and colour.
    HRESULT DrawFrame(gpu::Device* device);
    // A part at the window's top-left plus its offset, in the window's colour.
    HRESULT DrawPart(gpu::Device* device, engine::CKelTLSquareRender& part, std::int32_t ox,
                     std::int32_t oy);
    HRESULT DrawNumber(gpu::Device* device, engine::CKelNumberRender& number, std::int32_t ox,
                       std::int32_t oy);

    engine::CKelTLSquareRender title_, back_;
    engine::CVTexture* parts_ = nullptr;
    engine::CVoskMulTextureLoader list_;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t titleX_ = 0, titleY_ = 0;
    std::uint32_t colour_ = 0xFFFFFFFF;
};

// Back and forward page arrows with a page number, a separator and the
// page count, as the profile and list windows show them.
struct SSorvPager {
    enum Arrow : std::int32_t { kBack = 0, kForward = 1 };
    // Offsets from the window's top-left: back arrow, page number,
    // separator, page count, forward arrow.
    struct SLayout {
        std::int32_t backX, backY, pageX, pageY, sepX, sepY, countX, countY, forwardX, forwardY;
    };
    void Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits);
    // Arrows and numbers placed at the window's (x, y), in its colour.
    void Place(const SLayout& at, std::int32_t x, std::int32_t y, std::uint32_t colour);
    HRESULT Draw(gpu::Device* device);
    bool IsArrowHit(std::int32_t i) const { return arrows[i].IsMouseOver(); }
    void SetArrowHover(std::int32_t i);
    void SetArrowPressed(std::int32_t i);
    void ResetArrows();
    engine::CKelButtonRender<long> arrows[2];
    engine::CKelNumberRender page, count;
    engine::CKelNumberDigitRender separator;
};

class CSorvProfWindow : public CSorvWindow {
public:
    ~CSorvProfWindow() override { Release(); }
    void Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits);
    // Queues the pages of the character's beast (its own, else the generic
    // one); the old pictures stay until ShowFirstPage.
    void SetChara(CCharaInfo* chara);
    void ShowFirstPage();
    // The new page; nothing moves at either end.
    std::int32_t TurnPage(std::int32_t direction);
    int StepWipe(std::uint32_t milliseconds);
    void SetArrowHover(std::int32_t i) { pager_.SetArrowHover(i); }
    void SetArrowPressed(std::int32_t i) { pager_.SetArrowPressed(i); }
    void ResetArrows() { pager_.ResetArrows(); }
    bool IsArrowHit(std::int32_t i);
    std::int32_t GetArrowState(std::int32_t i) const {
        return static_cast<std::int32_t>(pager_.arrows[i].GetState());
    }
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetPageCount() const { return pageCount_; }
    bool HasPicture(std::int32_t quad) const { return pictures_.HasPicture(quad); }
    bool IsPictureShown(std::int32_t quad) const { return pictures_.Quad(quad).IsVisible(); }
    // The member page n was queued under (own or generic).
    const std::string& PageName(std::int32_t n) const { return queued_[n - 1]; }
    HRESULT Draw(engine::CGraphics* graphics);
    void Release();

private:
    engine::SKelTextureRequest* FindPage(std::int32_t n);

    CWipedPages pictures_;
    std::int32_t page_ = 1, pageCount_ = 1;
    CCharaInfo* chara_ = nullptr;
    std::vector<std::string> own_, generic_, queued_;
    // The members the list holds for the pictures on screen.
    std::vector<std::string> shown_;
    SSorvPager pager_;
};

class CSorvListWindow : public CSorvWindow {
public:
    static constexpr std::int32_t kLines = 12;
    ~CSorvListWindow() override { Release(); }
    void Setup(engine::CVTexture* parts, engine::CKelNumTexResouce* digits);
    void SetChara(CCharaInfo* chara);
    void TurnPage(std::int32_t direction);
    void SetCursor(std::int32_t line) { cursor_ = line; }
    std::int32_t GetCursor() const { return cursor_; }
    // The sorvane of a line, 0 for none.
    std::int32_t GetEntry(std::int32_t line) const {
        return line >= 0 && line < kLines ? entries_[line] : 0;
    }
    std::int32_t CountEntries() const;
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetPageCount() const { return pageCount_; }
    bool IsEntryHit(std::int32_t line) const;
    bool IsArrowHit(std::int32_t i);
    void SetArrowHover(std::int32_t i) { pager_.SetArrowHover(i); }
    void SetArrowPressed(std::int32_t i) { pager_.SetArrowPressed(i); }
    void ResetArrows() { pager_.ResetArrows(); }
    std::int32_t GetArrowState(std::int32_t i) const {
        return static_cast<std::int32_t>(pager_.arrows[i].GetState());
    }
    bool HasText(std::int32_t line) const { return texted_[line]; }
    HRESULT Draw(engine::CGraphics* graphics);
    void Release();

private:
    void FillPage();

    CCharaInfo* chara_ = nullptr;
    std::unique_ptr<engine::IKelLineText> texts_[kLines];
    bool texted_[kLines] = {};
    engine::CKelTLSquareRender cursorQuad_;
    std::int32_t slots_[kLearnedSorvanes] = {};
    std::int32_t entries_[kLines] = {};
    std::int32_t page_ = 1, pageCount_ = 1;
    std::int32_t cursor_ = -1;
    SSorvPager pager_;
};

class CSorvSkillWindow : public CSorvWindow {
public:
    ~CSorvSkillWindow() override { Release(); }
    void Setup(engine::CVTexture* parts, engine::CVTexture* badges,
               engine::CKelNumTexResouce* digits);
    void Show(CCharaInfo* chara, const CSkillInfo* skill);
    void Clear() { skill_ = nullptr; }
    const CSkillInfo* GetSkill() const { return skill_; }
    // -1 where a badge has no row (not drawn).
    std::int32_t GetTimingRow() const { return timingRow_; }
    std::int32_t GetTargetRow() const { return targetRow_; }
    std::int32_t GetDurationRow() const { return durationRow_; }
    std::int32_t GetDurationNumber() const { return duration_.GetNumber(); }
    bool HasIcon() const { return icon_.video != nullptr; }
    HRESULT Draw(engine::CGraphics* graphics);
    void Release();

private:
    const CSkillInfo* skill_ = nullptr;
    engine::CVTexture* badges_ = nullptr;
    std::unique_ptr<engine::IKelLineText> name_;
    engine::CKelTLSquareRender timing_, target_, durationKind_;
    engine::CKelNumberRender material_, force_;
    engine::CKelTLSquareRender iconQuad_;
    engine::SKelTextureEntry icon_;
    engine::CKelNumberRender duration_;
    std::int32_t timingRow_ = -1, targetRow_ = -1, durationRow_ = 0;
    bool reported_ = false;
};

}  // namespace talvenia::game

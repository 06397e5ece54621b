#pragma once
// The drawn parts of the skill screens: the skill window (one cell of a god
// beast's grid as a framed line), the skill card (the large card with the
// skill's numbers, icons and description pages turned with two buttons) and
// the learning bar (a plate with the learn and back buttons). Images are
// members of the screens' "SG000.vosk"; the description pages come from
// "SG001.vosk".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "game/data/CharaInfo.h"
#include "game/data/SkillInfo.h"
#include "game/screens/WipedPages.h"

namespace talvenia::engine {
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::game {

inline constexpr const char* kSkillPageArchive = "SG001.vosk";
inline constexpr std::int32_t kSkillMaxPages = 999;
enum SkillArtMember : std::int32_t {
    kSkillMemberFrames = 8,
    kSkillMemberCard = 9,
    kSkillMemberLabels = 10,
    kSkillMemberLearnBar = 19,
    kSkillMemberAbility = 23,
};

// The feature icons of a skill by its grid row, in list order, at most four
// (a fifth finds no quad); the cells are on the card art.
std::int32_t SkillFeatureIcons(const CSkillInfo& skill, engine::SKelRect cells[4]);
// The frames by attribute 1-5 (false for another: no frame).
bool SkillFrameCell(std::int32_t attribute, bool active, engine::SKelRect* cell);
// A description page count as the screens take it: 0-999, negative as 0.
std::int32_t SkillPageCount(const CSkillInfo& skill);
// The ability image's member; -1 for none (abilities below 2).
std::int32_t SkillAbilityMember(std::int32_t ability);

class CKelSkillWindow {
public:
    enum State : std::int32_t { kNormal = 0, kFocused = 1, kPressed = 2, kDisabled = 3 };
    static constexpr std::int32_t kNumbers = 5;

    CKelSkillWindow() { Release(); }
    virtual ~CKelSkillWindow() = default;

    void Init(engine::CKelNumTexResouce* glyphs, engine::CVTexture* frames,
              engine::CVTexture* labels, engine::CVTexture* card);
    void SetCell(CCharaInfo* chara, const CSkillRef* cell, bool active);
    void SetActive(bool active);
    HRESULT Render(engine::CGraphics* graphics);
    bool IsMouseOver() const;
    void Release();

    const CSkillRef* GetCell() const { return cell_; }
    bool HasSkill() const { return cell_ && cell_->GetSkill(); }
    std::int32_t GetState() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }
    bool IsActive() const { return active_; }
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
    void SetScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void SetColour(std::uint32_t argb) { colour_ = argb; }
    // The frame's source size (0 without a frame).
    std::int32_t GetFrameWidth() const;
    std::int32_t GetFrameHeight() const;
    bool HasFrame() const { return hasFrame_; }
    std::int32_t ShownFeatures() const { return features_; }
    const engine::CKelNumberRender& Number(std::int32_t i) const { return numbers_[i]; }

private:
    // The frame's top-left as drawn.
    std::int32_t FrameX() const { return active_ ? x_ - 36 : x_; }
    std::int32_t FrameY() const { return active_ ? y_ - 4 : y_; }
    HRESULT RenderOverlay(gpu::Device* device);

    engine::CKelTLSquareRender frame_;
    engine::CKelNumberRender numbers_[kNumbers];
    const CSkillRef* cell_ = nullptr;
    std::int32_t state_ = kNormal;
    std::int32_t x_ = 0, y_ = 0;
    float angle_ = 0, scaleX_ = 1.0f, scaleY_ = 1.0f;
    std::uint32_t colour_ = 0xFFFFFFFF;
    bool active_ = false;
    bool hasFrame_ = false;
    std::unique_ptr<engine::IKelLineText> name_;
    CCharaInfo* chara_ = nullptr;
    engine::CKelTLSquareRender target_;
    engine::CKelTLSquareRender icons_[4];
    std::int32_t features_ = 0;
    engine::CVTexture* frames_ = nullptr;
};

class CSkillInfoPanel {
public:
    static constexpr std::int32_t kNumbers = 7;
    enum Button : std::int32_t { kPrevious = 0, kNext = 1 };

    CSkillInfoPanel() = default;
    virtual ~CSkillInfoPanel() { ReleasePages(); }

    void Init(engine::CVTexture* card, engine::CVTexture* labels, engine::CKelNumTexResouce* size24,
              engine::CKelNumTexResouce* size20, engine::CKelNumTexResouce* size16);
    // Fills the card and queues its pages; a null cell (or one without a
    // skill) is only stored.
    void SetCell(CCharaInfo* chara, const CSkillRef* cell);
    bool IsLoaded();
    void ShowPages();
    void TurnPage(std::int32_t direction);
    // Nonzero while the wipe runs.
    int StepPageWipe(std::uint32_t milliseconds);
    HRESULT Render(engine::CGraphics* graphics);
    void ReleasePages();
    // -1 for none; *decided when the left click may act on it.
    std::int32_t HitPageButtons(bool* decided);
    void HoverButton(std::int32_t b);
    void PressButton(std::int32_t b);
    void ClearButtons();
    std::int32_t GetButtonState(std::int32_t b) const { return buttons_[b].GetState(); }

    const CSkillRef* GetCell() const { return cell_; }
    const CSkillInfo* GetSkill() const { return cell_ ? cell_->GetSkill() : nullptr; }
    std::int32_t GetPage() const { return page_; }
    std::int32_t GetPageCount() const { return pageCount_; }
    bool IsPageShown(std::int32_t quad) const { return pages_.Quad(quad).IsVisible(); }
    engine::SKelRect GetPageRect(std::int32_t quad) const {
        return pages_.Quad(quad).GetSourceRect();
    }
    bool HasPageTexture(std::int32_t quad) const { return pages_.HasPicture(quad); }
    bool ShowsAbility() const { return ability_.IsVisible(); }
    bool ShowsDashes() const { return dashesShown_; }
    bool ShowsLimit() const { return limit_.IsVisible(); }
    bool ShowsDurationNumber() const { return durationKind_ == 1; }
    std::int32_t GetDurationKind() const { return durationKind_; }
    std::int32_t GetDurationNumber() const { return duration_.GetNumber(); }
    bool ShowsTiming() const { return timing_.IsVisible(); }
    std::int32_t ShownFeatures() const { return features_; }
    // The member name page p was queued under.
    const std::string& PageName(std::int32_t p) const { return names_[p - 1]; }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    void SetPivot(std::int32_t dx, std::int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    void SetAngle(float degrees) { angle_ = degrees; }
    float GetAngle() const { return angle_; }
    void SetScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    float GetScale() const { return scaleX_; }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }
    void SetColour(std::uint32_t argb) { colour_ = argb; }

private:
    // Page p's picture in the own list: the character's name, then the
    // generic one; null when neither loaded.
    engine::SKelTextureRequest* FindPage(std::int32_t p);
    void Place(engine::CKelTLSquareRender& quad, std::int32_t x, std::int32_t y);
    void Place(engine::CKelNumberRender& number, std::int32_t x, std::int32_t y);

    const CSkillRef* cell_ = nullptr;
    std::int32_t x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
    float angle_ = 0, scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool visible_ = true;
    std::uint32_t colour_ = 0xFFFFFFFF;
    engine::CKelNumberRender numbers_[kNumbers];
    std::unique_ptr<engine::IKelLineText> name_;
    engine::CKelNumberRender pageCountNumber_, pageNumber_;
    engine::CKelNumberDigitRender separator_, dashes_[2];
    engine::CKelButtonRender<int> buttons_[2];
    std::int32_t page_ = 0;
    std::int32_t pageCount_ = 0;
    engine::CVoskMulTextureLoader list_;
    engine::CKelTLSquareRender base_;
    engine::CKelTLSquareRender timing_, attribute_, target_, durationLabel_;
    engine::CKelTLSquareRender featureQuads_[4];
    std::int32_t features_ = 0;
    engine::CKelTLSquareRender ability_;
    CWipedPages pages_;
    std::int32_t abilityMember_ = -1;
    CCharaInfo* chara_ = nullptr;
    engine::CKelNumberRender duration_;
    std::int32_t durationKind_ = 0;
    engine::CKelTLSquareRender limit_;
    bool dashesShown_ = false;
    std::vector<std::string> names_;
    std::vector<std::string> generic_;
};

class CSkillLearnBar {
public:
    enum Button : std::int32_t { kLearn = 0, kBack = 1 };
    void Init(engine::CVTexture* texture);
    HRESULT Render(gpu::Device* device);
    void HoverButton(std::int32_t b);
    void PressButton(std::int32_t b);
    void ClearButton(std::int32_t b) { buttons_[b].SetState(0); }
    void ClearButtons();
    std::int32_t GetButtonState(std::int32_t b) const { return buttons_[b].GetState(); }
    bool IsOverButton(std::int32_t b);
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetScale(float s) { scale_ = s; }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }

private:
    void Prepare();
    engine::CKelTLSquareRender base_;
    engine::CKelButtonRender<int> buttons_[2];
    std::int32_t x_ = 0, y_ = 0;
    float scale_ = 1.0f;
    bool visible_ = false;
};

}  // namespace talvenia::game

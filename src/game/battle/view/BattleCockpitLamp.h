#pragma once
// The cockpit's animated parts: a banner per side, a skill panel and a
// set-up skill panel per side, and three lists of pop-ups (flying hit
// point numbers, labels, role labels). All are advanced by the cockpit with
// the frame's milliseconds and drawn from the cockpit texture.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/KeyFrame.h"
#include "engine/draw2d/Sprite.h"
#include "engine/text/TextField.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {
class CGraphics;
class CTexture;
class CTextFieldCharTextureBuffer;
}  // namespace talvenia::engine

namespace talvenia::game::battle {

// A cell of the cockpit texture: drawn at anchor + offset.
struct SCockpitCell {
    std::int32_t offsetX, offsetY;
    std::int32_t srcX, srcY, width, height;
    std::int32_t advance;
};

gpu::Rect CellToSourceRect(const SCockpitCell& c);

// Time (ms) and the values a lamp track passes through; percentages for
// scales and opacity. A table ends with a negative time.
struct SLampKey {
    std::int32_t time, x, y, scaleX, scaleY, opacity;
};

// 16.16 linear interpolation of SLampKey values between the current key and
// the next.
bool LampTrackInterpolator(void* destination, const engine::SKeyFrame keys[4],
                           std::int32_t fraction, std::uint32_t valueSize);

// One track: a key table played once.
class CLampTrack {
public:
    // False (reported) when the table cannot be built; the track then
    // shows nothing and counts as finished.
    bool Build(const SLampKey* keys);
    void Advance(std::int32_t ms);
    bool IsFinished() const;
    const SLampKey& Value() const { return value_; }

private:
    std::unique_ptr<engine::CKeyFrameSequence> sequence_;
    std::unique_ptr<engine::CKeyFrameSequencer> sequencer_;
    std::vector<SLampKey> keys_;
    SLampKey value_{};
    bool built_ = false;
};

inline constexpr int kTimingImages = 10;
inline constexpr int kSkillColours = 5;
inline constexpr int kLampLabelKinds = 44;

// Linear 250 ms fades shared by the banner and the panels.
inline constexpr std::int32_t kLampFadeMs = 250;

class CBattleCockpitTimingLamp {
public:
    virtual ~CBattleCockpitTimingLamp() = default;
    HRESULT Init(std::int32_t side, const SCockpitCell* cells, const gpu::Rect* anchor);
    // Image 0..9; -1 and anything above 9 are refused (no cell to draw).
    HRESULT Start(std::int32_t image);
    void End(bool fade);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGsSprite* sprite) const;
    std::int32_t Image() const { return image_; }
    std::int32_t State() const { return state_; }
    std::int32_t Opacity() const { return opacity_; }

private:
    std::int32_t image_ = -1;
    std::int32_t side_ = 0;
    const SCockpitCell* cells_ = nullptr;
    std::int32_t anchorX_ = 0, anchorY_ = 0;
    std::int32_t opacity_ = 0;
    std::int32_t state_ = 0;
    std::int32_t elapsed_ = 0;
};

// A skill name on a coloured background; the set-up panel draws all its
// cells and only fades.
class CBattleCockpitSkillInfo {
public:
    virtual ~CBattleCockpitSkillInfo();
    HRESULT Init(std::int32_t side, const SCockpitCell* cells, std::int32_t cellCount,
                 engine::CTexture* texture, engine::CGraphics* graphics,
                 engine::CTextFieldCharTextureBuffer* glyphs, std::int32_t anchorX,
                 std::int32_t anchorY, bool setUp);
    HRESULT SetText(const char* text, std::int32_t colour);
    void End(bool fade);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGraphics* graphics);
    void Release();
    bool Visible() const { return visible_; }
    std::int32_t Opacity() const { return opacity_; }
    std::int32_t PositionX() const { return positionX_; }
    const char* Text() const { return text_; }

private:
    char text_[40] = {};
    std::int32_t colour_ = 0;
    bool visible_ = false;
    bool setUp_ = false;
    engine::CTexture* texture_ = nullptr;
    engine::CTextFieldCharTextureBuffer* glyphs_ = nullptr;
    std::int32_t side_ = 0;
    const SCockpitCell* cells_ = nullptr;
    std::int32_t cellCount_ = 0;
    std::int32_t anchorX_ = 0, anchorY_ = 0;
    std::int32_t positionX_ = 0, positionY_ = 0;
    std::int32_t opacity_ = 0;
    engine::CTextField field_;
    bool fieldReady_ = false;
    std::int32_t state_ = 0;
    std::int32_t elapsed_ = 0;
};

class CBattleCockpitHitPointLampUnit {
public:
    void SetValue(std::int32_t v, bool flag);
    void Set(std::int32_t side, const engine::SNumberGlyph* positive,
             const engine::SNumberGlyph* negative, const float world[3], std::int32_t offsetX,
             std::int32_t offsetY, std::int32_t delay);
    void Project(const gpu::Matrix& m);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGsSprite* sprite) const;

    std::int32_t value = 0;
    bool negative = false;
    bool placedInWorld = false;
    std::int32_t side = 0;
    const engine::SNumberGlyph* positive = nullptr;
    const engine::SNumberGlyph* negativeSet = nullptr;
    float world[3] = {};
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t screenX = 0, screenY = 0;
    float depth = 0;
    std::int32_t delay = 0;
    std::shared_ptr<CLampTrack> track;
    bool active = false;
};

class CBattleCockpitHitPointLamp {
public:
    virtual ~CBattleCockpitHitPointLamp() = default;
    HRESULT Init(const engine::SNumberGlyph* positive, const engine::SNumberGlyph* negative);
    HRESULT Add(std::int32_t side, std::int32_t value, bool flag, const float* world,
                std::int32_t offsetX, std::int32_t offsetY, std::int32_t delay);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGsSprite* sprite) const;
    void Project(const gpu::Matrix& m);
    bool IsBusy() const;
    void Clear();
    const std::vector<CBattleCockpitHitPointLampUnit>& Units() const { return units_; }

private:
    const engine::SNumberGlyph* positive_ = nullptr;
    const engine::SNumberGlyph* negative_ = nullptr;
    std::vector<CBattleCockpitHitPointLampUnit> units_;
};

class CBattleCockpitHitEffectLampUnit {
public:
    std::int32_t kind = 0;
    std::int32_t side = 0;
    const SCockpitCell* cells = nullptr;
    std::int32_t wait = 0, waited = 0;
    bool placedInWorld = false;
    float world[3] = {};
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t screenX = 0, screenY = 0;
    float depth = 0;
    std::vector<std::shared_ptr<CLampTrack>> tracks;
    bool active = false;
};

class CBattleCockpitHitEffectLamp {
public:
    virtual ~CBattleCockpitHitEffectLamp() = default;
    HRESULT Init(const SCockpitCell* cells);
    HRESULT Add3D(std::int32_t side, std::int32_t kind, const float* world, std::int32_t offsetX,
                  std::int32_t offsetY, std::int32_t delay);
    HRESULT Add2D(std::int32_t side, std::int32_t kind, std::int32_t x, std::int32_t y, float depth,
                  std::int32_t delay);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGsSprite* sprite) const;
    void Project(const gpu::Matrix& m);
    bool IsBusy() const;
    void Clear();
    const std::vector<CBattleCockpitHitEffectLampUnit>& Units() const { return units_; }

private:
    HRESULT Make(std::int32_t side, std::int32_t kind, std::int32_t delay,
                 CBattleCockpitHitEffectLampUnit* unit) const;
    const SCockpitCell* cells_ = nullptr;
    std::vector<CBattleCockpitHitEffectLampUnit> units_;
};

// The animation type of a label kind (0..4).
std::int32_t HitEffectAnimationType(std::int32_t kind);

struct CBattleCockpitRoleLampUnit {
    std::int32_t image = -1;
    std::int32_t duration = 0, elapsed = 0;
    std::int32_t x = 0, y = 0;
    float depth = 0;
    std::int32_t opacity = 0;
    float zoom = 1;
    std::int32_t state = 1;
};

class CBattleCockpitRoleLamp {
public:
    virtual ~CBattleCockpitRoleLamp() = default;
    HRESULT Init(const SCockpitCell* cells);
    HRESULT Add(std::int32_t kind, std::int32_t x, std::int32_t y, float depth);
    void Update(std::int32_t ms);
    HRESULT Draw(engine::CGsSprite* sprite) const;
    bool IsBusy() const;
    void End() { units_.clear(); }
    void Clear();
    const std::vector<CBattleCockpitRoleLampUnit>& Units() const { return units_; }

private:
    const SCockpitCell* cells_ = nullptr;
    std::vector<CBattleCockpitRoleLampUnit> units_;
};

// Descending depth; equal depths keep their order of arrival.
template <class Unit>
bool CompareLampDepth(const Unit& a, const Unit& b) {
    return a.depth > b.depth;
}

// The layout tables of the cockpit texture.
const SCockpitCell* TimingLampCells(std::int32_t side);
const SCockpitCell* SkillPanelCells(std::int32_t side);
const SCockpitCell* SetUpPanelCells(std::int32_t side);
const SCockpitCell* LampLabelCells();
const engine::SNumberGlyph* HitPointDigits(bool negative);

}  // namespace talvenia::game::battle

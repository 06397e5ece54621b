#pragma once
// Focus lines: thin wedges from a circle enclosing the screen towards a
// focus centre, spawned continuously at random angles, each growing to full
// length in the first half of its life and fading in the second; optionally
// the picture blurred radially towards the centre, with a flicker.
#include <cstdint>
#include <list>
#include <vector>

#include "engine/draw2d/Sprite.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/screenfx/EffectChunk.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

struct SFocusPoint {
    std::int32_t x, y;
};

class CFocusLine {
public:
    static constexpr std::uint32_t kMaxCapacity = 4000;
    static constexpr std::uint32_t kBlurQuads = 10;

    struct Line {
        float length, width, angle;
        float baseX, baseY;
        float tipX, tipY;          // base to tip at full extent
        float halfX, halfY;        // the half-width vector
        float negHalfX, negHalfY;  // and its negation
        std::uint32_t age;
        std::uint8_t r, g, b;
        float progress;
        bool finished;
    };

    CFocusLine() = default;
    virtual ~CFocusLine() = default;
    CFocusLine(const CFocusLine&) = delete;
    CFocusLine& operator=(const CFocusLine&) = delete;

    // Each refuses a value out of its range with E_INVALIDARG.
    HRESULT SetCapacity(std::uint32_t n);        // 1 to 4000
    HRESULT SetSpawnInterval(std::uint32_t ms);  // 1 to 1000
    HRESULT SetSpawnCount(std::uint32_t n);      // 1 to 100
    HRESULT SetLineLife(std::uint32_t ms);       // 1 to 1000
    // Null: the whole 800x600 screen; an empty rectangle is refused.
    HRESULT SetArea(const gpu::Rect* area);
    HRESULT SetCentre(const SFocusPoint* centre);
    // Factors of the way from the base to the centre; held in thousandths,
    // saturated (NaN as 0).
    HRESULT SetLengthRange(float minimum, float maximum);
    HRESULT SetWidthRange(std::int32_t minimum, std::int32_t maximum);
    HRESULT SetAlpha(std::uint8_t alpha);
    HRESULT SetColour(std::uint32_t bgr);
    HRESULT SetBlurStrength(std::uint8_t strength);
    HRESULT SetFlags(std::uint32_t flags);
    HRESULT SetSpawning(bool on);

    HRESULT Update(std::uint32_t ms);
    HRESULT Draw();

    const std::list<Line>& Lines() const { return lines_; }
    bool IsSpawning() const { return spawning_; }
    float BlurStep() const { return blurStep_; }
    std::int32_t LengthMin() const { return lengthMin_; }
    std::int32_t LengthRange() const { return lengthRange_; }
    // Alpha of the k-th blur copy (0 to 5) for strength B.
    static std::uint16_t BlurAlpha(std::uint32_t strength, std::uint32_t k);
    // The two triangles of a line at alpha a.
    static void LineVertices(const Line& line, std::uint8_t alpha, CColourVertex out[6]);
    // Thousandths of a factor, saturated, NaN as 0.
    static std::int32_t ToThousandths(double factor);

private:
    void Aim(Line& line) const;
    void Spawn();
    HRESULT DrawBlur();

    std::uint32_t flags_ = 0;
    float left_ = 0, top_ = 0, right_ = kVirtualScreenWidth, bottom_ = kVirtualScreenHeight;
    float centreX_ = 400, centreY_ = 300;
    std::uint32_t interval_ = 1, perInterval_ = 1, capacity_ = 0;
    std::uint8_t alpha_ = 255, red_ = 255, green_ = 255, blue_ = 255;
    std::int32_t lengthMin_ = 0, lengthRange_ = 0;
    std::int32_t widthMin_ = 0, widthRange_ = 0;
    std::uint32_t life_ = 1;
    std::uint8_t blur_ = 0;
    float blurStep_ = 1.0f;
    std::uint32_t flickerTimer_ = 0;
    bool flickerOn_ = false;
    std::list<Line> lines_;
    bool geometryChanged_ = true;
    bool spawning_ = true;
    std::vector<CColourVertex> vertices_;
    CGsSprite sprite_;
    std::uint32_t spawnTimer_ = 0;
};

class CTWork_FocusLine : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_FocusLine"; }
    HRESULT Init(CTaskInfo* node, std::uint32_t stopAfter, const SFocusLineParam& record,
                 bool honour);
    HRESULT Step(CTaskInfo* node, std::uint32_t ms);
    HRESULT Render() { return lines_.Draw(); }
    bool HonoursSetting() const { return honour_; }
    void Stop();

    CFocusLine& Lines() { return lines_; }

private:
    CTaskInfo* node_ = nullptr;
    CFocusLine lines_;
    std::uint32_t countdown_ = 0;
    bool stopping_ = false;
    bool honour_ = false;
};

// stopAfter 0: until StopFocusLine. A record out of range is refused and
// leaves no task.
HRESULT TMakeFocusLine(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t stopAfter,
                       const SFocusLineParam* record, std::uint32_t movePriority,
                       std::uint32_t drawPriority, bool honour);
// No new lines; the effect ends when the last one has died.
HRESULT StopFocusLine(CTaskInfo* node);
// Presets 0 to 11; a null centre is the screen centre.
HRESULT MakeFocusLinePreset(SFocusLineParam* record, std::uint32_t preset,
                            const SFocusPoint* centre, std::uint32_t colour, bool blur,
                            bool flicker);

}  // namespace talvenia::engine

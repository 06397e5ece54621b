/*
 * Describes the cockpit as plain data plus one task work class that draws it. The fighters' values
 * stay outside the strip: SBattleCockpitParam and SetSide hand over four status pointers a side,
 * and a slot holds such a pointer next to its own display state, such as the moving gauge value
 * and the blink. CTWork_BattleCockpit gathers both sides, the counters, the sprite batch and the
 * lamp objects, with time passing in Update and drawing kept apart in Draw. Other code goes
 * through the free functions at the end, which take the task node instead of the work object.
 */
#pragma once
// The battle's heads-up strip: per side three rows (name, draining hit point
// gauge, numbers, mana pips), the nine centre counters, the banners, skill
// panels and pop-up lamps. A task child of the animation control, which
// owns what it shows and steers it only through the functions below.
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextFieldCharTexture.h"
#include "game/battle/view/BattleCockpitLamp.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {
class CTaskInfo;
class CVTexture;
}  // namespace talvenia::engine

namespace talvenia::game {
class CCharaInfo;
class CSkillInfo;
}  // namespace talvenia::game

namespace talvenia::game::battle {

// Display flags.
namespace cockpit {
// Each flag is one bit of its own, so they can be joined with a bitwise or in a single word: 0x3
// carries both number flags. A new flag needs a bit that is not yet taken.
inline constexpr std::uint32_t kNoNumbers = 0x1;
inline constexpr std::uint32_t kMaskedNumbers = 0x2;
inline constexpr std::uint32_t kGaugeFull = 0x10;
inline constexpr std::uint32_t kNoGauge = 0x20;
inline constexpr std::uint32_t kNoPips = 0x100;
inline constexpr std::uint32_t kNoHitEffectLamps = 0x1000;
inline constexpr std::uint32_t kNoHitPointLamps = 0x2000;
inline constexpr std::uint32_t kNoTimingLamps = 0x4000;
inline constexpr std::uint32_t kNoRoleLamps = 0x10000;
inline constexpr std::uint32_t kBarsOnly = 0x100000;
}  // namespace cockpit

// Length of SCockpitSide::slot, one less than the four status pointers of a side. The pointer
// arrays spell out their 4, so changing this number does not resize them.
inline constexpr int kCockpitSlots = 3;
// Length of the changes array in a status record; indexes into it run from 0 to 10.
inline constexpr int kStatusChanges = 11;

// The values the cockpit shows for one fighter, kept by the animation
// control.
struct SCockpitCharaStatus {
    CCharaInfo* chara = nullptr;  // null: an empty row
    bool active = false;
    std::int32_t hitPoints = 0;
    std::int32_t maxHitPoints = 0;
    std::int32_t mana = 0;        // 0..99
    std::int32_t manaCharge = 0;  // charged per turn
    std::int32_t changes[kStatusChanges] = {};
    // From the character: its picture in "BattleName.4ag" (from 1), and
    // its kind icon (1..5).
    std::uint32_t nameImage = 0;
    // Starts at 1, the lowest icon number, because 0 is not one of the five. nameImage above
    // starts at 0, a value its numbering from 1 leaves free.
    std::int32_t kindIcon = 1;
};

// Four status pointers per side; the fourth set marks a single-character
// side.
using SCockpitMembers = SCockpitCharaStatus* [4];

// Every field has a default, so a caller sets just what differs. The flags, counters and texture
// have counterparts of the same type and size in CTWork_BattleCockpit, and the two sets have to
// change together.
struct SBattleCockpitParam {
    std::int32_t movePriority = 0;
    std::int32_t drawPriority = 272;
    std::uint32_t flags = 0;
    // The first index is the side. One row of this array fits the members argument of SetSide as
    // it stands, members[1] for side 1.
    SCockpitCharaStatus* members[2][4] = {};
    std::int32_t upperCounters[4] = {};
    std::int32_t lowerCounters[5] = {};
    engine::CVTexture* texture = nullptr;
};

struct SCockpitBlink {
    std::int32_t duration = 0, elapsed = 0, phase = 0, phaseElapsed = 0;
    bool on = false;
};

// The record behind status belongs to someone else, so it has to stay alive for as long as a slot
// points at it.
struct SCockpitSlot {
    SCockpitCharaStatus* status = nullptr;
    gpu::Rect nameRect{};
    bool active = false;
    bool down = false;
    SCockpitBlink blink;
    std::int32_t targetHp = 0;
    // Kept as a float so that slow changes are not lost between frames: at 30 hit points a second
    // a 16 ms step is worth 0.48 of a point, which an integer would drop each time.
    float shownHp = 0;
    float drainSpeed = 0;  // hit points a second, positive falling
};

// All three slots exist even for a single character. SlotOf then answers slot 0 for index 2 as
// well, so its callers need not test the flag themselves.
struct SCockpitSide {
    bool singleCharacter = false;
    SCockpitSlot slot[kCockpitSlots];
};

// Sprite colour (red in the low byte) of a shown hit point number.
std::uint32_t HitPointColour(float value, std::int32_t maximum);

class CTWork_BattleCockpit : public engine::ITaskWork {
public:
    CTWork_BattleCockpit();
    ~CTWork_BattleCockpit() override;
    const char* GetClassName() const override { return "CTWork_BattleCockpit"; }

    HRESULT Init(engine::CTaskInfo* node, const SBattleCockpitParam* param);
    void Release();
    // The array parameter is really a pointer and its length goes unchecked. The caller must
    // supply four entries, since the fourth one is the mark of a single-character side.
    void SetSide(std::int32_t side, SCockpitCharaStatus* const members[4]);
    HRESULT LoadNameImages();
    void Update(std::int32_t ms);
    HRESULT Draw();
    HRESULT ShowHitPoints(std::int32_t side, std::int32_t value, bool flag, bool skipEmpty,
                          std::int32_t extraValue, bool extra, std::int32_t secondary,
                          const float world[3], const float* offset);
    HRESULT ShowStatusChanges(std::int32_t side, bool useFlags, std::uint32_t flagWord,
                              const SCockpitCharaStatus* record, const float world[3]);
    // Slot 0 on a single-character side, whatever slot is given.
    SCockpitSlot& SlotOf(std::int32_t side, std::int32_t slot);
    // Lamps placed in the world keep their world point and get their pixels from the matrix in
    // Project, so a changed view has to arrive here before they are drawn again.
    void SetViewTransform(const gpu::Matrix& m);

    std::uint32_t flags = 0;
    SCockpitSide side[2];
    std::int32_t upperCounters[4] = {};
    std::int32_t lowerCounters[5] = {};
    engine::CGsSprite sprite;
    engine::CVTexture* texture = nullptr;
    lib::C4agContentsInfo nameContents;
    // Timing lamps and skill panels exist once per side. The three lamp objects after them exist
    // once in all and keep lists of units that are not split by side.
    CBattleCockpitTimingLamp timingLamp[2];
    CBattleCockpitSkillInfo skillInfo[2];
    CBattleCockpitSkillInfo rzSkillInfo[2];
    CBattleCockpitHitPointLamp hitPointLamp;
    CBattleCockpitHitEffectLamp hitEffectLamp;
    CBattleCockpitRoleLamp roleLamp;
    // Members are destroyed in reverse order, so this cache goes before the skill panels declared
    // above it. A panel that still holds its text field calls RemoveField on its cache when
    // destroyed, so panels using this cache have to be released first.
    engine::CTextFieldCharTextureBuffer glyphCache;
    bool surrendered = false;
    engine::CTaskInfo* node = nullptr;

private:
    HRESULT DrawCentre();
    HRESULT DrawSide(std::int32_t s);
    void DrawRow(std::int32_t s, std::int32_t slot, std::uint32_t colour);
    void DrawGauge(std::int32_t s, const SCockpitSlot& row, std::int32_t x, std::int32_t y);
    void DrawPips(std::int32_t s, std::int32_t mana, std::int32_t x, std::int32_t y);
    void DrawFrameParts(std::int32_t s, std::int32_t x, std::int32_t y, bool all);
    void DrawCockpitNumber(std::int32_t x, std::int32_t y, std::uint32_t colour,
                           const engine::SNumberGlyph* glyphs, std::int64_t value, bool masked,
                           std::int32_t maskCount);
    void AddCell(std::int32_t x, std::int32_t y, const SCockpitCell& c, std::uint32_t colour,
                 std::int32_t width = -1, bool fromRight = false);
    HRESULT Flush();
};

// Here slot is the address of a node pointer; in the functions below the same word is a row index.
HRESULT TMakeBattleCockpit(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                           const SBattleCockpitParam* param);
HRESULT TCtrlChild_BattleCockpit_SetMembers(engine::CTaskInfo* node,
                                            SCockpitCharaStatus* const* side0,
                                            SCockpitCharaStatus* const* side1);
// The pointers carry no length. The cockpit has room for four upper and five lower counters.
HRESULT TCtrlChild_BattleCockpit_SetCounters(engine::CTaskInfo* node, const std::int32_t* upper,
                                             const std::int32_t* lower);
HRESULT TCtrlChild_BattleCockpit_SetActive(engine::CTaskInfo* node, std::int32_t side,
                                           std::int32_t slot);
HRESULT TCtrlChild_BattleCockpit_Blink(engine::CTaskInfo* node, std::int32_t side,
                                       std::int32_t slot);
HRESULT TCtrlChild_BattleCockpit_SetDown(engine::CTaskInfo* node, std::int32_t side,
                                         std::int32_t slot, bool down);
// CBattleCockpitTimingLamp::Start takes images from 0 to kTimingImages - 1 and answers others with
// E_INVALIDARG.
HRESULT TCtrlChild_BattleCockpit_TimingLamp(engine::CTaskInfo* node, std::int32_t side,
                                            std::int32_t image);
// CBattleCockpitSkillInfo::SetText keeps at most 39 bytes of a text and takes colours from 0 to
// kSkillColours - 1.
HRESULT TCtrlChild_BattleCockpit_SkillInfo(engine::CTaskInfo* node, std::int32_t side,
                                           const char* text, std::int32_t colour);
HRESULT TCtrlChild_BattleCockpit_RzSkillInfo(engine::CTaskInfo* node, std::int32_t side,
                                             const char* text, std::int32_t colour);
HRESULT TCtrlChild_BattleCockpit_ShowHitPoints(engine::CTaskInfo* node, std::int32_t side,
                                               std::int32_t value, bool flag, bool skipEmpty,
                                               std::int32_t extraValue, bool extra,
                                               std::int32_t secondary, const float world[3],
                                               const float* offset);
HRESULT TCtrlChild_BattleCockpit_ShowStatusChanges(engine::CTaskInfo* node, std::int32_t side,
                                                   bool useFlags, const void* reference,
                                                   std::int32_t ignored, std::uint32_t flagWord,
                                                   const SCockpitCharaStatus* record,
                                                   const float world[3]);
HRESULT TCtrlChild_BattleCockpit_ShowSkillMarkAt3D(engine::CTaskInfo* node, std::int32_t side,
                                                   const CSkillInfo* skill, const float* world,
                                                   bool skip);
// Pixels have no depth of their own, so the caller supplies one. In the hit-effect lamp it decides
// the drawing order and leaves the position alone.
HRESULT TCtrlChild_BattleCockpit_ShowSkillMarkAt2D(engine::CTaskInfo* node, std::int32_t side,
                                                   const CSkillInfo* skill, std::int32_t x,
                                                   std::int32_t y, float depth, bool force);
// The role lamp accepts kinds from -1 to 2, where -1 has a label picture of its own.
HRESULT TCtrlChild_BattleCockpit_AddRoleLamp(engine::CTaskInfo* node, std::int32_t kind,
                                             std::int32_t x, std::int32_t y, float depth);
HRESULT TCtrlChild_BattleCockpit_EndRoleLamps(engine::CTaskInfo* node, bool now);
bool TCtrlChild_BattleCockpit_IsRoleLampBusy(engine::CTaskInfo* node);
bool TCtrlChild_BattleCockpit_IsHitLampBusy(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleCockpit_SetViewTransform(engine::CTaskInfo* node, const gpu::Matrix* m);
HRESULT TCtrlChild_BattleCockpit_Surrender(engine::CTaskInfo* node);
HRESULT TCtrlChild_BattleCockpit_Restore(engine::CTaskInfo* node);

}  // namespace talvenia::game::battle

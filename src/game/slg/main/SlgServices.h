#pragma once
// Services of the map's main task that its procedures share: the map's
// sound lists, its music, the HP loss on a damaging route, the defender
// test of a coming battle and the error report of every procedure.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "lib/report/Report.h"

namespace talvenia::engine {
class CTaskInfo;
}  // namespace talvenia::engine

namespace talvenia::lib {
class COVlist;
}  // namespace talvenia::lib

namespace talvenia::game::slg {

class CSLGCharacter;
class CSLGPlace;
class CSLGUnit;

// The members of "SSE.arc" the map plays, by index.
constexpr const char* kSlgSoundArchive = "SSE.arc";
constexpr std::int32_t kSlgSoundCount = 19;
constexpr std::int32_t kSlgSoundPoint = 8;
const char* SlgSoundName(std::int32_t index);

// Member index of the table as copies decoded voices; an index outside the
// table is E_INVALIDARG.
HRESULT SLGLoadSLGSE(lib::COVlist* list, std::int32_t copies, std::int32_t index);

// The map's music: stored in the control state, started unless it plays
// already, every other number faded out; below 1 the channel fades out.
HRESULT SLGChangeBGM(std::int32_t bgm);

// The places the acting unit may be sent to from place: its open linked
// places in link-slot order, then the bases the route search reaches (of
// any owner, each branch stopping at its first base) in the order found, at
// most 64 in all; a linked base stands twice. The list is emptied first;
// a null place or list is E_INVALIDARG, a failed step's HRESULT returned.
constexpr std::int32_t kSlgDestinationCapacity = 64;
struct SSlgDestinations {
    CSLGPlace* places[kSlgDestinationCapacity] = {};
    std::int32_t count = 0;
};
HRESULT SearchNextPlace(CSLGPlace* place, SSlgDestinations* list);

// The compass as the settings want it after they may have changed: made
// when missing and hidden until the camera turns (only-while-rotating) or
// shown, or ended when the compass is off. Failures reported and returned.
HRESULT SLGApplyCompassSetting(engine::CTaskInfo* node);

// Each role character loses 5% of its maximum HP (at least 1), never below
// 1 and never lifting a fallen one.
void SLGReduceRoleValues(CSLGUnit* unit);
// Whether one of the units can defend: no bit 3 and a character above 0 HP.
bool SLGHasEligibleDefender(CSLGUnit* const* units, std::int32_t count);

// The status-line messages by index (0 to 11), filled with the unit's or
// the place's name; 8 and 9 name the place's artifact of slot 0 and its
// level. The text is cut at a whole character to fit size. A null buffer,
// size 0, a null unit or place, an index outside the table, 8 or 9 for a
// unit, or 8 or 9 for a place without an artifact give E_INVALIDARG and
// leave the buffer untouched.
constexpr std::int32_t kSlgInfoMessageCount = 12;
// The indexes the map itself shows.
namespace info {
constexpr std::int32_t kCaptured = 6;
constexpr std::int32_t kCapturedByEnemy = 7;
constexpr std::int32_t kSummoned = 8;
constexpr std::int32_t kReturned = 9;
constexpr std::int32_t kTrained = 10;
}  // namespace info
HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGUnit* unit);
HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGPlace* place);
// 8 and 9 with the artifact of another slot (below 8): a summon finished in
// that slot names its own building. Other indexes as the place's form.
HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGPlace* place, std::uint32_t artifactSlot);
// As the unit's form, with the character's name (10, a training's end).
HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGCharacter* chara);

// The text (at most 1024 bytes) with every "%" doubled, so that it can be
// passed on as a format, reported with hr at level; at the error level hr
// is also logged by name and becomes the exit error. Returns hr.
HRESULT SLGReportError(const CSourceLocation& where, ReportLevel level, HRESULT hr,
                       const char* format, ...) TV_PRINTF(4, 5);
// The doubling alone: out holds size bytes; what does not fit is cut at a
// whole character.
void SLGEscapePercents(char* out, std::size_t size, const char* text);

}  // namespace talvenia::game::slg

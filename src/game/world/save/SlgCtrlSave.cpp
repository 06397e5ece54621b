// 'SLGC': the control state, references to places and units as names.
#include <algorithm>
#include <cctype>

#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Turns the control state into one fixed-size record and back. Write fills a body by offset and
// emits it as a single chunk, while loading is split: Read fetches the body without touching the
// state, MapScene takes the scene file out of it, and Apply sets the state later. Apply turns
// names back into pointers through the unit and place controls, so the units and places must be
// loaded before it runs. Both directions share these offsets and the table of plain fields, and
// must change together.
enum : std::uint32_t {
    kFlags = 0,
    kTurns = 4,
    kTotalTurns = 8,
    kManaGained = 12,
    kManaPending = 16,
    kMana = 20,
    kManaRate = 24,
    kManaRateBase = 28,
    kManaFraction = 32,
    // This text starts off a four-byte boundary. Its 260 bytes end at 302, where the default place
    // begins; that name ends at 366, and the next number waits until 368.
    kMapScene = 42,
    kDefaultPlace = 302,
    kBgm = 368,
    kCameraDistance = 372,
    kCameraVector = 376,
    kCameraTarget = 388,
    kCameraAngles = 400,
    kTemporaryUnit = 412,
    kMoveTarget = 476,
    // Three pairs of eight bytes, so the block ends at 540 + 24 = 564, the offset of the next
    // field.
    kTemporaryHP = 540,
    kArrival = 564,
    kBattleResult = 568,
    kBattleUnitA = 572,
    kBattleUnitB = 636,
    kBattleValue = 700,
    kEsoFile = 704,
    kEsoSection = 964,
    kEsoPlace = 1224,
    kCameraAnim = 1288,
    kCameraAnimIndex = 1352,
    kDisplayOwner = 1356,
    // The room up to the owner flags is 192 bytes, enough for 48 four-byte states. A larger
    // kOwnerCount would run into the flags.
    kOwnerStates = 1360,
    kOwnerFlags = 1552,
    kStatA = 1560,
    kStatB = 1564,
    kStatC = 1568,
    kPlacesTaken = 1572,
    kStatE = 1576,
    kMission = 1580,
    kMissionView = 1584,
    kTeamEdit = 1588,
    kAutoSave = 1592,
    // The block's length is that of the scratch member, so enlarging the member also needs a
    // longer record.
    kScratch = 1596,
};
constexpr std::uint32_t kNameField = 64;
constexpr std::uint32_t kFileField = 260;

// A null place is saved as an empty name, which FindPlace turns back into null, so an unset
// reference survives the round trip.
const char* PlaceName(const CSLGPlace* place) {
    return place != nullptr ? place->GetName() : "";
}
const char* UnitName(const CSLGUnit* unit) {
    return unit != nullptr ? unit->name : "";
}

// Searches with false first and with true only when that finds nothing, so a name present in both
// searches gives the unit from the first. An empty name means no unit and skips the search; an
// unknown one also ends as null.
CSLGUnit* FindUnit(const std::string& name) {
    if (name.empty())
        return nullptr;
    CSLGUnit* unit = SLGUnitCtrl().FindUnitByName(name.c_str(), false);
    return unit != nullptr ? unit : SLGUnitCtrl().FindUnitByName(name.c_str(), true);
}

CSLGPlace* FindPlace(const std::string& name) {
    return name.empty() ? nullptr : SLGPlaceCtrl().FindPlace(name.c_str());
}

// Three floats in a row: for the camera target at 388 they land at 388, 392 and 396.
void PutVector(CSaveBody& r, std::uint32_t at, const float* v) {
    for (std::uint32_t i = 0; i < 3; ++i)
        r.PutF32(at + 4 * i, v[i]);
}
void GetVector(const CSaveBody& r, std::uint32_t at, float* v) {
    for (std::uint32_t i = 0; i < 3; ++i)
        v[i] = r.F32(at + 4 * i);
}

// Limits only the upper end. A value above kCounterLimit becomes the limit, while a negative one
// passes through unchanged.
int Capped(std::int32_t v) {
    return std::min(v, kCounterLimit);
}

// The fields the record holds as they are, with no setter between.
struct SPlainField {
    std::uint32_t at;
    // A pointer to an int member, so floats, unsigned flags and texts cannot go in the table and
    // are handled by hand in Write and Apply.
    int CSLGCtrl::*member;
};
// Write and Apply both walk this table, so one row covers saving and loading. Values come back
// exactly as stored, without the cap; a counter that needs the limit or a setter has to be treated
// separately in Apply.
constexpr SPlainField kPlainFields[] = {
    {kManaGained, &CSLGCtrl::manaGainedTotal},
    {kManaRateBase, &CSLGCtrl::manaRateBase},
    {kBgm, &CSLGCtrl::mapBgm},
    {kArrival, &CSLGCtrl::arrivalResult},
    {kBattleResult, &CSLGCtrl::battleResult},
    {kBattleValue, &CSLGCtrl::battleValue},
    {kCameraAnimIndex, &CSLGCtrl::cameraAnimIndex},
    {kDisplayOwner, &CSLGCtrl::playerDisplayOwner},
    {kStatA, &CSLGCtrl::statCounterA},
    {kStatB, &CSLGCtrl::statCounterB},
    {kStatC, &CSLGCtrl::statCounterC},
    {kPlacesTaken, &CSLGCtrl::placesTakenCount},
    {kStatE, &CSLGCtrl::statCounterE},
    {kMissionView, &CSLGCtrl::missionStartView},
    {kTeamEdit, &CSLGCtrl::teamEditOffered},
    {kAutoSave, &CSLGCtrl::autoSaveFlag},
};

// The units' HP of the current unit, three {character, hp} pairs.
void PutTemporaryHP(CSaveBody& r, const CSLGCtrl& c) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The character number comes first and its HP four bytes on; the third pair sits at 556
        // and 560.
        r.PutI32(kTemporaryHP + 8 * i, c.temporaryUnitHP[i].characterNumber);
        r.PutI32(kTemporaryHP + 8 * i + 4, c.temporaryUnitHP[i].hp);
    }
}
void GetTemporaryHP(const CSaveBody& r, CSLGCtrl& c) {
    for (std::uint32_t i = 0; i < 3; ++i) {
        c.temporaryUnitHP[i].characterNumber = r.I32(kTemporaryHP + 8 * i);
        c.temporaryUnitHP[i].hp = r.I32(kTemporaryHP + 8 * i + 4);
    }
}

}  // namespace

// Each value goes to its own offset, so the order of the calls has no effect on the file. What
// matters is that Apply reads each one back with the same offset, type and field length.
HRESULT CSLGCtrlSave::Write(lib::IRWFile* file, const CSLGCtrl& c) {
    CSaveBody r(kSlgcBytes);
    r.PutU32(kFlags, c.controlFlags);
    r.PutI32(kTurns, c.turnCount);
    r.PutI32(kTotalTurns, c.totalTurnCount);
    r.PutI32(kManaPending, c.manaPending);
    r.PutI32(kMana, c.mana);
    r.PutI32(kManaRate, c.manaRate);
    r.PutF32(kManaFraction, c.manaFraction);
    for (const SPlainField& f : kPlainFields)
        r.PutI32(f.at, c.*f.member);
    r.PutText(kMapScene, kFileField, c.mapSceneFile);
    r.PutText(kDefaultPlace, kNameField, PlaceName(c.defaultPlace));
    r.PutF32(kCameraDistance, c.cameraDistance);
    PutVector(r, kCameraVector, c.cameraVector);
    PutVector(r, kCameraTarget, c.cameraTarget);
    PutVector(r, kCameraAngles, c.cameraAngles);
    r.PutText(kTemporaryUnit, kNameField, UnitName(c.temporaryUnit));
    r.PutText(kMoveTarget, kNameField, PlaceName(c.moveTargetPlace));
    PutTemporaryHP(r, c);
    r.PutText(kBattleUnitA, kNameField, UnitName(c.battleUnits[0]));
    r.PutText(kBattleUnitB, kNameField, UnitName(c.battleUnits[1]));
    r.PutText(kEsoFile, kFileField, c.pendingEsoFile);
    r.PutText(kEsoSection, kFileField, c.pendingEsoSection);
    r.PutText(kEsoPlace, kNameField, PlaceName(c.pendingEsoPlace));
    r.PutText(kCameraAnim, kNameField, c.pendingCameraAnim);
    for (std::uint32_t i = 0; i < kOwnerCount; ++i)
        r.PutI32(kOwnerStates + 4 * i, c.ownerState[i]);
    r.PutU32(kOwnerFlags, c.ownerFlags[0]);
    r.PutU32(kOwnerFlags + 4, c.ownerFlags[1]);
    r.PutI32(kMission, c.missionID);
    // Copied as raw bytes without interpretation; Apply copies the same number back.
    r.PutBytes(kScratch, c.scratch, sizeof c.scratch);
    if (const HRESULT hr = SLGWriteSaveData_Common(file, "SLGC", r); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - CSLGCtrlSave の保存に失敗しました。"),
                             "CSLGCtrlSave::Write");
    return S_OK;
}

// Sizes the caller's body and fills it, returning the result without a report of its own. The
// caller keeps the body, because MapScene and Apply both work from it.
HRESULT CSLGCtrlSave::Read(lib::IRFile* file, CSaveBody* record) {
    record->Resize(kSlgcBytes);
    return ReadChunk(file, "SLGC", *record);
}

// Needs nothing but a body filled by Read, so the scene is known before the state is applied.
std::string CSLGCtrlSave::MapScene(const CSaveBody& record) {
    return record.Text(kMapScene, kFileField);
}

// Sets the fields directly in the live object as it goes. If the mission is refused, the values
// before that step are already replaced and the ones after it still hold their old contents.
HRESULT CSLGCtrlSave::Apply(const CSaveBody& r, CSLGCtrl& c) {
    c.controlFlags = r.U32(kFlags);
    c.SetTurnCounts(Capped(r.I32(kTurns)), Capped(r.I32(kTotalTurns)));
    c.SetManaValues(Capped(r.I32(kManaPending)), Capped(r.I32(kMana)), Capped(r.I32(kManaRate)));
    c.manaFraction = r.F32(kManaFraction);
    for (const SPlainField& f : kPlainFields)
        c.*f.member = r.I32(f.at);
    // An empty or unknown name gives null, so a place that no longer exists clears the reference
    // without failing the load.
    c.defaultPlace = FindPlace(r.Text(kDefaultPlace, kNameField));
    c.cameraDistance = r.F32(kCameraDistance);
    // The saved offset is the eye's from the target, as the save took it:
    // handed to the point-and-target setter it would come back less the
    // target, and a camera off the origin would look from elsewhere.
    GetVector(r, kCameraVector, c.cameraVector);
    GetVector(r, kCameraTarget, c.cameraTarget);
    GetVector(r, kCameraAngles, c.cameraAngles);
    for (std::uint32_t i = 0; i < kOwnerCount; ++i)
        c.SetOwnerState(static_cast<int>(i), r.I32(kOwnerStates + 4 * i));
    // Stored after the owner states have gone through their setter, so the saved words are the
    // ones that remain.
    c.ownerFlags[0] = r.U32(kOwnerFlags);
    c.ownerFlags[1] = r.U32(kOwnerFlags + 4);
    // The one step here that can fail.
    if (const HRESULT hr = c.SetMissionID(r.I32(kMission)); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - SetMissionID() の実行に失敗しました。"), "SGLLoad");
    const std::string anim = r.Text(kCameraAnim, kNameField);
    CopyName(c.pendingCameraAnim, anim.c_str());
    // In CP932 the second byte of a character can equal an ASCII capital: キ is 0x83 0x4C, and 0x4C
    // is also L. Lowering byte by byte would damage such a name.
    text::StrLowerDBCS(c.pendingCameraAnim);
    // The current unit keeps its saved mark: making it current marks it.
    if (CSLGUnit* unit = FindUnit(r.Text(kTemporaryUnit, kNameField))) {
        // Taken before the setter runs, as the bit's saved value is lost afterwards.
        const std::uint32_t marked = unit->stateFlags & unitbit::kMarked;
        c.SetTemporaryUnit(unit);
        // Replaces this one bit and keeps the others as the setter left them: a unit saved
        // unmarked ends unmarked, one saved marked stays marked.
        unit->stateFlags = (unit->stateFlags & ~unitbit::kMarked) | marked;
    } else {
        c.SetTemporaryUnit(nullptr);
    }
    c.moveTargetPlace = FindPlace(r.Text(kMoveTarget, kNameField));
    // Follows the change of the current unit, so the saved pairs are the last thing written to
    // these slots.
    GetTemporaryHP(r, c);
    CopyName(c.pendingEsoFile, r.Text(kEsoFile, kFileField).c_str());
    CopyName(c.pendingEsoSection, r.Text(kEsoSection, kFileField).c_str());
    c.pendingEsoPlace = FindPlace(r.Text(kEsoPlace, kNameField));
    c.battleUnits[0] = FindUnit(r.Text(kBattleUnitA, kNameField));
    c.battleUnits[1] = FindUnit(r.Text(kBattleUnitB, kNameField));
    // Reads straight from the body's memory, so the body must have the full size that Read gave
    // it.
    std::copy_n(r.Data() + kScratch, sizeof c.scratch, c.scratch);
    return S_OK;
}

}  // namespace talvenia::game::slg

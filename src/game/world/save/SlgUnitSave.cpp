// The units: 'UNTP' with a 'UNPD' per player unit, 'PUSH' with the push
// records of the six parties, 'UNTE' with a 'UNED' per enemy unit. Places
// travel as the name of their list and their own names.
#include <algorithm>
#include <memory>
#include <new>

#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Both sides use the same header: the unit count at 0, characterCounter at 4 and unitCounter at 8.
// The code here sets nothing from byte 12 on.
constexpr std::uint32_t kHeadBytes = 76;
// The last named field ends at 508 (kReserved plus two 32-bit values), so bytes 508 to 627 belong
// to none of the offsets below.
constexpr std::uint32_t kUnitBytes = 628;
constexpr std::uint32_t kPushBytes = kPartyCount * kPushRecordSize;
constexpr std::uint32_t kNameField = 64;
constexpr const char* kReadName = "CSLGUnitSave::Read";

// Byte offsets inside one unit record, shared by UnitRecord and SetupUnit. Each follows from the
// widths before it: kPlaces 180 plus five names of 64 bytes gives 500, which is kReserved. Moving
// one shifts what existing saves mean.
enum : std::uint32_t {
    kUnitID = 0,
    kName = 4,
    kMoveAI = 68,
    kTableValueA = 72,
    kWaitCount = 76,
    kTurnValue = 80,
    kBounty = 84,
    kUnitValues = 88,
    kOwner = 104,
    kIP = 108,
    kStateFlags = 112,
    kListName = 116,
    kPlaces = 180,
    kReserved = 500,
};

// A null place is stored as an empty name, which SetupUnit turns back into null.
const char* NameOf(const CSLGPlace* place) {
    return place != nullptr ? place->GetName() : "";
}

CSaveBody UnitRecord(const CSLGUnit& u) {
    CSaveBody r(kUnitBytes);
    r.PutI32(kUnitID, u.unitID);
    r.PutText(kName, kNameField, u.name);
    r.PutI32(kMoveAI, u.moveAI);
    r.PutI32(kTableValueA, u.tableValueA);
    r.PutI32(kWaitCount, u.waitCount);
    r.PutI32(kTurnValue, u.turnValue);
    r.PutI32(kBounty, u.bounty);
    // Each one-byte value takes a 32-bit slot, so unitValues[2] lands at 88 + 8 = 96. The cast
    // stops sign extension: a byte of 0xFF is stored as 255 and not as 0xFFFFFFFF.
    for (std::uint32_t i = 0; i < 4; ++i)
        r.PutU32(kUnitValues + 4 * i, static_cast<std::uint8_t>(u.unitValues[i]));
    r.PutI32(kOwner, u.owner);
    r.PutI32(kIP, u.ip);
    r.PutU32(kStateFlags, u.stateFlags);
    // One list name serves all five places, and it comes from the current place. Without a current
    // place, or one with a listEntry, the field is not put.
    const CSLGPlace* current = u.places[kCurrent];
    if (current != nullptr && current->listEntry != nullptr)
        r.PutText(kListName, kNameField, current->listEntry->sceneName);
    for (std::uint32_t i = 0; i < 5; ++i)
        r.PutText(kPlaces + kNameField * i, kNameField, NameOf(u.places[i]));
    r.PutI32(kReserved, u.reserved4[0]);
    r.PutI32(kReserved + 4, u.reserved4[1]);
    return r;
}

// Fills a new unit from its record. Places are looked up by name, so the place lists must be
// filled before any unit is read.
void SetupUnit(CSLGUnit& u, const CSaveBody& r, CSLGPlaceCtrl& places) {
    u.unitID = r.I32(kUnitID);
    CopyName(u.name, r.Text(kName, kNameField).c_str());
    u.moveAI = r.I32(kMoveAI);
    u.tableValueA = r.I32(kTableValueA);
    u.waitCount = r.I32(kWaitCount);
    u.turnValue = r.I32(kTurnValue);
    u.bounty = r.I32(kBounty);
    u.owner = r.I32(kOwner);
    for (std::uint32_t i = 0; i < 4; ++i)
        u.unitValues[i] = static_cast<std::uint8_t>(r.U32(kUnitValues + 4 * i));
    // stateFlags is assigned after SetIP, so the saved flags stand whatever the setter does to
    // them.
    u.SetIP(r.I32(kIP));
    u.stateFlags = r.U32(kStateFlags);
    // An empty current place names no list, so the unit stands nowhere.
    const std::string list = r.Text(kListName, kNameField);
    // Entries start as null and stay so for an empty name. With an empty list name all five stay
    // null, whatever place names the record holds.
    CSLGPlace* found[5] = {};
    for (std::uint32_t i = 0; i < 5; ++i) {
        const std::string name = r.Text(kPlaces + kNameField * i, kNameField);
        if (!list.empty() && !name.empty())
            found[i] = places.FindPlaceInScene(list.c_str(), name.c_str());
    }
    // The previous and current slots are not assigned directly here. They rest on these two calls,
    // with the current place last so that it is the one the unit ends up on.
    u.SetPlace(found[kPrevious]);
    u.SetPlace(found[kCurrent]);
    // These three are plain slots with no move behind them, set after the SetPlace calls so that
    // the saved values are the ones that remain.
    u.places[kOrigin] = found[kOrigin];
    u.places[kNext] = found[kNext];
    u.places[kDestination] = found[kDestination];
    u.reserved4[0] = r.I32(kReserved);
    u.reserved4[1] = r.I32(kReserved + 4);
}

// Writes the header, then one chunk per unit in list order. The count must go first, because
// ReadSide reads exactly that many unit chunks.
HRESULT WriteSide(lib::IRWFile* file, const char* headTag, const char* tag, SSLGSide& side) {
    const int count = side.units.CountFollowing();
    CSaveBody head(kHeadBytes);
    head.PutU32(0, static_cast<std::uint32_t>(count));
    head.PutI32(4, side.characterCounter);
    head.PutI32(8, side.unitCounter);
    if (const HRESULT hr = SLGWriteSaveData_Common(file, headTag, head); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ヘッダの書き込みに失敗しました。"),
                             "CSLGUnitSave::WriteUnitData");
    int i = 0;
    // side.units is the list head and not a unit to save, so the walk starts at its sideNext.
    for (const CSLGUnit* u = side.units.sideNext; u != nullptr; u = u->sideNext, ++i)
        if (const HRESULT hr = SLGWriteSaveData_Common(file, tag, UnitRecord(*u)); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - ユニットデータの書き込みに失敗しました。[%d/%d]"),
                "CSLGUnitSave::WriteUnitData", i, count);
    return S_OK;
}

// Appends to whatever the side already holds and does not clear it. When a later unit fails, those
// read before it stay in the list and the counters keep their new values.
HRESULT ReadSide(lib::IRFile* file, const char* headTag, const char* tag, SSLGSide& side,
                 CSLGPlaceCtrl& places) {
    CSaveBody head(kHeadBytes);
    if (const HRESULT hr = ReadChunk(file, headTag, head); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ユニットのヘッダの読み込みに失敗しました。"),
                             kReadName);
    const std::uint32_t count = head.U32(0);
    // The count is held against the file, at one record plus its frame per unit, before the
    // counters change or the first unit is allocated.
    if (Failed(CheckCountFits(file, count, kUnitBytes + kFrameBytes)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ユニットのヘッダの読み込みに失敗しました。"),
                             kReadName);
    side.characterCounter = head.I32(4);
    side.unitCounter = head.I32(8);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The unit is owned here until it joins the list, so a failed chunk read frees it on
        // return.
        std::unique_ptr<CSLGUnit> u(new (std::nothrow) CSLGUnit);
        if (!u)
            return lib::ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
                                 text::Cp932("%s - ユニット情報のメモリの確保に失敗しました。"),
                                 kReadName);
        CSaveBody r(kUnitBytes);
        if (const HRESULT hr = ReadChunk(file, tag, r); Failed(hr))
            return lib::ReportHr(
                hr, SRCLOC, ReportLevel::Error,
                text::Cp932("%s - ユニットデータの読み込みに失敗しました。[%d/%d]"), kReadName,
                static_cast<int>(i), static_cast<int>(count));
        SetupUnit(*u, r, places);
        // The list takes over the unit once it is fully set up. File order matters: the push
        // records are later matched to player units by position.
        side.units.Append(u.release());
    }
    return S_OK;
}

}  // namespace

// Read expects the chunks in this order. An error return leaves the chunks written so far in the
// file.
HRESULT CSLGUnitSave::Write(lib::IRWFile* file, CSLGUnitCtrl& units) {
    if (const HRESULT hr = WriteSide(file, "UNTP", "UNPD", units.player); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - プレイヤー側ユニット情報の保存に失敗しました。"),
                             "CSLGUnitSave::Write");
    // This check is what lets the loop below follow sideNext six times without testing for null.
    // It runs after the player chunks have been written.
    const int players = units.CountPlayerUnits();
    if (players < kPartyCount)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s - party units : %d / %d",
                             "CSLGUnitSave::WriteUnitPushData", players, kPartyCount);
    CSaveBody push(kPushBytes);
    const CSLGUnit* u = units.player.units.sideNext;
    // Record i starts at i * kPushRecordSize and belongs to the i-th player unit in list order.
    for (std::uint32_t i = 0; i < kPartyCount; ++i, u = u->sideNext)
        push.PutBytes(i * kPushRecordSize, u->pushRecord, kPushRecordSize);
    if (const HRESULT hr = SLGWriteSaveData_Common(file, "PUSH", push); Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - ユニットデータ（Push バッファ）の書き込みに失敗しました。"),
            "CSLGUnitSave::WriteUnitPushData");
    return WriteSide(file, "UNTE", "UNED", units.enemy);
}

// The player side has to be read before the push records, since those are copied into units that
// must already exist. A failure does not take back units already loaded.
HRESULT CSLGUnitSave::Read(lib::IRFile* file, CSLGUnitCtrl& units, CSLGPlaceCtrl& places) {
    if (const HRESULT hr = ReadSide(file, "UNTP", "UNPD", units.player, places); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - プレイヤーユニットのロードに失敗。"), kReadName);
    CSaveBody push(kPushBytes);
    HRESULT hr = ReadChunk(file, "PUSH", push);
    // The six push records belong to six parties: a foreign file may hold
    // fewer units.
    if (Succeeded(hr) && units.CountPlayerUnits() < kPartyCount)
        hr = E_FAIL;
    // Covers both a failed chunk read, whose own code is kept, and too few units, which gives
    // E_FAIL.
    if (Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - ユニットデータ（Push バッファ）の読み込みに失敗しました。"),
            kReadName);
    // At least kPartyCount units are known to exist here, so u is valid for each copy. It may
    // become null after the last step, when it is no longer used.
    CSLGUnit* u = units.player.units.sideNext;
    for (std::uint32_t i = 0; i < kPartyCount; ++i, u = u->sideNext)
        std::copy_n(push.Data() + i * kPushRecordSize, kPushRecordSize, u->pushRecord);
    if (const HRESULT hr2 = ReadSide(file, "UNTE", "UNED", units.enemy, places); Failed(hr2))
        return lib::ReportHr(hr2, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 敵ユニットのロードに失敗。"), kReadName);
    return S_OK;
}

}  // namespace talvenia::game::slg

/*
 * Writes and reads the strategy map as one run of sections, calling a section writer or reader for
 * each part of the model in turn. Saving and loading must keep the same section order, because the
 * reader goes straight through the file. Loading resets the model, steps over an optional version
 * block, then fills the model section by section, holding the control record back until the other
 * sections are in. A last pass joins the loaded characters to their units and places. Both
 * directions work on the shared model reached through SLGCtrl(), SLGUnitCtrl() and the like, so
 * neither returns a separate object.
 */
#include "game/world/save/SlgSave.h"

#include <cstring>

#include "engine/save/SlgVersionStamp.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Hands hr back unchanged, so a call can be wrapped inside the if that tests it. The format must
// hold exactly one %s, which receives name.
HRESULT Step(HRESULT hr, const char* name, const char* format) {
    if (Failed(hr))
        lib::Report(hr, SRCLOC, ReportLevel::Error, format, name);
    return hr;
}

}  // namespace

// Stops at the first section that fails. Sections already written stay in the file, so a caller
// must treat the file as incomplete on any failure.
HRESULT SGLSave(lib::IRWFile* file) {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    constexpr const char* kName = "SGLSave";
    if (const HRESULT hr = Step(CSLGCtrlSave::Write(file, SLGCtrl()), kName,
                                text::Cp932("%s - CSLGCtrlSave::Write() の実行に失敗しました。"));
        Failed(hr))
        return hr;
    if (const HRESULT hr =
            Step(CSLGPlaseCtrlSave::Write(file, SLGPlaceCtrl()), kName,
                 text::Cp932("%s - CSLGPlaseCtrlSave::Write() の実行に失敗しました。"));
        Failed(hr))
        return hr;
    if (const HRESULT hr =
            Step(CSLGCharacterSave::Write(file, SLGUnitCtrl()), kName,
                 text::Cp932("%s - CSLGCharacterSave::Write() の実行に失敗しました。"));
        Failed(hr))
        return hr;
    if (const HRESULT hr = Step(CSLGUnitSave::Write(file, SLGUnitCtrl()), kName,
                                text::Cp932("%s - CSLGUnitSave::Write() の実行に失敗しました。"));
        Failed(hr))
        return hr;
    if (const HRESULT hr = Step(CSLGEventStackSave::Write(file, SLGEventStack()), kName,
                                text::Cp932("%s - eventSave::Write() の実行に失敗しました。"));
        Failed(hr))
        return hr;
    return Step(CSLGTutorialSave::Write(file, SLGTutorial()), kName,
                text::Cp932("%s - turotialSave::Write() の実行に失敗しました。"));
}

HRESULT ReadVersion(lib::IRFile* file) {
    // The position is taken before the tag is read, since that read moves past the four bytes
    // which belong to the next chunk when there is no version block.
    std::uint64_t at = 0;
    char tag[4];
    if (Failed(file->GetPosition(&at)) || Failed(file->Read(tag, 4)))
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ReadFile() の実行に失敗しました。"), "ReadVersion");
    if (std::memcmp(tag, "SVER", 4) != 0) {
        const auto back = static_cast<std::int64_t>(at);
        if (const HRESULT hr = file->Seek(&back, os::kSeekBegin); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        // S_FALSE is a success code, so the Failed() test in SGLLoad lets a save without the block
        // go on to the control chunk.
        return S_FALSE;
    }
    // The tag has been consumed here, so the block reader starts just after "SVER".
    if (const HRESULT hr = engine::ReadSlgVersionBlock(file); Failed(hr))
        return lib::ReportHr(
            hr, SRCLOC, ReportLevel::Error,
            text::Cp932("%s - UtilityVersion_Read_V00000001() の実行に失敗しました。"),
            "ReadVersion");
    return S_OK;
}

// Runs three passes over the loaded lists: seat each character in its unit, fill the party slots,
// then visit the places where units stand. It needs the characters, units and places in the model
// already.
HRESULT SetupUnitOfLoadData() {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    SSLGSide* sides[2] = {&units.player, &units.enemy};
    for (int s = 0; s < 2; ++s) {
        // Kept between characters so that neighbours in the same unit skip the search, and reset
        // for each side so that an enemy never matches a player unit. With unit numbers 3, 3, 5
        // the first walks the list, the second reuses the result and the third walks again from
        // the head.
        CSLGUnit* unit = nullptr;
        for (CSLGCharacter* c = sides[s]->inside.listNext; c != nullptr; c = c->listNext) {
            const int number = c->GetUnitId();
            // A negative number means the character is in no unit, which is not an error.
            if (number < 0)
                continue;
            if (unit == nullptr || unit->unitID != number) {
                unit = sides[s]->units.sideNext;
                while (unit != nullptr && unit->unitID != number)
                    unit = unit->sideNext;
            }
            if (unit == nullptr)
                return lib::ReportHr(
                    E_FAIL, SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - 指定された番号のユニットは存在していません。(%d/2) "
                                "(nPartyIndex : %d)"),
                    "SetupUnitOfLoadData", s, number);
            // SetChara refuses a role outside 0-2 and an occupied one.
            if (const HRESULT hr = unit->SetChara(c, c->GetUnitRole()); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
        }
    }
    // Slots follow the order of the player's unit list. With two units the first two slots are set
    // and the rest become null; units beyond the last slot get none.
    CSLGUnit* u = units.player.units.sideNext;
    for (CSLGUnit*& slot : units.party) {
        slot = u;
        u = u != nullptr ? u->sideNext : nullptr;
    }
    // SGLLoad applies the control record before this runs, so the target is read after that step
    // and not from the freshly reset model.
    const CSLGPlace* target = SLGCtrl().moveTargetPlace;
    for (SSLGSide* side : sides)
        for (CSLGUnit* v = side->units.sideNext; v != nullptr; v = v->sideNext) {
            CSLGPlace* here = v->places[kCurrent];
            // A marked unit already standing on the move target is not visited; a marked unit
            // elsewhere is.
            if ((v->stateFlags & unitbit::kMarked) != 0 && here == target)
                continue;
            if (here != nullptr)
                if (const HRESULT hr = mcrSLGVisitUnit(v, here, 2); Failed(hr))
                    return lib::ReportFailedCall(SRCLOC, hr);
        }
    return S_OK;
}

HRESULT SGLLoad(lib::IRFile* file) {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    constexpr const char* kName = "SGLLoad";
    // A null format leaves out the named message and reports only the HRESULT. Either way hr is
    // returned, so callers can return the result directly.
    auto failed = [&](HRESULT hr, const char* format) {
        if (format != nullptr)
            lib::Report(hr, SRCLOC, ReportLevel::Error, format, kName);
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    };
    // The reset comes before the first read, so even a file that fails at once has cleared the
    // former model.
    if (const HRESULT hr = mcrSLGInitialize(); Failed(hr))
        return failed(hr, nullptr);
    if (const HRESULT hr = ReadVersion(file); Failed(hr))
        return failed(hr, text::Cp932("%s - ReadVersion() の実行に失敗しました。"));
    // Holds the control record between its read at the front of the run and CSLGCtrlSave::Apply
    // near the end.
    CSaveBody control;
    if (const HRESULT hr = CSLGCtrlSave::Read(file, &control); Failed(hr))
        return failed(hr, nullptr);
    if (const HRESULT hr = CSLGPlaseCtrlSave::Read(file, SLGPlaceCtrl()); Failed(hr))
        return failed(hr, nullptr);
    // The scene name comes from the held record, so the scene is opened before characters and
    // units are read. An empty name opens nothing.
    if (const std::string scene = CSLGCtrlSave::MapScene(control); !scene.empty())
        if (const HRESULT hr = mcrSLGOpenActiveScene(scene.c_str()); Failed(hr))
            return failed(hr, text::Cp932("%s - mcrSLGOpenActiveScene() の実行に失敗しました。"));
    if (const HRESULT hr = CSLGCharacterSave::Read(file, SLGUnitCtrl()); Failed(hr))
        return failed(hr, nullptr);
    if (const HRESULT hr = CSLGUnitSave::Read(file, SLGUnitCtrl(), SLGPlaceCtrl()); Failed(hr))
        return failed(hr, nullptr);
    if (const HRESULT hr = CSLGEventStackSave::Read(file, SLGEventStack()); Failed(hr))
        return failed(hr, text::Cp932("%s - CSLGEventStackSave::Read() の実行に失敗しました。"));
    if (const HRESULT hr = CSLGTutorialSave::Read(file, SLGTutorial()); Failed(hr))
        return failed(hr, text::Cp932("%s - turotialSave::Read() の実行に失敗しました。"));
    if (const HRESULT hr = CSLGCtrlSave::Apply(control, SLGCtrl()); Failed(hr))
        return failed(hr, nullptr);
    // Must stay last: it uses the unit numbers and roles of the loaded characters as well as the
    // applied move target.
    if (const HRESULT hr = SetupUnitOfLoadData(); Failed(hr))
        return failed(hr, text::Cp932("%s - SetupUnitOfLoadData() の実行に失敗しました。"));
    return S_OK;
}

}  // namespace talvenia::game::slg

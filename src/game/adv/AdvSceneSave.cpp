// The story scene in a local save: the adventure state 'ADVs', then the
// chunks of every part of the scene in one fixed order. The optional effect
// chunks follow the flags of 'ADVs', so writer and reader agree without a
// count or a tag search. The 3D object's view, 'AdWO', follows the effect
// chunks when the object is active.
//
// 'ADVs' (563 bytes, little-endian; one running CRC-16 over everything
// before the CRC, which is stored high byte first):
//   0  tag 0x73564441 ("ADVs")     4  version 1
//   8  restart at "main" u8        9  map running u8
//  10  sub-adventure u8           11  map waits for an event u8
//  12  vibrate u8, priority u32   17  shake u8, priority u32
//  22  focus lines u8, priority   27  smooth u8, priority
//  32  3D object u8, priority     37  3D scene name, 261 bytes
// 298  3D shown u8               299  3D animation name, 261 bytes
// 560  animation loops u8        561  CRC-16
#include <bit>
#include <cstring>
#include <functional>

#include "engine/save/LocalSceneParam.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/sound/SoundStack.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/AdvGameData.h"
#include "game/adv/AdvWedObject.h"
#include "game/adv/AdvWork.h"
#include "game/adv/StorySlgExtras.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kStateTag = 0x73564441;
constexpr std::uint32_t kStateVersion = 1;

IAdvSceneExtras* g_extras = nullptr;  // null: the story's own

// The 18 fields as they travel; the work takes them only once the CRC holds.
struct SAdvState {
    std::uint8_t restartMain, slgRunning, subAdventure, slgEventWait;
    std::uint8_t vibrate;
    std::uint32_t vibratePriority;
    std::uint8_t shake;
    std::uint32_t shakePriority;
    std::uint8_t focusLine;
    std::uint32_t focusLinePriority;
    std::uint8_t smooth;
    std::uint32_t smoothPriority;
    std::uint8_t object3D;
    std::uint32_t object3DPriority;
    char scene3D[kAdv3DNameSize];
    std::uint8_t visible3D;
    char animation3D[kAdv3DNameSize];
    std::uint8_t loop3D;
};

// Every field of the record in file order, for one reading or writing pass.
template <class Record, class Field>
HRESULT ForEachField(Record& r, Field&& field) {
    const struct {
        void* at;
        std::uint32_t size;
    } fields[] = {
        {&r.restartMain, 1},
        {&r.slgRunning, 1},
        {&r.subAdventure, 1},
        {&r.slgEventWait, 1},
        {&r.vibrate, 1},
        {&r.vibratePriority, 4},
        {&r.shake, 1},
        {&r.shakePriority, 4},
        {&r.focusLine, 1},
        {&r.focusLinePriority, 4},
        {&r.smooth, 1},
        {&r.smoothPriority, 4},
        {&r.object3D, 1},
        {&r.object3DPriority, 4},
        {r.scene3D, kAdv3DNameSize},
        {&r.visible3D, 1},
        {r.animation3D, kAdv3DNameSize},
        {&r.loop3D, 1},
    };
    for (const auto& f : fields)
        if (const HRESULT hr = field(f.at, f.size); Failed(hr))
            return hr;
    return S_OK;
}

// The u32 fields are kept in host order in the record and little-endian on
// disk; the project builds for little-endian hosts only.
static_assert(std::endian::native == std::endian::little);

SAdvState StateOf(const CTWork_Adventure& w) {
    SAdvState s{};
    s.restartMain = w.m_bRestartMain;
    s.slgRunning = w.m_bSlgRunning;
    s.subAdventure = w.m_bSubAdventure;
    s.slgEventWait = w.m_bSlgEventWait;
    s.vibrate = w.m_bVibrate;
    s.vibratePriority = w.m_nVibrateDrawPriority;
    s.shake = w.m_bShake;
    s.shakePriority = w.m_nShakeDrawPriority;
    s.focusLine = w.m_bFocusLine;
    s.focusLinePriority = w.m_nFocusLineDrawPriority;
    s.smooth = w.m_bSmooth;
    s.smoothPriority = w.m_nSmoothDrawPriority;
    s.object3D = w.m_b3DObject;
    s.object3DPriority = w.m_n3DObjectDrawPriority;
    std::memcpy(s.scene3D, w.m_sz3DScene, kAdv3DNameSize);
    s.visible3D = w.m_b3DVisible;
    std::memcpy(s.animation3D, w.m_sz3DAnimation, kAdv3DNameSize);
    s.loop3D = w.m_b3DLoop;
    return s;
}

void ApplyState(CTWork_Adventure& w, const SAdvState& s) {
    w.m_bRestartMain = s.restartMain;
    w.m_bSlgRunning = s.slgRunning;
    w.m_bSubAdventure = s.subAdventure;
    w.m_bSlgEventWait = s.slgEventWait;
    w.m_bVibrate = s.vibrate;
    w.m_nVibrateDrawPriority = s.vibratePriority;
    w.m_bShake = s.shake;
    w.m_nShakeDrawPriority = s.shakePriority;
    w.m_bFocusLine = s.focusLine;
    w.m_nFocusLineDrawPriority = s.focusLinePriority;
    w.m_bSmooth = s.smooth;
    w.m_nSmoothDrawPriority = s.smoothPriority;
    w.m_b3DObject = s.object3D;
    w.m_n3DObjectDrawPriority = s.object3DPriority;
    std::memcpy(w.m_sz3DScene, s.scene3D, kAdv3DNameSize);
    w.m_b3DVisible = s.visible3D;
    std::memcpy(w.m_sz3DAnimation, s.animation3D, kAdv3DNameSize);
    w.m_b3DLoop = s.loop3D;
}

}  // namespace

void SetAdvSceneExtras(IAdvSceneExtras* extras) {
    g_extras = extras;
}

IAdvSceneExtras& AdvSceneExtras() {
    return g_extras != nullptr ? *g_extras : StorySlgExtras();
}

HRESULT CTWork_Adventure::WriteState(lib::IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    for (const std::uint32_t word : {kStateTag, kStateVersion})
        if (const HRESULT hr = file->WriteWithCrc(&word, 4, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    SAdvState state = StateOf(*this);
    if (const HRESULT hr = ForEachField(
            state,
            [&](void* at, std::uint32_t size) { return file->WriteWithCrc(at, size, &crc); });
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint8_t tail[2] = {static_cast<std::uint8_t>(crc >> 8),
                                  static_cast<std::uint8_t>(crc)};
    if (const HRESULT hr = file->Write(tail, 2); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::ReadState(lib::IRFile* file, std::uint32_t* version) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint32_t tag = 0, read = 0;
    if (const HRESULT hr = file->ReadWithCrc(&tag, 4, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (tag != kStateTag)
        return ReportErrorHr(SRCLOC, HR_WRONG_SAVE_FORMAT);
    if (const HRESULT hr = file->ReadWithCrc(&read, 4, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (read != kStateVersion)
        return ReportHr(HR_WRONG_SAVE_FORMAT, SRCLOC, ReportLevel::Error,
                        "invalid format version : 0x%08x", read);
    // Into a record first: a damaged chunk leaves the work as it was.
    SAdvState state{};
    if (const HRESULT hr = ForEachField(
            state, [&](void* at, std::uint32_t size) { return file->ReadWithCrc(at, size, &crc); });
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint8_t tail[2] = {};
    if (const HRESULT hr = file->ReadWithCrc(tail, 2, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (crc != 0)
        return ReportErrorHr(SRCLOC, HR_WRONG_SAVE_FORMAT);
    // The names build file names later: they end inside their field.
    state.scene3D[kAdv3DNameSize - 1] = '\0';
    state.animation3D[kAdv3DNameSize - 1] = '\0';
    ApplyState(*this, state);
    if (version != nullptr)
        *version = read;
    return S_OK;
}

HRESULT CTWork_Adventure::WriteSceneData(lib::IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // The view as the running object shows it now.
    if (m_b3DObject != 0 && IsTaskAlive(m_pObject3DTask))
        (void)TCtrlChild_AdvWedObject_GetView(m_pObject3DTask,
                                              &m_3DView);  // a live task has its work
    std::uint32_t size = 0;
    const std::function<HRESULT()> rows[] = {
        [&] { return WriteState(file); },
        [&] { return LocalSceneParam().WriteSave(file); },
        [&] { return pack->SaveChunk(file); },
        [&] { return GlobalScenarioVariables().WriteSave(file, &size); },
        [&] { return WriteScenarioState(m_pScenarioTask, file); },
        [&] { return TextHistory().WriteSave(file); },
        [&] { return AdvObject::GetObjectManager().WriteSaveChunk(file); },
        [&] { return AdvSound::GetSoundManager().WriteChunk(file); },
        [&] { return AdvSound::GetSoundStack().Save(file); },
        [&] { return m_bVibrate != 0 ? SaveVibrateB(file, &m_vibrateParam) : S_OK; },
        [&] { return m_bShake != 0 ? SaveShake(file, &m_shakeParam) : S_OK; },
        [&] { return m_bFocusLine != 0 ? SaveFocusLine(file, &m_focusLineParam) : S_OK; },
        [&] { return m_bSmooth != 0 ? SaveSmooth(file, &m_smoothParam) : S_OK; },
        [&] { return m_b3DObject != 0 ? AdvWedObject_WriteSaveData(file, &m_3DView) : S_OK; },
        [&] { return AdvSceneExtras().WriteSkillBullets(file); },
        [&] { return AdvSceneExtras().WriteSlgSection(file); },
    };
    for (const auto& row : rows)
        if (const HRESULT hr = row(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::ReadSceneData(lib::IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::uint32_t size = 0;
    const std::function<HRESULT()> rows[] = {
        [&] { return ReadState(file, nullptr); },
        [&] { return LocalSceneParam().ReadSave(file); },
        [&] { return pack->LoadChunk(file); },
        [&] { return GlobalScenarioVariables().ReadSave(file, &size); },
        [&] { return ReadScenarioState(m_pScenarioTask, file); },
        [&] { return TextHistory().ReadSave(file); },
        [&] { return m_storedObjects.ReadSaveChunk(file); },
        [&] { return m_storedSounds.ReadChunk(file, nullptr, nullptr); },
        [&] { return AdvSound::GetSoundStack().Load(file); },
        [&] { return m_bVibrate != 0 ? LoadVibrateB(file, &m_vibrateParam) : S_OK; },
        [&] { return m_bShake != 0 ? LoadShake(file, &m_shakeParam) : S_OK; },
        [&] { return m_bFocusLine != 0 ? LoadFocusLine(file, &m_focusLineParam) : S_OK; },
        [&] { return m_bSmooth != 0 ? LoadSmooth(file, &m_smoothParam) : S_OK; },
        [&] { return m_b3DObject != 0 ? AdvWedObject_ReadSaveData(file, &m_3DView) : S_OK; },
        [&] {
            AdvSceneExtras().RebuildSkillBullets();
            return AdvSceneExtras().ReadSkillBullets(file);
        },
        [&] { return AdvSceneExtras().ReadSlgSection(file); },
    };
    for (const auto& row : rows)
        if (const HRESULT hr = row(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT AdvWriteSceneData(CTaskInfo* node, lib::IRWFile* file) {
    CTWork_Adventure* work = nullptr;
    if (const HRESULT hr = GetAdventureWork(node, &work); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CTWork_Scenario* scenario = nullptr;
    if (const HRESULT hr = GetScenarioWork(work->m_pScenarioTask, &scenario); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return work->WriteSceneData(file);
}

}  // namespace talvenia::AdvPart

/*
 * Pulses two rings on the ground at one chosen place and shows a window about a place: a bar of
 * node numbers, a panel with its name, building and summon gauge, and in some states a button. The
 * highlight and the window are separate tasks, each kept in a caller's slot and reused while
 * alive. Both parts of the window draw from a shared set of sprite batch, digit glyphs and name
 * index, which SlgPlaceDarwInfoInit fills and SlgPlaceDrawInfoRelease empties. Window set-up
 * copies the place's name and owner pictures into the common atlas, and BuildPanelQuads then cuts
 * them out as plain quads. A button press travels from the UI callback to the task's next move
 * step, which notifies the parent.
 */
#include "game/slg/display/PlaceInfo.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/dialog/DialogParts.h"
#include "engine/draw2d/Sprite.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/KelTexture.h"
#include "engine/picture/Load4ag.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::GsUIF::CItem;

// The bar batches 10 quads and the fullest panel 12 (building, owner, two-digit level and gauge),
// so both fit.
constexpr std::uint32_t kSpriteQuads = 30;
constexpr std::int32_t kDigitSize = 16;
constexpr std::uint32_t kRingTexture = 4;
constexpr std::uint32_t kAtlasTexture = 12;
// Half of kRingLifeMs, so one ring is midway through its life when the other starts.
constexpr std::uint32_t kRingStartMs = 600;
constexpr std::uint32_t kRingLifeMs = 1200;
// Top-left corners in atlas texture 12. LoadPanelPictures writes the pictures here and
// BuildPanelQuads reads them from here, so both sides must keep using the same values. The atlas
// holds one name and one owner picture at a time, those loaded last.
constexpr std::int32_t kNamePictureX = 1, kNamePictureY = 464;
constexpr std::int32_t kOccupationX = 367, kOccupationY = 101;
constexpr std::uint16_t kRootItemId = 2000;
constexpr std::uint16_t kButtonId = 0;
constexpr std::uint32_t kBuildingTypes = 12;
constexpr gpu::Format kIndex16 = 101;

// One set for the whole process. parts keeps its system texture after loading because the digit
// glyphs are cut from it again on restore. names maps a picture's file name to its entry number in
// the name container.
struct SShared {
    engine::CGsSprite sprite;
    engine::SKelTextureEntry parts;
    engine::CKelNumTexResouce digits;
    engine::CKelNumberRender numbers;
    std::map<std::string, std::uint32_t> names;
    // Set as the last step of a set-up that ran through, so a failed one is tried again on the
    // next call.
    bool loaded = false;
};

SShared& Shared() {
    static SShared shared;
    return shared;
}

// Frame time for the rings, four times as long while fast-forward is held: a 16 ms frame counts as
// 64.
std::uint32_t FrameMs() {
    const std::uint32_t ms = lib::TheFrameTimer().GetFrameDelta();
    return engine::SkipStateHost().IsHeld(engine::input_cmd::kFastForward) ? ms * 4 : ms;
}

// Builds the digit glyphs from the parts picture, which must be loaded already. Releasing first
// lets it run again on a set that already holds digits, as the restore does.
HRESULT LoadDigits(SShared& s) {
    // The renderer points at the digit resource, so it lets go before the resource is released and
    // is attached again after the load succeeds.
    s.numbers.Release();
    s.digits.Release();
    if (const HRESULT hr = s.digits.LoadSize(s.parts.system, kDigitSize, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    s.numbers.SetResource(&s.digits);
    return S_OK;
}

// The entry of the place's name picture in the open container.
HRESULT FindNamePicture(std::uint32_t* entry, const char* placeName, os::FileHandle h) {
    // A name seen before is answered from the index without touching the file. A miss searches the
    // container from the handle's current position and moves it, so callers put the handle at the
    // container's start first and rewind before reading on.
    if (entry == nullptr || placeName == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    char picture[261];
    const int n = std::snprintf(picture, sizeof picture, "%s.png", placeName);
    // snprintf returns the length it wanted, so a result of 261 or more means the name was cut
    // short; searching with it could match the wrong picture.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof picture)
        return ReportFailedCall(SRCLOC, E_INVALIDARG);
    SShared& s = Shared();
    if (const auto it = s.names.find(picture); it != s.names.end()) {
        *entry = it->second;
        return S_OK;
    }
    std::uint32_t index = 0;
    const HRESULT hr =
        lib::Find4agEntryByName(&index, h, kPlaceNameContainer, picture, false, nullptr, 0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Failed lookups are not stored, so a missing picture is searched for again each time.
    s.names.emplace(picture, index);
    *entry = index;
    return S_OK;
}

bool Rewind(os::FileHandle h, std::uint64_t position) {
    return os::SetFilePointer(h, static_cast<std::int64_t>(position), 0, nullptr);
}

}  // namespace

// ---- the shared set ------------------------------------------------------------------

HRESULT SlgPlaceDarwInfoInit(bool keepDigits) {
    // Does nothing once loaded. With keepDigits the digit glyphs are left as they are; otherwise
    // they are rebuilt.
    SShared& s = Shared();
    if (s.loaded)
        return S_OK;
    // This check and the one on parts skip what an earlier, partly failed set-up already made.
    if (s.sprite.GetCapacity() == 0)
        if (const HRESULT hr = s.sprite.Create(kSpriteQuads); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (s.parts.system == nullptr)
        if (const HRESULT hr = engine::KelLoadArchiveTextureEntry(&s.parts, kPartsArchive, 0);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (!keepDigits)
        if (const HRESULT hr = LoadDigits(s); Failed(hr))
            return hr;
    lib::CArchiveReader file;
    if (const HRESULT hr =
            lib::OpenArchiveMember(&file, kPlaceInfoArchive, kPlaceNameContainer, nullptr);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Where opening the member left the handle. Inside an archive this need not be offset 0, so
    // every rewind goes back to this value.
    std::uint64_t start = 0;
    if (!os::GetFilePointer(file.GetHandle(), &start))
        return ReportFailedCall(SRCLOC, E_FAIL);
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    const int count = SLGPlaceCtrl().GetPlaceCount();
    if (places == nullptr && count > 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Fills the name index up front, so that opening a window later finds its entry without a
    // search.
    for (int i = 0; i < count; ++i) {
        // The previous search moved the handle, and the next one has to begin at the container's
        // start.
        if (!Rewind(file.GetHandle(), start))
            return ReportFailedCall(SRCLOC, E_FAIL);
        if (!HasPlacePanel(places[i]))
            continue;
        // The number itself is dropped here; the call is made for what it stores in the index. A
        // place without a picture is reported and the loop goes on, so it does not fail the
        // set-up, but LoadPanelPictures will fail for that place later.
        std::uint32_t entry = 0;
        if (Failed(FindNamePicture(&entry, places[i].GetName(), file.GetHandle())))
            Report(SRCLOC, ReportLevel::Error,
                   text::Cp932("拠点名の画像がありません。: place=\"%s\""), places[i].GetName());
    }
    (void)file.Close();  // only read
    s.loaded = true;
    return S_OK;
}

// Lets go of the glyph textures but keeps the parts picture, the sprite and the name index, from
// which SlgPlaceDrawInfoRestore can carry on.
HRESULT SlgPlaceDrawInfoSurrender() {
    SShared& s = Shared();
    for (std::int32_t i = 0; i < engine::kKelDigitGlyphs; ++i)
        if (CVTexture* glyph = s.digits.GetGlyphTexture(i))
            (void)glyph->TemporaryRelease();
    return S_OK;
}

// Rebuilds the glyphs from the kept parts picture rather than reading the archive. Without that
// picture there is nothing to restore, and that counts as success.
HRESULT SlgPlaceDrawInfoRestore() {
    SShared& s = Shared();
    if (s.parts.system == nullptr)
        return S_OK;
    return LoadDigits(s);
}

void SlgPlaceDrawInfoRelease() {
    SShared& s = Shared();
    s.sprite.Destroy();
    s.numbers.Release();
    s.digits.Release();
    engine::KelReleaseTextureEntry(&s.parts);
    // Indexed again by the next set-up, which may read another container.
    s.names.clear();
    s.loaded = false;
}

bool IsSlgPlaceDrawInfoLoaded() {
    return Shared().loaded;
}

// Hands out the digit glyphs, not the place pictures. An index outside the glyph range gives null
// without a report.
CVTexture* GetSlgPlaceInfoTexture(std::int32_t index) {
    if (index < 0 || index >= engine::kKelDigitGlyphs)
        return nullptr;
    return Shared().digits.GetGlyphTexture(index);
}

// 0 stands for no owner to show, also for a null place. Any other value n selects entry n - 1 of
// the occupation container.
int SLGGetPlaceOccupation(const CSLGPlace* place) {
    return place != nullptr ? SLGCtrl().GetDisplayOwner(place) : 0;
}

int SLGGetPlaceState(const CSLGPlace* place) {
    return place != nullptr ? SLGCtrl().GetOwnerState(place->owner) : 0;
}

// ---- layout and pictures --------------------------------------------------------------

bool HasPlacePanel(const CSLGPlace& place) {
    const int kind = place.GetKind();
    return kind >= 1 && kind <= 3;
}

// Slot types 1 to 12 count as buildings. The comparison is unsigned, so type 0 wraps to a huge
// number and fails the same single test that rejects 13 and above.
bool HasPlaceBuilding(const CSLGPlace& place) {
    return place.GetArtifactSlot(0, nullptr, nullptr) - 1 < kBuildingTypes;
}

// The panel has room for two digits, and the clamp keeps the tens digit at 0 or 1.
std::int32_t ShownBuildingLevel(std::int32_t level) {
    return std::clamp(level, 0, 10);
}

// Width of the gauge's fill, 0 to 200 pixels: the finished units plus the part of the next one,
// where progress runs from 0 to 256. A limit of zero or less gives 0, which also avoids the
// division.
std::uint32_t SummonBarWidth(std::int32_t limit, std::int32_t count, std::uint32_t progress) {
    if (limit <= 0)
        return 0;
    // One unit's width in 16.16 fixed point. With limit 4, count 1 and progress 128, step is 50
    // pixels, and 50 + 25 gives 75. Capping progress at 256 keeps the product within 32 bits even
    // for limit 1, where step is 200 << 16.
    const std::uint32_t step = (200u << 16) / static_cast<std::uint32_t>(limit);
    const std::uint32_t width =
        (step * static_cast<std::uint32_t>(count) + ((step * std::min(progress, 256u)) >> 8)) >> 16;
    return std::min(width, 200u);
}

// Puts bar and panel on the side away from the mouse, so they do not cover the place pointed at: a
// mouse at (500, 400) gives the bar at (154, 43) and the panel at (4, 108).
SPlaceInfoLayout PlaceInfoLayout(const CSLGPlace& place, std::int32_t mouseX, std::int32_t mouseY) {
    SPlaceInfoLayout layout;
    if (mouseY > 299) {
        layout.bar = {154, 43};
        layout.panel.y = 108;
    } else {
        layout.bar = {154, 435};
        // The panel is 165 pixels tall with a building and 93 without, so the two heights end at
        // 431 and 436, both close to the bar's top at 435.
        layout.panel.y = HasPlaceBuilding(place) ? 266 : 343;
    }
    layout.panel.x = mouseX > 399 ? 4 : 486;
    return layout;
}

namespace {

// Takes the source as corner and size and stores it as left, top, right, bottom. A quad beyond the
// array's capacity is dropped without a report.
void Add(SPanelQuads& out, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
         std::int32_t w, std::int32_t h) {
    if (out.count < kMaxPanelQuads)
        out.quads[out.count++] = {x, y, {sx, sy, sx + w, sy + h}};
}

// The first slot summoning, not done, with a limit.
int SummoningSlot(const CSLGPlace& place) {
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i)
        if (place.IsSummoning(i) && !place.IsSummonDone(i) && place.summons[i].limit > 0)
            return static_cast<int>(i);
    return -1;
}

// Broader than SummoningSlot: a summon that is done or has no limit counts here too. Init uses it
// to decide whether the button item is created.
bool AnySummoning(const CSLGPlace& place) {
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i)
        if (place.IsSummoning(i))
            return true;
    return false;
}

bool StateShowsButton(const CSLGPlace& place) {
    const int state = SLGGetPlaceState(&place);
    return state == 1 || state == 4;
}

}  // namespace

// Works out the panel without touching the device. Quads are painted in the order added, so the
// background strips come first. progress is called at most once, and then just when a gauge is
// shown; null counts as 0.
SPanelQuads BuildPanelQuads(const CSLGPlace& place, SPoint panel, std::int32_t buttonState,
                            std::uint32_t (*progress)(void* user), void* user) {
    SPanelQuads out;
    if (!HasPlacePanel(place))
        return out;
    const std::int32_t x = panel.x, y = panel.y;
    int level = 0;
    const std::uint32_t t = place.GetArtifactSlot(0, &level, nullptr) - 1;
    const bool building = t < kBuildingTypes;
    // The background is a head strip, a body and a foot strip. The body is 126 pixels tall with a
    // building and 54 without, which moves the foot from y + 158 to y + 86.
    Add(out, x, y, 1, 31, 312, 32);
    if (building) {
        Add(out, x, y + 32, 1, 62, 312, 126);
        Add(out, x, y + 158, 1, 188, 312, 7);
    } else {
        Add(out, x, y + 32, 1, 62, 312, 54);
        Add(out, x, y + 86, 1, 188, 312, 7);
    }
    Add(out, x + 8, y + 38, kNamePictureX, kNamePictureY, 230, 27);
    if (SLGGetPlaceOccupation(&place) != 0)
        Add(out, x + 9, y + 63, kOccupationX, kOccupationY, 92, 25);
    if (!building)
        return out;
    static constexpr std::int32_t kPictureColumn[6] = {1, 62, 123, 184, 245, 306};
    static constexpr std::int32_t kNameColumn[3] = {1, 149, 297};
    static constexpr std::int32_t kNameRow[4] = {319, 347, 375, 403};
    static constexpr std::int32_t kDigitColumn[10] = {415, 32, 51, 70, 89, 108, 127, 144, 163, 182};
    // Buildings lie in the atlas as 6 pictures a row and 3 names a row. For t = 7 the picture is
    // column 1 of the second row, at (62, 258), and the name is column 1 of row 2, at (149, 375).
    Add(out, x + 238, y + 91, kPictureColumn[t % 6], t < 6 ? 197 : 258, 59, 59);
    Add(out, x + 19, y + 92, kNameColumn[t % 3], kNameRow[t / 3], 146, 26);
    Add(out, x + 171, y + 94, 1, 431, 29, 23);
    const std::int32_t shown = ShownBuildingLevel(level);
    // Level 10 draws 1 at x + 200 and 0 at x + 210. The cells are 17 wide and so overlap by 7
    // pixels. Level 7 draws one digit, cut from column 144.
    if (shown / 10 != 0) {
        Add(out, x + 200, y + 94, kDigitColumn[shown / 10], 431, 17, 23);
        Add(out, x + 210, y + 94, kDigitColumn[shown % 10], 431, 17, 23);
    } else {
        Add(out, x + 200, y + 94, kDigitColumn[shown], 431, 17, 23);
    }
    // The gauge and the button share this area, so an active summon takes the button's place.
    if (const int slot = SummoningSlot(place); slot >= 0) {
        Add(out, x + 15, y + 118, 203, 431, 210, 31);
        out.asksProgress = true;
        const std::uint32_t p = progress != nullptr ? progress(user) : 0;
        const auto& summon = place.summons[static_cast<std::size_t>(slot)];
        const auto width = static_cast<std::int32_t>(SummonBarWidth(summon.limit, summon.count, p));
        // Drawn after its frame to lie on top of it. The frame spans x + 15 to x + 225, so a full
        // 200-pixel fill from x + 20 stays inside.
        Add(out, x + 20, y + 137, 1, 456, width, 5);
    } else if (StateShowsButton(place)) {
        static constexpr std::int32_t kButtonColumn[4] = {89, 177, 265, 1};
        // The state picks the source column; the clamp keeps an odd value from indexing past the
        // four entries.
        const auto state = static_cast<std::size_t>(std::clamp(buttonState, 0, 3));
        Add(out, x + 78, y + 119, kButtonColumn[state], 1, 86, 28);
    }
    return out;
}

// ---- the ring --------------------------------------------------------------------------

HRESULT DrawActivePlaceObject(gpu::Device* device, const CSLGPlace* place, std::int32_t alpha,
                              float scale, CVTexture* texture, const gpu::Rect& source) {
    if (device == nullptr || place == nullptr || place->point == nullptr || texture == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("与えられた引数が不正です。"));
    using namespace gpu;
    SetGroundRingStates(device);
    // Half the side of the square. As the scale runs from 0.4 to 1.5 this grows from 8 to 30 world
    // units.
    const float h = 20.0f * scale;
    // The fade goes into the grey level while the alpha byte stays 0xFF. An alpha of 192 gives 192
    // * 255 >> 8 = 191, so the colour is 0xFFBFBFBF.
    const auto g = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255) * 255) >> 8;
    const std::uint32_t colour = 0xFF000000u + g * 0x010101u;
    // One size divides both axes, so the source rectangle is read as lying in a square texture.
    // The lower bound of 1 prevents a division by zero.
    const auto width = static_cast<float>(std::max<std::uint32_t>(texture->GetSize(), 1));
    // The small inset on all four sides keeps sampling just inside the source rectangle, away from
    // neighbouring texels.
    const float u0 = static_cast<float>(source.left) / width + 0.0001f;
    const float u1 = static_cast<float>(source.right) / width - 0.0001f;
    const float v0 = static_cast<float>(source.top) / width + 0.0001f;
    const float v1 = static_cast<float>(source.bottom) / width - 0.0001f;
    struct SVertex {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    // sizeof(SVertex) is passed as the stride, so padding would shift every vertex after the
    // first.
    static_assert(sizeof(SVertex) == 24);
    // A flat square in the ground plane, centred on the origin; the world matrix below moves it to
    // the place's point.
    const SVertex vertices[4] = {{-h, 0, h, colour, u0, v0},
                                 {h, 0, h, colour, u1, v0},
                                 {-h, 0, -h, colour, u0, v1},
                                 {h, 0, -h, colour, u1, v1}};
    static constexpr std::uint16_t kIndices[6] = {2, 1, 0, 3, 1, 2};
    const float* p = place->point->position;
    device->SetTransform(ts::World, MatrixTranslation(p[0], p[1], p[2]));
    if (const HRESULT hr = device->SetTexture(0, texture->GetD3DTexturePtr()); Failed(hr))
        return hr;
    const HRESULT hr = device->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, kIndices,
                                                      kIndex16, vertices, sizeof(SVertex));
    // Put back whether or not the draw succeeded, so later drawing is not shifted to this place.
    device->SetTransform(ts::World, MatrixIdentity());
    return hr;
}

// ---- the highlight ---------------------------------------------------------------------

void CWork_PlaceDrawInfo::ShowPlace(CSLGPlace* place) {
    m_place = place;
    StartRing(0);
    StartOwnedCounter(static_cast<int>(kRingStartMs), 0, 255);
    m_phase = 0;
}

void CWork_PlaceDrawInfo::StartRing(int phase) {
    const auto i = static_cast<std::size_t>(phase & 1);
    m_ringScale[i].StartMs(kRingLifeMs, 0.4f, 1.5f, -1);
    m_ringAlpha[i].StartMs(kRingLifeMs, 192.0f, 0.0f, 0);
}

void CWork_PlaceDrawInfo::Step(std::uint32_t ms) {
    // Both rings advance before the phase check, so a ring started below begins at its first value
    // and is not given this frame's time.
    for (int i = 0; i < 2; ++i) {
        (void)m_ringScale[i].UpdateMs(ms);
        (void)m_ringAlpha[i].UpdateMs(ms);
    }
    // Each time the counter runs out, the other ring restarts. One frame starts at most one ring,
    // however long it was.
    if (StepOwnedCounter(static_cast<int>(ms)) == 0) {
        m_phase = 1 - m_phase;
        StartRing(m_phase);
        StartOwnedCounter(static_cast<int>(kRingStartMs), 0, 255);
    }
}

namespace {

// Null for an empty node and also for a node whose work is of another type, so callers need just
// one check.
CWork_PlaceDrawInfo* HighlightWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_PlaceDrawInfo*>(node->GetWork()) : nullptr;
}

CWork_PlaceInfoWnd* WindowWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_PlaceInfoWnd*>(node->GetWork()) : nullptr;
}

TaskResult TMvPlaceDrawInfo(CTaskInfo* node) {
    CWork_PlaceDrawInfo* work = HighlightWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->Step(FrameMs());
    return TaskResult::Continue;
}

TaskResult TDrPlaceDrawInfo(CTaskInfo* node) {
    CWork_PlaceDrawInfo* work = HighlightWork(node);
    engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    if (work == nullptr || camera == nullptr)
        return TaskResult::Continue;
    // From here on the function must reach SLGEndScene, so drawing errors are collected in hr
    // instead of returning at once.
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    camera->SetDevice(device);
    HRESULT hr = camera->SetCamera();
    CVTexture* ring = GetCommonTexture(kRingTexture);
    // A missing place or ring texture means nothing to draw and is not an error.
    if (Succeeded(hr) && work->m_place != nullptr && ring != nullptr) {
        for (int i = 0; i < 2 && Succeeded(hr); ++i)
            hr = DrawActivePlaceObject(device, work->m_place,
                                       static_cast<std::int32_t>(work->m_ringAlpha[i].GetValue()),
                                       work->m_ringScale[i].GetValue(), ring, {0, 0, 32, 32});
        if (Failed(hr))
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("DrawActivePlaceObject() に失敗"));
    }
    // The camera is shared, so the device lent to it is taken back before the scene ends, on
    // failure too.
    camera->SetDevice(nullptr);
    const HRESULT ended = engine::SLGEndScene(work);
    // A drawing error comes first; the result of ending the scene is looked at when the drawing
    // itself went well.
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

}  // namespace

HRESULT TMakePlaceDrawInfo(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place) {
    if (parent == nullptr || slot == nullptr || place == nullptr)
        return ReportBadParent(SRCLOC);
    bool made = false;
    // A slot may still point to a task that has ended, so a non-null pointer alone does not prove
    // there is something to reuse.
    if (*slot == nullptr || !engine::IsTaskAlive(*slot)) {
        *slot = nullptr;
        CWork_PlaceDrawInfo* work = nullptr;
        const HRESULT hr =
            MakeSlgTask(slot, parent,
                        SSlgTaskSpec{nullptr, kPlaceHighlightMovePriority, &TMvPlaceDrawInfo,
                                     kPlaceHighlightMovePriority + 10, &TDrPlaceDrawInfo},
                        &work);
        if (Failed(hr))
            return hr;
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&engine::SLGTaskRestoreHook);
        engine::EnableTask(*slot);
        made = true;
    }
    CWork_PlaceDrawInfo* work = HighlightWork(*slot);
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Calling again with the same place leaves the rings running; restarting them each time would
    // hold the pulse at its beginning.
    if (made || work->m_place != place)
        work->ShowPlace(place);
    return S_OK;
}

HRESULT TCtrlChild_PlaceDrawInfo_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

// ---- the window ----------------------------------------------------------------------

namespace {

TaskResult TMvPlaceInfoWnd_Idle(CTaskInfo*) {
    return TaskResult::Continue;
}

// Runs for one move step after a press: it tells the parent once and then goes back to idle.
TaskResult TMvPlaceInfoWnd_Decided(CTaskInfo* node) {
    (void)engine::PostChildNotify(node, kBuildButtonDecided, 0, 0);
    node->SetMoveFunc(&TMvPlaceInfoWnd_Idle, nullptr);
    return TaskResult::Continue;
}

// Handles notifications from the button and ignores those of other items. state selects the
// picture that BuildPanelQuads draws.
std::int32_t OnButton(CWork_PlaceInfoWnd& work, const engine::GsUIF::SNotify& notify) {
    if (notify.item == nullptr || notify.item->GetId() != kButtonId)
        return 1;
    std::int32_t& state = work.m_button.state;
    switch (notify.code) {
        case 2:
        case 3:
            state = kButtonLit;
            engine::dialogparts::RequestSound(0);
            break;
        case 4:
            state = kButtonHeld;
            break;
        case 5:
        case 6:
            state = kButtonNormal;
            break;
        case 9:
        case 10:
            state = kButtonLit;
            engine::dialogparts::RequestSound(1);
            // The parent is not notified from inside the UI callback; the task's next move step
            // does it.
            if (work.m_node != nullptr)
                work.m_node->SetMoveFunc(&TMvPlaceInfoWnd_Decided, nullptr);
            break;
        default:
            break;
    }
    return 1;
}

// The parent's answer comes back as the HRESULT itself. A negative one, which includes failures,
// counts as 0 and anything above 256 is cut to 256, so 300 becomes 256.
std::uint32_t AskProgress(void* user) {
    auto* node = static_cast<CTaskInfo*>(user);
    const HRESULT answer = engine::PostChildNotify(node, kIPProgressQuery, 0, 0);
    const auto value = static_cast<std::int32_t>(answer);
    return value < 0 ? 0 : std::min(static_cast<std::uint32_t>(value), 256u);
}

// Draws in three layers: the window frame, the fixed labels as one sprite batch, then the numbers.
// Without a place it draws nothing and succeeds.
HRESULT DrawBar(CWork_PlaceInfoWnd& work) {
    SShared& s = Shared();
    SSLGPoint record;
    if (work.m_place == nullptr)
        return S_OK;
    if (const HRESULT hr = work.m_place->GetNodeData(&record); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    engine::CGraphics& graphics = engine::g_Graphics;
    graphics.ApplyDefaultStateBlock();
    (void)graphics.ResetViewport();
    const std::int32_t x = work.m_barPos.x, y = work.m_barPos.y;
    work.m_bar.SetPosition(x, y);
    work.m_bar.SetOpacity(255);
    work.m_bar.SetSize(490, 51);
    if (const HRESULT hr = work.m_bar.Draw(&graphics, nullptr); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Each row is an offset from the bar's corner, a source corner, a width and a height. The last
    // one copies (315, 55)-(436, 77) of the atlas to x + 33, y + 5.
    static constexpr std::int32_t kPieces[10][6] = {
        {386, 5, 334, 156, 22, 24},  {312, 5, 334, 132, 23, 22},  {240, 4, 334, 106, 23, 24},
        {165, 2, 334, 79, 22, 25},   {358, 30, 315, 152, 17, 17}, {288, 30, 315, 133, 16, 17},
        {218, 30, 315, 115, 16, 16}, {147, 30, 315, 97, 17, 16},  {78, 30, 315, 79, 16, 16},
        {33, 5, 315, 55, 121, 22}};
    s.sprite.Clear();
    (void)s.sprite.SetTexture(GetCommonTexture(kAtlasTexture));
    (void)s.sprite.SetBlendMode(0);
    for (const auto& p : kPieces) {
        const gpu::Rect source{p[2], p[3], p[2] + p[4], p[3] + p[5]};
        (void)s.sprite.AddQuad(x + p[0], y + p[1], &source, 255);
    }
    if (const HRESULT hr = s.sprite.Draw(&graphics, nullptr); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    graphics.ApplyDefaultStateBlock();
    (void)graphics.ResetViewport();
    // Each row is a value, a number style and an offset from the bar's corner. The lower line
    // shows blockB entries 8, 6, 4, 5, 7 from left to right, so the columns do not follow the
    // index order.
    const std::int32_t numbers[10][4] = {
        {record.ip, 0, 144, 11},        {record.blockB[0], 2, 233, 10},
        {record.blockB[1], 2, 309, 10}, {record.blockB[2], 2, 382, 10},
        {record.blockB[3], 2, 456, 10}, {record.blockB[8], 2, 142, 33},
        {record.blockB[6], 2, 212, 33}, {record.blockB[4], 2, 282, 33},
        {record.blockB[5], 2, 352, 33}, {record.blockB[7], 2, 422, 33}};
    gpu::Device* device = graphics.GetDevicePointer();
    // The renderer is shared with the panel, which uses another style, so style, alignment and
    // alpha are set anew for each number.
    for (const auto& n : numbers) {
        s.numbers.SetStyle(static_cast<std::uint32_t>(n[1]));
        s.numbers.SetAlign(0);
        s.numbers.SetAlpha(255);
        s.numbers.SetPosition(x + n[2], y + n[3]);
        s.numbers.SetNumber(n[0]);
        if (const HRESULT hr = s.numbers.Render(device); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT DrawPanel(CWork_PlaceInfoWnd& work) {
    SShared& s = Shared();
    if (work.m_place == nullptr || !HasPlacePanel(*work.m_place))
        return S_OK;
    SSLGPoint record;
    if (const HRESULT hr = work.m_place->GetNodeData(&record); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    engine::CGraphics& graphics = engine::g_Graphics;
    graphics.ApplyDefaultStateBlock();
    (void)graphics.ResetViewport();
    s.sprite.Clear();
    (void)s.sprite.SetTexture(GetCommonTexture(kAtlasTexture));
    (void)s.sprite.SetBlendMode(0);
    // Built afresh each frame, so the gauge and the button follow the current summon and button
    // state. The node is passed as user data because AskProgress posts its question through it.
    const SPanelQuads quads = BuildPanelQuads(*work.m_place, work.m_panelPos, work.m_button.state,
                                              &AskProgress, work.m_node);
    for (int i = 0; i < quads.count; ++i)
        (void)s.sprite.AddQuad(quads.quads[i].x, quads.quads[i].y, &quads.quads[i].source, 255);
    if (const HRESULT hr = s.sprite.Draw(&graphics, nullptr); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    graphics.ApplyDefaultStateBlock();
    (void)graphics.ResetViewport();
    // The place's value is drawn straight to the device after the batch, so that it lies over the
    // panel's background.
    s.numbers.SetStyle(0);
    s.numbers.SetAlign(0);
    s.numbers.SetAlpha(255);
    s.numbers.SetPosition(work.m_panelPos.x + 296, work.m_panelPos.y + 64);
    s.numbers.SetNumber(work.m_place->value);
    if (const HRESULT hr = s.numbers.Render(graphics.GetDevicePointer()); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

TaskResult TDrPlaceInfoWnd(CTaskInfo* node) {
    CWork_PlaceInfoWnd* work = WindowWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    // The panel comes second and so lies over the bar; it is skipped if the bar failed. The scene
    // is ended in either case.
    HRESULT hr = DrawBar(*work);
    if (Succeeded(hr))
        hr = DrawPanel(*work);
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

// The bar's frame: the fixed skin of common picture 12.
engine::AdvWindow::SPolyWindowDesc BarSkin() {
    engine::AdvWindow::SPolyWindowDesc desc{};
    static constexpr std::int32_t kFrame[6] = {30, 30, 52, 0, 10, 0};
    std::copy(std::begin(kFrame), std::end(kFrame), desc.frame);
    constexpr std::uint32_t kHidden = engine::AdvWindow::kPolyPartHidden;
    // Parts 0, 1 and 4 have a picture; the other six are marked hidden.
    static constexpr engine::AdvWindow::SPolyWindowPart kParts[9] = {
        {353, 1, 17},    {398, 1, 17},    {0, 0, kHidden}, {0, 0, kHidden}, {383, 1, 17},
        {0, 0, kHidden}, {0, 0, kHidden}, {0, 0, kHidden}, {0, 0, kHidden}};
    std::copy(std::begin(kParts), std::end(kParts), desc.parts);
    desc.texture = GetCommonTexture(kAtlasTexture);
    return desc;
}

// A picture of a container of "gd.arc" into the atlas's system twin.
HRESULT LoadIntoAtlas(const char* container, std::uint32_t entry, std::int32_t x, std::int32_t y,
                      lib::CArchiveReader& file) {
    // The picture is decoded into the system-memory twin at (x, y), and the update then carries it
    // to the texture used for drawing. The file must stand at the container's start.
    CVTexture* atlas = GetCommonTexture(kAtlasTexture);
    CSTexture* twin = atlas != nullptr ? atlas->GetPaired() : nullptr;
    if (twin == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    if (const HRESULT hr = engine::Load4agImage(twin, nullptr, file.GetHandle(), entry, false, x, y,
                                                twin->GetFormat(), container, nullptr, 0);
        Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, kPlaceInfoArchive, container);
    // Until this succeeds, drawing still shows the atlas's earlier content.
    if (const HRESULT hr = atlas->UpdateFromSystemTexture(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Loads the name picture, then the owner's if there is one. Without an owner the old owner picture
// may stay in the atlas, which does no harm because BuildPanelQuads skips that quad.
HRESULT LoadPanelPictures(const CSLGPlace& place) {
    lib::CArchiveReader names;
    if (const HRESULT hr =
            lib::OpenArchiveMember(&names, kPlaceInfoArchive, kPlaceNameContainer, nullptr);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint64_t start = 0;
    if (!os::GetFilePointer(names.GetHandle(), &start))
        return ReportFailedCall(SRCLOC, E_FAIL);
    std::uint32_t entry = 0;
    if (const HRESULT hr = FindNamePicture(&entry, place.GetName(), names.GetHandle());
        Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error,
               text::Cp932("拠点名の画像がありません。: place=\"%s\""), place.GetName());
        return hr;
    }
    // The name may have come from the index or from a search that moved the handle; going back to
    // the start suits both.
    if (!Rewind(names.GetHandle(), start))
        return ReportFailedCall(SRCLOC, E_FAIL);
    if (const HRESULT hr =
            LoadIntoAtlas(kPlaceNameContainer, entry, kNamePictureX, kNamePictureY, names);
        Failed(hr))
        return hr;
    const int occupation = SLGGetPlaceOccupation(&place);
    if (occupation == 0)
        return S_OK;
    lib::CArchiveReader occupations;
    if (const HRESULT hr =
            lib::OpenArchiveMember(&occupations, kPlaceInfoArchive, kOccupationContainer, nullptr);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Entries count from 0 and owners from 1, so owner 1 uses entry 0.
    return LoadIntoAtlas(kOccupationContainer, static_cast<std::uint32_t>(occupation - 1),
                         kOccupationX, kOccupationY, occupations);
}

}  // namespace

// The UI items hold pointers to this work and its button, so they must be gone before it is.
CWork_PlaceInfoWnd::~CWork_PlaceInfoWnd() {
    DestroyItems();
}

void CWork_PlaceInfoWnd::DestroyItems() {
    if (m_root != nullptr)
        (void)engine::GsUIF::g_UIControl.DestroyItem(m_root);  // takes the button with it
    // Cleared so that a second call does nothing and the button's item pointer does not outlive
    // the item.
    m_root = nullptr;
    m_button = {};
}

// Also runs again on a live window when it is asked to show a place, so everything from the
// previous place is replaced here.
HRESULT CWork_PlaceInfoWnd::Init() {
    if (m_place == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    const engine::AdvWindow::SPolyWindowDesc skin = BarSkin();
    if (const HRESULT hr = m_bar.Initialize(&skin); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Without this a second run would leave the old root item in the UI control beside the new
    // one.
    DestroyItems();
    engine::GsUIF::CControl& control = engine::GsUIF::g_UIControl;
    engine::GsUIFItemDesc desc{};
    desc.id = kRootItemId;
    desc.x = m_panelPos.x;
    desc.y = m_panelPos.y;
    desc.width = 312;
    desc.height = 164;
    desc.ownerData = this;
    m_root = control.CreateItem(nullptr, "Item", &desc, nullptr);
    if (m_root == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    m_root->SetProc(&PlaceInfoWndProc);
    m_root->SetUserData(this);
    m_root->SetLayer(control.GetLayer());
    // The button item exists just for a building with no summon under way and an owner state of 1
    // or 4. It is created once here, so a later change of these conditions needs another Init.
    if (HasPlaceBuilding(*m_place) && !AnySummoning(*m_place) && StateShowsButton(*m_place)) {
        const bool enabled = m_place->GetNodeValue(0) == 0;
        engine::GsUIFItemDesc button{};
        button.id = kButtonId;
        button.flags = engine::GsUIF::kFocusable;
        // Offset and size match the button quad in BuildPanelQuads, which keeps the clickable area
        // on the picture; change both together.
        button.x = 78;
        button.y = 119;
        button.width = 86;
        button.height = 28;
        button.ownerData = &m_button;
        m_button.item = control.CreateItem(m_root, "Button", &button, nullptr);
        if (m_button.item == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        // A non-zero node value 0 leaves the button in view but greyed: the state picks the
        // picture, and SetEnable turns off the item.
        m_button.state = enabled ? kButtonNormal : kButtonDisabled;
        if (!enabled)
            m_button.item->SetEnable(false);
    }
    if (HasPlacePanel(*m_place))
        return LoadPanelPictures(*m_place);
    return S_OK;
}

// Notifications and both focus messages are answered here with 1; everything else goes to the
// standard form handling.
std::int32_t PlaceInfoWndProc(CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CWork_PlaceInfoWnd*>(user);
    if (message == engine::GsUIF::kMsgNotify) {
        if (work != nullptr && payload != nullptr)
            (void)OnButton(*work, *static_cast<const engine::GsUIF::SNotify*>(payload));
        return 1;
    }
    if (message == engine::GsUIF::kMsgFocusLost || message == engine::GsUIF::kMsgFocusGot)
        return 1;
    return engine::GsUIF::ItemFormProc(item, message, payload, user);
}

HRESULT TMakePlaceInfoWnd(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place,
                          std::int32_t mouseX, std::int32_t mouseY) {
    if (parent == nullptr || slot == nullptr || place == nullptr)
        return ReportBadParent(SRCLOC);
    if (*slot == nullptr || !engine::IsTaskAlive(*slot)) {
        *slot = nullptr;
        CWork_PlaceInfoWnd* work = nullptr;
        const HRESULT hr =
            MakeSlgTask(slot, parent,
                        SSlgTaskSpec{nullptr, kPlaceInfoWndMovePriority, &TMvPlaceInfoWnd_Idle,
                                     kPlaceInfoWndMovePriority + 10, &TDrPlaceInfoWnd},
                        &work);
        if (Failed(hr))
            return hr;
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&engine::SLGTaskRestoreHook);
        engine::EnableTask(*slot);
    }
    // Unlike the highlight, the window is set up again on every call, even for the same place,
    // which reads its pictures again.
    CWork_PlaceInfoWnd* work = WindowWork(*slot);
    if (work == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    // Needed before the window is used: the button callback and the progress question both go
    // through this node.
    work->m_node = *slot;
    work->m_place = place;
    // Worked out once from the mouse position given here; the window does not move with the mouse
    // afterwards. Init reads the panel position for the root item, so the layout has to be stored
    // first.
    const SPlaceInfoLayout layout = PlaceInfoLayout(*place, mouseX, mouseY);
    work->m_barPos = layout.bar;
    work->m_panelPos = layout.panel;
    return work->Init();
}

HRESULT TCtrlChild_PlaceInfoWnd_Kill(CTaskInfo* node) {
    return SlgEndTaskNow(node);
}

}  // namespace talvenia::game::slg

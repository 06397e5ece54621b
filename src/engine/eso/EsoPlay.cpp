/*
 * Plays animations frame by frame: loads a file, steps its commands and drives objects taken from
 * the shared pool. Setup prepares the shared tables and pool once, Play loads a file and hangs the
 * player's root under the global root, and each Step runs the commands due in the current frame
 * before updating the tree that Draw then shows. Commands name objects by slot, and a slot table
 * per player maps these to pool indices, with -1 for none. Player count, set-up flag, folder, pool
 * and camera are shared by all players, so Step and Draw also touch other players' objects.
 */
#include "engine/eso/EsoPlay.h"

#include <algorithm>
#include <string>

#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Counts only players made by the public constructor; those from ConstructBody neither raise nor
// lower it.
int g_players = 0;
bool g_setUp = false;
std::string g_esoFolder = kEsoFolder;

std::string WithoutTrailingSeparator(std::string s) {
    // FileRead appends both a separator and an extension to the folder, so "a\" must become "a" to
    // give "a\name" and "a.vosk".
    while (!s.empty() && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    return s;
}

CTest3DObject* Obj(int index) {
    return EsoObjectPool().At(index);
}

void ReleaseObject(int* index) {
    // Index 0 is the global root and is left alone. UnUseObject runs before Release because it
    // still needs the object's shadow index. The caller's index ends at -1 either way, so
    // releasing twice does no harm.
    if (CTest3DObject* o = Obj(*index); o && *index > 0) {
        EsoObjectPool().UnUseObject(o);
        o->Release();
    }
    *index = -1;
}

}  // namespace

int EsoFrame(float seconds, float bias) {
    // The fraction is cut off, and the bias makes up for float error: a product of 29.9999 gives
    // frame 29 with bias 0 but 30 with 0.01.
    const float frames = seconds * kEsoFramesPerSecond + bias;
    // Limits are checked before the cast, since converting a float outside the int range is
    // undefined. NaN fails the comparison and gives -kEsoFrameLimit.
    if (!(frames > -kEsoFrameLimit))  // NaN too
        return frames > 0 ? kEsoFrameLimit : -kEsoFrameLimit;
    return frames < kEsoFrameLimit ? static_cast<int>(frames) : kEsoFrameLimit;
}

void ResetEsoState() {
    // Expects that no counted player is alive, as the count restarts from 0 below.
    FreeOwnEsoTables();
    SetEsoTables(nullptr, nullptr, nullptr, false);
    CTestESOPlay::ResetEsoGlobals();
    SetEsoVoicesFactory(nullptr);
    g_players = 0;
    g_setUp = false;
    g_esoFolder = kEsoFolder;
    ResetEsoCamera();
}

CTestESOPlay::CTestESOPlay(Body)
    : objectSlots_(kEsoSlotCount, -1), soundSlots_(kEsoSlotCount, -1) {}

CTestESOPlay::CTestESOPlay() : CTestESOPlay(Body{}) {
    counted_ = true;
    ++g_players;
}

std::unique_ptr<CTestESOPlay> CTestESOPlay::ConstructBody() {
    return std::unique_ptr<CTestESOPlay>(new CTestESOPlay(Body{}));
}

CTestESOPlay::~CTestESOPlay() {
    StopAndRelease();
    // Its objects leave the shared tree: another player would draw them.
    ReleaseObjects();
    // The last counted player takes the shared tables with it and clears the flag, so the next
    // Setup builds them anew.
    if (counted_ && --g_players == 0) {
        g_setUp = false;
        FreeOwnEsoTables();
    }
}

void CTestESOPlay::StopAndRelease() {
    Stop();
    layers_ = {};
}

void CTestESOPlay::Setup() {
    // Setting up the pool resets all its objects, so it must run once, not per player, or the
    // objects of players already running would be wiped.
    if (!g_setUp) {
        InstallOwnEsoTables();
        ResetEsoGlobals();
        g_esoFolder = kEsoFolder;
        InitEsoPool();
        g_setUp = true;
    }
    Reset();
    // Comes after Reset, which replaces the root object that the position and scale are written
    // to.
    SetBasePosition(0, 0, 0);
    SetBaseScale(1, 1, 1);
    endReported_ = false;
}

void CTestESOPlay::SetFolders(const char* textureArchive, const char* esoFolder) {
    SetEsoTextureArchive(textureArchive);
    g_esoFolder = esoFolder ? esoFolder : "";
}

HRESULT CTestESOPlay::FileRead(const char* fileName, const char* composition) {
    const std::string folder = WithoutTrailingSeparator(g_esoFolder);
    const std::string relative = folder + "\\" + (fileName ? fileName : "");
    const std::string archive = folder + ".vosk";
    std::string path;
    // Starts as a failure, so a path that does not resolve ends in the same report as a file that
    // cannot be read.
    int r = ESO_READERR_OPEN;
    // A name that leaves the data folder counts as missing.
    if (Succeeded(ResolveDataPath(&path, HdDataFolder(), relative.c_str()))) {
        EsoSource source;
        EsoSourceInit(&source);
        r = EsoSourceRead(&source, path.c_str(), &embedded_, composition, archive.c_str());
        EsoSourceRelease(&source);
    } else {
        // Built only for the message; nothing is opened under it.
        path = std::string(HdDataFolder()) + relative;
    }
    if (r != ESO_READERR_NONE) {
        ReportBox(SRCLOC, nullptr, 0, nullptr,
                  text::Cp932("ＥＳＯファイルが存在しません。\n FileName = %s \n"), path.c_str());
        return E_FAIL;
    }
    playing_ = true;
    single_ = true;
    return S_OK;
}

HRESULT CTestESOPlay::Play(const char* fileName, const char* composition) {
    Reset();
    single_ = true;
    const HRESULT hr = FileRead(fileName, composition);
    if (Failed(hr))
        return hr;
    // Reset made a root that hangs nowhere yet; this link is what gets it updated and drawn. At
    // the front, it covers players linked earlier. After a failed read it stays unlinked.
    if (CTest3DObject* root = Root())
        root->SetBaseObject(EsoObjectPool().Root(), 0, true);
    playing_ = true;
    endReported_ = false;
    return S_OK;
}

int CTestESOPlay::NewLinkedObject(int parent, bool atFront) {
    const int index = GetNewObject();
    CTest3DObject* o = Obj(index);
    CTest3DObject* p = Obj(parent);
    // If the parent does not exist, the object is still reserved and its index returned, but it
    // stays inactive and out of the tree.
    if (o && p) {
        o->active = true;
        o->SetBaseObject(p, parent, atFront);
    }
    return index;
}

void CTestESOPlay::Update() {
    // A mirror set in one update is undone at the start of the next, even when the player is
    // paused or stopped by then.
    if (mirrorReset_)
        TheEsoCamera().mirror = 0;
    mirrorReset_ = false;
    if (paused_ || !playing_)
        return;
    hitObjectCreated_ = hitMarkerFired_ = false;
    if (single_) {
        EsoTrackPlay& tp = trackPlay_[0];
        // On the first frame and after a jump the two bases are made afresh, one under the
        // player's root and one straight under the global root. A loop does not come through here,
        // because frame_ keeps counting.
        if (frame_ == 0 || jump_) {
            ReleaseObject(&tp.firstBase);
            ReleaseObject(&tp.secondBase);
            tp.firstBase = NewLinkedObject(root_, false);
            tp.secondBase = NewLinkedObject(0, false);
        }
        if (!finished_)
            StepTrack(0, embedded_.frame, embedded_.mirror);
        // Tested again because StepTrack may just have set it. With an end frame of 30, commands
        // run on frames 0 to 29, the update at 30 only finishes, and a looping track runs frame 0
        // on the next update.
        if (finished_) {
            embedded_.frame = 0;
            if (tp.loop) {
                tp.looping = true;
                tp.done = false;
                finished_ = false;
            } else {
                HideTrack(0);
            }
        } else {
            ++embedded_.frame;
        }
    } else {
        UpdateSequence();
    }
    ++frame_;
    jump_ = false;
}

bool CTestESOPlay::Step() {
    Update();
    // Latched, so the end stays reported until a reset of the flag. A looping single track has
    // cleared finished_ before Update returns and so reports no end here.
    if (finished_)
        endReported_ = true;
    // Runs after the commands, so what they changed reaches the matrices in the same frame. The
    // global root covers the whole tree, not just this player.
    if (CTest3DObject* root = EsoObjectPool().Root())
        root->Update();
    UpdateEsoCameraShake();
    return endReported_;
}

void CTestESOPlay::StepTrack(int t, int f, bool mirror) {
    EsoTrack& track = TrackAt(t);
    EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    basePosition_ = track.basePosition;
    baseScale_ = track.baseScale;
    mirror_ = mirror;
    if (f == 0) {
        if (CTest3DObject* b = Obj(tp.firstBase)) {
            // The track's position and mirroring go into the first base, so whatever hangs below
            // it inherits them; a mirror is a scale of -1 in x.
            b->transform.SetPosition(basePosition_.x, basePosition_.y, basePosition_.z);
            if (mirror)
                b->transform.SetScale(-1, 1, 1);
        }
        // A new pass starts hidden, or objects shown at the end of the last one would remain
        // visible.
        if (tp.looping)
            HideTrack(t);
    }
    newBase_ = tp.firstBase;
    secondBase_ = tp.secondBase;
    EsoComposition* comp = track.Selection();
    if (!comp)
        return;
    halfWidth_ = static_cast<float>(comp->width) / 2;
    halfHeight_ = static_cast<float>(comp->height) / 2;
    const int endFrame = EsoFrame(comp->length, 0.01f);
    // Done once the local frame reaches or passes the end: a frame that
    // skips the end frame (a jump, a late start) must not run forever.
    if (f >= endFrame) {
        tp.done = true;
        if (single_)
            finished_ = true;
        return;
    }
    for (EsoCommand& c : comp->commands) {
        int start = EsoFrame(c.start);
        int end = EsoFrame(c.end);
        // Every command's object is resolved each frame, whether it runs or
        // not, so a track takes its objects from the pool on its first frame.
        int slot = -1;
        const int object = ResolveMain(t, c, &slot);
        // Without any of these flags the command's time window shrinks to frame 0 alone. The
        // change is written into the command, so it holds for later passes too.
        if (c.opcode == 1 && (c.U(eso_object::kFlags) & (0x4 | 0x8 | 0x10 | 0x800)) == 0) {
            c.start = c.end = 0;
            start = end = 0;
        }
        const bool inWindow = start <= f && f <= end;
        // These four opcodes also run when their start has been passed over, even if their window
        // is closed. After a jump to frame 40, one that covers frames 0 to 10 still runs once,
        // while other opcodes are skipped.
        const bool catchUp = (f == 0 || jump_) &&
                             (c.opcode == 1 || c.opcode == 3 || c.opcode == 57 || c.opcode == 58) &&
                             start < f;
        if (!inWindow && !catchUp)
            continue;
        // Checked only after the window test, so a bad index is reported when its command is due,
        // not on all frames.
        if (object == kRefusedObject) {
            Report(SRCLOC, ReportLevel::Error, "object index %d out of range", c.object);
            continue;
        }
        if (object == kNoPoolObject)
            continue;  // the pool is exhausted (reported there)
        RunCommand(t, c, object, slot, start, end, f, false, -1);
    }
    // Instances run with a neutral base; the track's position and scale apply to the main commands
    // above only.
    basePosition_ = {};
    baseScale_ = {1, 1, 1};
    for (int i = 0; i < static_cast<int>(tp.instances.size()); ++i) {
        EsoInstance& in = tp.instances[static_cast<std::size_t>(i)];
        // An instance from 10 to 20 is stepped on frames 10 to 21, with local frames counted from
        // 0.
        if (in.start <= f && f <= in.end + 1) {
            in.frame = f - in.start;
            StepInstance(t, i, in.frame);
        }
    }
}

int CTestESOPlay::ResolveMain(int t, const EsoCommand& c, int* slot) {
    // Gives -1 for a command without an object, which still runs, and separate codes for an index
    // out of range and for an exhausted pool, which StepTrack skips.
    if (c.opcode == 61 || c.object < 0)
        return -1;
    if (c.object >= kEsoSlotsPerBlock)
        return kRefusedObject;
    *slot = t * kEsoSlotsPerTrack + c.object;
    // These opcodes only look the slot up: they get -1 if nothing is mapped and take no object
    // from the pool.
    if (c.opcode >= 22 && c.opcode <= 25)
        return Slot(*slot);
    const int mapped = MapSlot(*slot);
    return mapped < 0 ? kNoPoolObject : mapped;
}

int CTestESOPlay::MapSlot(int slot) {
    int& mapped = Slot(slot);
    if (mapped < 0) {
        mapped = GetNewObject();
        // The slot is noted when an object is obtained, so release and hiding can visit used slots
        // alone. After a failure it stays -1 and the next call tries again.
        if (mapped >= 0)
            mappedSlots_.push_back(slot);
    }
    return mapped;
}

void CTestESOPlay::StepInstance(int t, int i, int f) {
    EsoTrack& track = TrackAt(t);
    EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    const EsoInstance in = tp.instances[static_cast<std::size_t>(i)];
    if (in.composition < 0 || in.composition >= static_cast<int>(track.compositions.size()))
        return;
    EsoComposition& comp = track.compositions[static_cast<std::size_t>(in.composition)];
    halfWidth_ = static_cast<float>(comp.width) / 2;
    halfHeight_ = static_cast<float>(comp.height) / 2;
    const bool last = f == in.hold - in.start;
    const bool endReached = f == in.end - in.start;
    // An instance that starts before the track does never sees local frame 0: with start -5, track
    // frame 0 is already local frame 5. Its opening commands therefore run on the hold frame.
    const bool restart = f == 0 || (last && in.start < 0);
    lastVisibilityStart_ = -1e30f;
    for (EsoCommand& c : comp.commands) {
        if (c.object < 0 || c.object >= kEsoSlotsPerBlock)
            continue;
        const int start = EsoFrame(c.start);
        const int end = EsoFrame(c.end);
        // Block 0 of a track belongs to its main commands, so instance i uses block i + 1 and the
        // same object number never collides between instances.
        const int slot = t * kEsoSlotsPerTrack + (i + 1) * kEsoSlotsPerBlock + c.object;
        const int mapped = MapSlot(slot);
        CTest3DObject* o = Obj(mapped);
        if (!o)
            continue;
        // On the end frame no command runs; the objects are only switched off, which makes Draw
        // skip them.
        if (endReached) {
            o->active = false;
            continue;
        }
        const bool runs = (restart && (c.opcode == 1 || c.opcode == 2)) ||
                          ((c.opcode == 57 || c.opcode == 58 || c.opcode == 3) && start <= f) ||
                          (start <= f && f <= end);
        if (!runs)
            continue;
        RunCommand(t, c, mapped, slot, start, end, f, true, i);
        if (last)
            o->active = true;
    }
}

void CTestESOPlay::HideTrack(int t) {
    SetTrackShown(t, false);
}

void CTestESOPlay::SetTrackShown(int t, bool shown) {
    if (t < 0 || t >= kEsoMaxTracks)
        return;
    for (const int s : mappedSlots_)
        if (CTest3DObject* o = Obj(Slot(s)); o && s / kEsoSlotsPerTrack == t) {
            o->shown = shown;
            if (CTest3DObject* sh = Obj(o->shadow))
                sh->shown = shown;
        }
}

int CTestESOPlay::ObjectAt(int track, int block, int index) const {
    if (track < 0 || track >= kEsoMaxTracks || block < 0 || block >= kEsoBlocksPerTrack ||
        index < 0 || index >= kEsoSlotsPerBlock)
        return -1;
    const int slot = track * kEsoSlotsPerTrack + block * kEsoSlotsPerBlock + index;
    return objectSlots_[static_cast<std::size_t>(slot)];
}

void CTestESOPlay::Draw(gpu::Device* device) {
    UpdateEsoCamera();
    if (device) {
        using namespace gpu;
        device->SetRenderState(rs::Lighting, 0);
        device->SetRenderState(rs::ShadeMode, 1);
        device->SetRenderState(rs::ZEnable, rsv::ZTrue);
        device->SetRenderState(rs::ZWriteEnable, 1);
        device->SetRenderState(rs::ZFunc, rsv::CmpLessEqual);
        device->SetRenderState(rs::CullMode, rsv::CullNone);
        device->SetSamplerState(0, ss::MagFilter, 2);
        device->SetSamplerState(0, ss::MinFilter, 2);
        device->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
        device->SetRenderState(rs::DestBlend, rsv::BlendInvSrcAlpha);
        device->SetTextureStageState(0, tss::ColorArg1, ta::Texture);
        device->SetTextureStageState(0, tss::ColorArg2, ta::Diffuse);
        device->SetTextureStageState(0, tss::AlphaArg1, ta::Texture);
        device->SetTextureStageState(0, tss::AlphaArg2, ta::Diffuse);
        device->SetTextureStageState(0, tss::ColorOp, top::SelectArg1);
        device->SetTextureStageState(0, tss::AlphaOp, top::SelectArg1);
        device->SetRenderState(rs::AlphaBlendEnable, 1);
        device->SetRenderState(rs::AlphaTestEnable, 1);
        device->SetRenderState(rs::AlphaRef, 0);
        // With a reference of 0 this drops fully transparent pixels, so they write neither colour
        // nor depth.
        device->SetRenderState(rs::AlphaFunc, rsv::CmpGreater);
        device->SetRenderState(rs::LastPixel, 1);
    }
    DrawObjects(device);
}

void CTestESOPlay::DrawObjects(gpu::Device* device) {
    EsoCameraBuildMatrices();
    EsoCamera& cam = TheEsoCamera();
    EsoCameraCacheView(cam.view);
    EsoDrawContext context;
    context.device = device;
    context.view = cam.view;
    context.projection = cam.projection;
    if (device) {
        device->SetTransform(gpu::ts::View, cam.view);
        device->SetTransform(gpu::ts::Projection, cam.projection);
        // Depth no longer rejects anything, so what covers what is decided by the draw order of
        // the tree alone. This replaces the comparison set in Draw.
        device->SetRenderState(gpu::rs::ZFunc, gpu::rsv::CmpAlways);
    }
    if (CTest3DObject* root = EsoObjectPool().Root()) {
        // Back-layer objects of the whole tree come first, then the rest over them. Both passes
        // share one context, and the device may be left with identity view and projection if the
        // last object was in screen space.
        root->DrawTree(context, true);
        root->DrawTree(context, false);
    }
}

void CTestESOPlay::ReleaseObjects() {
    if (!EsoObjectPool().IsSetUp())
        return;
    // Only noted slots are visited, not the whole table. Children go before the bases and the root
    // they hang from.
    for (const int s : mappedSlots_)
        ReleaseObject(&objectSlots_[static_cast<std::size_t>(s)]);
    mappedSlots_.clear();
    for (EsoTrackPlay& tp : trackPlay_) {
        ReleaseObject(&tp.firstBase);
        ReleaseObject(&tp.secondBase);
        tp = EsoTrackPlay{};
    }
    for (int i = 1; i < 6; ++i)
        ReleaseObject(&links_[static_cast<std::size_t>(i)]);
    ReleaseObject(&root_);
}

void CTestESOPlay::Reset() {
    ReleaseObjects();
    if (EsoObjectPool().IsSetUp()) {
        // The new root belongs to no tree yet; Play and Restart link it under the global root.
        // Without a pool, root_ stays -1 and Root-based calls must cope with null.
        root_ = GetNewObject();
        if (CTest3DObject* root = Root())
            root->SetAlpha(1);
    }
    std::fill(soundSlots_.begin(), soundSlots_.end(), -1);
    links_.fill(-1);
    linksActive_ = jump_ = linkMirror_ = false;
    linkedPosition_ = linkedRotation_ = {};
    secondBase_ = newBase_ = -1;
    roleMode = roleFilter = 0;
    embedded_.frame = 0;
    for (EsoTrack& t : tracks_)
        t.frame = 0;
    step_ = 0;
    enabled_.fill(false);
    layers_ = {};
    mirrorReset_ = finished_ = paused_ = false;
    hitObjectCreated_ = hitMarkerFired_ = false;
    frame_ = 0;
    basePosition_ = {};
    baseScale_ = {1, 1, 1};
    lastShown_ = root_;
}

void CTestESOPlay::Stop() {
    // Releases the loaded data only; pool objects stay until ReleaseObjects runs from Reset or the
    // destructor.
    if (!playing_)
        return;
    if (single_) {
        EsoTrackRelease(&embedded_);
    } else {
        entries_.clear();
        for (EsoTrack& t : tracks_)
            EsoTrackRelease(&t);
        tracks_.clear();
    }
    playing_ = false;
}

void CTestESOPlay::Restart() {
    Reset();
    // Linked at the tail, unlike in Play, so a restarted player is drawn beneath the others.
    if (CTest3DObject* root = Root())
        root->SetBaseObject(EsoObjectPool().Root(), 0, false);
    // Reset cleared the current base and gave a blank root, so the saved values, which Reset does
    // not touch, are applied again.
    SetBasePosition(savedPosition_.x, savedPosition_.y, savedPosition_.z);
    SetBaseScale(savedScale_.x, savedScale_.y, savedScale_.z);
    endReported_ = false;
    playing_ = true;
}

void CTestESOPlay::SetBasePosition(float x, float y, float z) {
    savedPosition_ = basePosition_ = {x, y, z};
    if (CTest3DObject* root = Root())
        root->transform.SetPosition(x, y, z);
}

void CTestESOPlay::SetBaseScale(float x, float y, float z) {
    savedScale_ = baseScale_ = {x, y, z};
    if (CTest3DObject* root = Root())
        root->transform.SetScale(x, y, z);
}

void CTestESOPlay::SetLinkedPositions(float x, float y, float z) {
    // Remembered so that ReapplyLinked can set it again. The move goes to the first child of each
    // link object, not to the link object itself.
    linkedPosition_ = {x, y, z};
    for (int i = 1; i < 6; ++i)
        if (CTest3DObject* h = Obj(links_[static_cast<std::size_t>(i)]); h && h->firstChild)
            h->firstChild->transform.SetPosition(x, y, z);
}

void CTestESOPlay::SetLinkedRotations(float x, float y, float z) {
    linkedRotation_ = {x, y, z};
    for (int i = 1; i < 6; ++i)
        if (CTest3DObject* h = Obj(links_[static_cast<std::size_t>(i)]); h && h->firstChild)
            h->firstChild->transform.SetRotation(x, y, z);
}

int CTestESOPlay::DamageObject(int n) const {
    // Callers count from 0 to 4 while the links in use sit at 1 to 5, hence the added 1.
    if (!linksActive_ || n < 0 || n >= 5)
        return -1;
    return links_[static_cast<std::size_t>(n) + 1];
}

void CTestESOPlay::ReapplyLinked() {
    if (!linksActive_)
        return;
    SetLinkedPositions(linkedPosition_.x, linkedPosition_.y, linkedPosition_.z);
    SetLinkedRotations(linkedRotation_.x, linkedRotation_.y, linkedRotation_.z);
}

bool CTestESOPlay::HasHitObjects() const {
    if (single_ || tracks_.empty())
        return embedded_.anyHitObject;
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [](const EsoTrack& t) { return t.anyHitObject; });
}

int CTestESOPlay::GetHitCount() const {
    if (single_)
        return 0;
    int hits = 0;
    // Two markers make one hit, halved per track: tracks with 3 and 3 markers give 1 + 1 = 2, not
    // 3.
    for (const EsoTrack& t : tracks_)
        hits += (roleMode == 2 ? t.roleMarkersB : t.roleMarkersA) / 2;
    return hits;
}

EsoVector3 CTestESOPlay::GetCapturedPoint() const {
    EsoVector3 p = captured_;
    // mirror_ is the flag of the track stepped last, and only the returned copy is flipped.
    if (mirror_)
        p.x = -p.x;
    return p;
}

}  // namespace talvenia::engine

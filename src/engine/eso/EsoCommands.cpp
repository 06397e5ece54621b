// What each eso command does when the player runs it.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/eso/EsoPlay.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Either bit can make an object the role leader, and gives it role 1 instead of 2.
constexpr int kDoubleFlags = 0x4 | 0x8;

// The result can be null, so callers test it before use.
CTest3DObject* Obj(int index) {
    return EsoObjectPool().At(index);
}

// 0 when E = S; kept within the window so a late run lands on its end key.
float Progress(int f, int start, int end) {
    // A window of no length would divide by zero; progress 0 applies its first key.
    if (end == start)
        return 0;
    const float t = static_cast<float>(f - start) / static_cast<float>(end - start);
    return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

// The first key's x, y and z sit at offsets 0, 4 and 8, the second key's at 32, 36 and 40.
// CurveCommand reads its end points from the same places.
gpu::Vector3 LerpKeys(const EsoCommand& c, float t) {
    return {Lerp(c.F(0), c.F(32), t), Lerp(c.F(4), c.F(36), t), Lerp(c.F(8), c.F(40), t)};
}

// For commands with a single value per key: the first key is at offset 0, the second at 24.
float LerpSix(const EsoCommand& c, float t) {
    return Lerp(c.F(0), c.F(24), t);
}

// Cubic curve from p[0] to p[3], with p[1] and p[2] as handles. The weights add up to 1; at u =
// 0.5 they are 1/8, 3/8, 3/8 and 1/8.
gpu::Vector3 Bezier(const gpu::Vector3 p[4], float u) {
    const float a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u),
                c = 3 * u * u * (1 - u), d = u * u * u;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
            a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
}

// |B'(u)| in the x-y plane.
float PlaneSpeed(const gpu::Vector3 p[4], float u) {
    const auto axis = [u](float p0, float p1, float p2, float p3) {
        return 3 * (1 - u) * (1 - u) * (p1 - p0) + 6 * u * (1 - u) * (p2 - p1) +
               3 * u * u * (p3 - p2);
    };
    const float dx = axis(p[0].x, p[1].x, p[2].x, p[3].x);
    const float dy = axis(p[0].y, p[1].y, p[2].y, p[3].y);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Bit 0x20 demands roleMode bit 0x1. Bits 0x200, 0x100 and 0x400 ask for roleFilter bits 0x1, 0x2
// and 0x4, and one match is enough: flags 0x300 pass with filter 0x2 but not with 0x4.
bool CTestESOPlay::RoleFilterPasses(std::uint32_t flags) const {
    if ((flags & (0x20 | 0x100 | 0x200 | 0x400)) == 0)
        return true;
    if ((flags & 0x20) && !(roleMode & 0x1))
        return false;
    if (((flags & 0x200) && (roleFilter & 0x1)) || ((flags & 0x100) && (roleFilter & 0x2)) ||
        ((flags & 0x400) && (roleFilter & 0x4)))
        return true;
    // Reached when no filter bit matched. That refuses flags that asked for one, and passes flags
    // with 0x20 alone.
    return (flags & (0x100 | 0x200 | 0x400)) == 0;
}

// The pool object that stands for a nested instance, or null when the instance number is outside
// the track's list.
CTest3DObject* CTestESOPlay::InstanceReference(int t, int instance) {
    const EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    if (instance < 0 || instance >= static_cast<int>(tp.instances.size()))
        return nullptr;
    return Obj(tp.instances[static_cast<std::size_t>(instance)].reference);
}

// What a command's handler is given.
struct CTestESOPlay::CommandRun {
    // Index of the track in trackPlay_.
    int t;
    EsoCommand& c;
    CTest3DObject* o;  // null when the command has none
    int object;        // its pool index
    // Index into soundSlots_; negative when the command has none.
    int slot;
    // The window's first and last frame and the frame being run, all on the same time line.
    int start, end, f;
    bool nested;
    // Index into the track's instances, read by handlers when nested is true.
    int instance;
    float k;  // progress through the command's window, 0 to 1
};

// Looks the opcode up in a table of handlers and calls the match with the run's data. A new
// command needs an entry here, and the table must grow if its opcode is above 62.
void CTestESOPlay::RunCommand(int t, EsoCommand& c, int object, int slot, int start, int end, int f,
                              bool nested, int instance) {
    using Handler = void (CTestESOPlay::*)(const CommandRun&);
    struct Entry {
        Handler run = nullptr;
        bool needsObject = false;  // does nothing without one
    };
    // Built at compile time and indexed by opcode. Opcodes not listed, such as 0, 20 or 26 to 56,
    // keep a null handler and do nothing.
    static constexpr std::array<Entry, 63> kTable = [] {
        std::array<Entry, 63> table{};
        const auto with = [&table](std::initializer_list<int> opcodes, Handler run) {
            for (const int op : opcodes)
                table[static_cast<std::size_t>(op)] = {run, true};
        };
        const auto without = [&table](std::initializer_list<int> opcodes, Handler run) {
            for (const int op : opcodes)
                table[static_cast<std::size_t>(op)] = {run, false};
        };
        with({1}, &CTestESOPlay::ObjectCommand);
        with({2}, &CTestESOPlay::TextureCommand);
        with({3}, &CTestESOPlay::PositionCommand);
        with({4}, &CTestESOPlay::PositionPathCommand);
        with({5}, &CTestESOPlay::ScaleCommand);
        with({6, 8, 9}, &CTestESOPlay::RotationCommand);
        with({7}, &CTestESOPlay::AlphaCommand);
        with({10}, &CTestESOPlay::RotationBaseCommand);
        without({11, 12}, &CTestESOPlay::CameraTargetCommand);
        without({13, 14}, &CTestESOPlay::CameraPositionCommand);
        without({15, 16, 17}, &CTestESOPlay::CameraRotationCommand);
        without({18}, &CTestESOPlay::CameraRotationOffsetsCommand);
        without({19}, &CTestESOPlay::CameraZoomCommand);
        with({22}, &CTestESOPlay::SoundPlayCommand);
        without({25}, &CTestESOPlay::SoundLoadCommand);
        with({57}, &CTestESOPlay::VisibilityCommand);
        with({58}, &CTestESOPlay::AnchorCommand);
        with({59}, &CTestESOPlay::AnchorPathCommand);
        with({60}, &CTestESOPlay::HitMarkerCommand);
        without({61}, &CTestESOPlay::CameraShakeCommand);
        without({62}, &CTestESOPlay::CaptureCommand);
        return table;
    }();
    // The camera commands hand the player's mirror to the shared camera. It is only ever set here;
    // ResetEsoCamera takes it back.
    if (c.opcode >= 11 && c.opcode <= 19 && mirror_)
        TheEsoCamera().mirror = 1;
    // The opcode comes from the effect's data, so it is checked before it indexes the table.
    if (c.opcode < 0 || c.opcode >= static_cast<int>(kTable.size()))
        return;  // no effect
    const Entry& e = kTable[static_cast<std::size_t>(c.opcode)];
    CTest3DObject* o = Obj(object);
    if (e.run == nullptr || (e.needsObject && o == nullptr))
        return;
    (this->*e.run)(
        {t, c, o, object, slot, start, end, f, nested, instance, Progress(f, start, end)});
}

// Moves the origin from the composition's corner to its centre. With half sizes 400 and 300, the
// point (500, 100, 5) becomes (100, -200, 1) in screen space, and (100, 200, 5) in 3D, where y
// points up and depth is kept.
gpu::Vector3 CTestESOPlay::Placed(const gpu::Vector3& v, bool screen) const {
    return screen ? gpu::Vector3{v.x - halfWidth_, v.y - halfHeight_, 1}
                  : gpu::Vector3{v.x - halfWidth_, halfHeight_ - v.y, v.z};
}

// ---- object transforms

void CTestESOPlay::PositionCommand(const CommandRun& r) {
    const gpu::Vector3 p = Placed(LerpKeys(r.c, r.k), r.o->screenSpace);
    r.o->transform.SetPosition(p.x, p.y, p.z);
    // Objects linked to the leader are moved along with it.
    if (r.o->roleLeader)
        SetLinkedPositions(p.x, p.y, p.z);
}

void CTestESOPlay::PositionPathCommand(const CommandRun& r) {
    // A window that starts before frame 0 leaves the position alone.
    if (r.start >= 0)
        CurveCommand(r.c, r.o, false, r.start, r.end, r.f);
}

void CTestESOPlay::ScaleCommand(const CommandRun& r) {
    const gpu::Vector3 s = LerpKeys(r.c, r.k);
    // Keys are percentages: 150 scales by 1.5.
    r.o->transform.SetScale(s.x / 100, s.y / 100, s.z / 100);
}

// 6 turns about z, 8 about x (both negated), 9 about y.
void CTestESOPlay::RotationCommand(const CommandRun& r) {
    // The present rotation is read first and one axis replaced, so commands 6, 8 and 9 can run on
    // the same object without wiping out each other's axis.
    gpu::Vector3 rotation = r.o->transform.GetRotationOffset();
    const float v = LerpSix(r.c, r.k);
    const int op = r.c.opcode;
    (op == 6 ? rotation.z : op == 8 ? rotation.x : rotation.y) = op == 9 ? v : -v;
    r.o->transform.SetRotation(rotation.x, rotation.y, rotation.z);
    if (r.o->roleLeader)
        SetLinkedRotations(rotation.x, rotation.y, rotation.z);
}

void CTestESOPlay::AlphaCommand(const CommandRun& r) {
    // The key is a percentage, so 50 gives an alpha of 0.5.
    r.o->SetAlpha(LerpSix(r.c, r.k) / 100);
}

void CTestESOPlay::RotationBaseCommand(const CommandRun& r) {
    const gpu::Vector3 rotation = LerpKeys(r.c, r.k);
    // The signs follow RotationCommand: x and z are negated, y is not. The base is set apart from
    // the rotation that commands 6, 8 and 9 change.
    r.o->transform.SetRotationBase(-rotation.x, rotation.y, -rotation.z);
}

// The anchor is measured from the object's own centre, not the composition's. On a 3D object with
// half sizes 100 and 50, the key (100, 50) gives (0, 0), the centre.
void CTestESOPlay::AnchorCommand(const CommandRun& r) {
    const gpu::Vector3 a = LerpKeys(r.c, r.k);
    CTest3DObject* o = r.o;
    if (o->screenSpace)
        o->transform.SetAnchor(a.x - o->halfWidth, a.y - o->halfHeight, 0);
    else
        o->transform.SetAnchor(a.x - o->halfWidth, o->halfHeight - a.y, a.z);
}

void CTestESOPlay::AnchorPathCommand(const CommandRun& r) {
    CurveCommand(r.c, r.o, true, r.start, r.end, r.f);
}

// ---- camera

void CTestESOPlay::CameraTargetCommand(const CommandRun& r) {
    // The camera lives in 3D, so its points are placed with y up and their depth kept. The setter
    // then applies the camera's scale.
    const gpu::Vector3 p = Placed(LerpKeys(r.c, r.k), false);
    EsoCameraSetTarget(p.x, p.y, p.z);
}

void CTestESOPlay::CameraPositionCommand(const CommandRun& r) {
    const gpu::Vector3 p = Placed(LerpKeys(r.c, r.k), false);
    EsoCameraSetPosition(p.x, p.y, p.z);
}

// 15 turns about z, 16 about x, 17 about y (negated).
void CTestESOPlay::CameraRotationCommand(const CommandRun& r) {
    // A reference into the shared camera: the other two axes keep their values, and
    // UpdateEsoCamera adds all three to the angles it derives.
    gpu::Vector3& rotation = TheEsoCamera().animatedRotation;
    const float v = LerpSix(r.c, r.k);
    if (r.c.opcode == 15)
        rotation.z = v;
    else if (r.c.opcode == 16)
        rotation.x = v;
    else
        rotation.y = -v;
}

void CTestESOPlay::CameraRotationOffsetsCommand(const CommandRun& r) {
    const gpu::Vector3 rotation = LerpKeys(r.c, r.k);
    // Yaw is negated here as it is for command 17, so both turn the same way.
    EsoCameraSetRotationOffsets(rotation.x, -rotation.y, rotation.z);
}

void CTestESOPlay::CameraZoomCommand(const CommandRun& r) {
    EsoCameraSetZoom(LerpSix(r.c, r.k));
}

void CTestESOPlay::CameraShakeCommand(const CommandRun& r) {
    // The shake is started once and then runs on its own counter. Starting it again on later
    // frames would set that counter back to 0.
    if (r.f != r.start)
        return;
    // Both ends count: from frame 10 to frame 20 the shake lasts 11 updates.
    const int count = EsoFrame(r.c.F(4)) - r.f + 1;
    // Ranges are twice the amplitudes, held within int.
    const auto twice = [](std::int32_t v) {
        return static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{v} * 2, INT32_MIN, INT32_MAX));
    };
    // Amplitude 5 goes in with range 10, which ShakeValue turns into offsets from -5 to 4. An
    // amplitude below zero gives a range below zero, and so no shake on that axis.
    EsoCameraSetShake(r.c.I(8), r.c.I(12), twice(r.c.I(12)), r.c.I(16), twice(r.c.I(16)), 0, count);
}

// ---- sounds and markers

void CTestESOPlay::SoundPlayCommand(const CommandRun& r) {
    // Three things must hold: the command has a slot, a kind 3 object command has not closed the
    // object's gate, and SoundLoadCommand has already filled the slot with a sound.
    if (r.slot >= 0 && r.o->gateOpen && soundSlots_[static_cast<std::size_t>(r.slot)] >= 0)
        AudioPlay(soundSlots_[static_cast<std::size_t>(r.slot)]);
}

void CTestESOPlay::SoundLoadCommand(const CommandRun& r) {
    // A negative result is stored as it is; SoundPlayCommand takes it as an empty slot.
    if (r.slot >= 0)
        soundSlots_[static_cast<std::size_t>(r.slot)] = AudioLoad(r.c.Text(0));
}

void CTestESOPlay::HitMarkerCommand(const CommandRun& r) {
    const CTest3DObject* o = r.o;
    // Role 2 reports the hit in roleMode 2, role 1 in the other modes, and only on the window's
    // first frame.
    if (r.f == r.start && ((o->role == 2 && roleMode == 2) || (o->role == 1 && roleMode != 2)))
        hitMarkerFired_ = true;
}

void CTestESOPlay::CaptureCommand(const CommandRun& r) {
    // Taken once, on the first frame of the window.
    if (r.f == r.start)
        captured_ = {static_cast<float>(r.c.I(8)), static_cast<float>(r.c.I(12)),
                     static_cast<float>(r.c.I(16))};
}

// ---- objects

void CTestESOPlay::ObjectCommand(const CommandRun& r) {
    EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(r.t)];
    // On a replay the track's objects already exist. Setting them up again would add further
    // shadows and instances.
    if (tp.looping)
        return;
    CTest3DObject* o = r.o;
    const int kind = r.c.I(eso_object::kKind);
    // Kind 3 sets up nothing to draw. It only decides whether SoundPlayCommand may play for this
    // object.
    if (kind == 3) {
        o->gateOpen = RoleFilterPasses(r.c.U(eso_object::kFlags));
        return;
    }
    o->track = r.t;
    if (r.nested)
        FollowInstanceReference(o, r.t, r.instance);
    else
        SetUpMainObject(r.c, o, r.object);
    // Has to follow the set-up above, which marks the object active and gives it the command's
    // size; a nested instance overrides both.
    if (kind == 7)
        StartNestedInstance(r.t, r.c, o, r.object);
}

// Bit 0x1 wins: with both bits set the mode is 2, with 0x2 alone 1, with neither 0.
int CTestESOPlay::ObjectBlend(const EsoCommand& c) {
    const std::uint32_t blendFlags = c.U(eso_object::kBlend);
    return (blendFlags & 0x1) ? 2 : (blendFlags & 0x2) ? 1 : 0;
}

// An object of a nested instance takes its look from the instance's object.
void CTestESOPlay::FollowInstanceReference(CTest3DObject* o, int t, int instance) {
    CTest3DObject* ref = InstanceReference(t, instance);
    if (!ref)
        return;
    // The instance's object becomes the base, so what is done to it carries over to the objects
    // inside the instance.
    o->SetBaseObject(ref, ref->poolIndex, false);
    o->blendMode = ref->blendMode;
    // These two are only ever switched on, so an object that already has them keeps them whatever
    // the reference says.
    o->screenSpace = o->screenSpace || ref->screenSpace;
    o->backLayer = o->backLayer || ref->backLayer;
}

// Reads the object's flags one after another. The order matters: the leader and the colour quad
// are handled before the size is set, and the base object is attached last, when the role filter
// lets the object through.
void CTestESOPlay::SetUpMainObject(const EsoCommand& c, CTest3DObject* o, int index) {
    const int kind = c.I(eso_object::kKind);
    const std::uint32_t flags = c.U(eso_object::kFlags);
    o->blendMode = ObjectBlend(c);
    o->active = true;
    if (flags & 0x1)
        AddShadow(o, index);
    if (flags & 0x800)
        hitObjectCreated_ = true;
    // Flag 0x4 or 0x8 needs one of the three low bits of roleMode, flag 0x10 needs bit 0x2. So
    // 0x10 with roleMode 1 makes no leader.
    if (((flags & kDoubleFlags) && (roleMode & 0x7)) || ((flags & 0x10) && (roleMode & 0x2)))
        BecomeRoleLeader(c, o, index);
    // Kind 1 is a plain colour only when none of the flags for shadow, role or hit object is set.
    if (kind == 1 && (flags & (0x1 | 0x4 | 0x8 | 0x10 | 0x800)) == 0)
        MakeColourQuad(c, o);
    // Negative sizes become 0; cast as they are, -1 would turn into 4294967295.
    o->SetSize(static_cast<std::uint32_t>(std::max(0, c.I(eso_object::kWidth))),
               static_cast<std::uint32_t>(std::max(0, c.I(eso_object::kHeight))));
    // Both flags put the object in screen space; 0x1000 also sends it to the back layer.
    if (flags & (0x1000 | 0x40))
        o->screenSpace = true;
    if (flags & 0x1000)
        o->backLayer = true;
    if (RoleFilterPasses(flags)) {
        if (CTest3DObject* base = Obj(newBase_))
            o->SetBaseObject(base, newBase_, false);
    }
    o->plainCreated = !(flags & 0x2);
}

// The leader of the active role: the holder objects follow it.
void CTestESOPlay::BecomeRoleLeader(const EsoCommand& c, CTest3DObject* o, int index) {
    o->role = (c.U(eso_object::kFlags) & kDoubleFlags) ? 1 : 2;
    // Slot 0 is the leader and slots 1 to 5 hold the objects that follow it.
    links_[0] = index;
    linksActive_ = true;
    linkMirror_ = mirror_;
    // Only empty slots are filled, so a later leader takes over the holders that exist instead of
    // making new ones.
    for (int i = 1; i < 6; ++i)
        if (links_[static_cast<std::size_t>(i)] < 0)
            links_[static_cast<std::size_t>(i)] = NewLinkedObject(newBase_, false);
    o->roleLeader = true;
    o->SetSize(static_cast<std::uint32_t>(c.I(eso_object::kWidth)),
               static_cast<std::uint32_t>(c.I(eso_object::kHeight)));
    // Comes after the links and the size are set, so the update already sees them.
    if (CTest3DObject* root = EsoObjectPool().Root())
        root->Update();
}

// A plain colour quad in screen space, centred on its position.
void CTestESOPlay::MakeColourQuad(const EsoCommand& c, CTest3DObject* o) {
    const auto byte = [&c](int offset) {
        // Held to 0..1 before the cast, since a float outside the byte's range has no defined
        // result. The fraction is cut off: 0.5 gives 127.
        const float v = c.F(offset);
        return static_cast<std::uint8_t>((v > 0 ? std::min(v, 1.0f) : 0.0f) * 255);
    };
    o->SetColour(byte(eso_object::kRed), byte(eso_object::kGreen), byte(eso_object::kBlue),
                 byte(eso_object::kAlpha));
    // No texture: code here treats a negative index as none.
    o->textureIndex = -1;
    // Halving drops the odd pixel, so a width of 101 gives a quad 100 wide.
    const int hw = c.I(eso_object::kWidth) >> 1, hh = c.I(eso_object::kHeight) >> 1;
    o->SetQuad(static_cast<float>(-hw), static_cast<float>(hh), static_cast<float>(hw),
               static_cast<float>(-hh));
    o->screenSpace = true;
    o->transform.SetPosition(0, 0, 0);
    // The untextured quad takes stage mode 2; objects with a texture get 3.
    o->stageMode = 2;
    if (c.U(eso_object::kFlags) & 0x80)
        o->backLayer = true;
}

// Kind 7: the object stands for a nested instance of another composition.
void CTestESOPlay::StartNestedInstance(int t, const EsoCommand& c, CTest3DObject* o, int index) {
    EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    const int comp = c.I(eso_object::kComposition);
    const EsoTrack& track = TrackAt(t);
    // The index comes from the effect's data and is used below to read the composition's size.
    if (comp < 0 || comp >= static_cast<int>(track.compositions.size())) {
        Report(SRCLOC, ReportLevel::Error, "composition index %d out of range", comp);
        return;
    }
    if (static_cast<int>(tp.instances.size()) >= kEsoMaxInstances) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    o->blendMode = ObjectBlend(c);
    EsoInstance in;
    // Taken before the push, so the number equals the entry's index, which is what
    // InstanceReference looks up.
    in.number = static_cast<int>(tp.instances.size());
    in.start = EsoFrame(c.F(eso_object::kInstanceStart));
    in.end = EsoFrame(c.F(eso_object::kInstanceEnd));
    in.hold = std::max(0, EsoFrame(c.F(eso_object::kHold)));
    in.reference = index;
    in.composition = comp;
    tp.instances.push_back(in);
    o->instance = true;
    const EsoComposition& ref = track.compositions[static_cast<std::size_t>(comp)];
    // The size is that of the composition played, not the one in the command.
    o->SetSize(static_cast<std::uint32_t>(std::max(0, ref.width)),
               static_cast<std::uint32_t>(std::max(0, ref.height)));
    // The object itself is not drawn. It serves as base and texture holder for the objects inside,
    // and VisibilityCommand keeps it hidden through the instance mark.
    o->active = false;
    o->shown = false;
    o->plainCreated = !(c.U(eso_object::kFlags) & 0x2);
}

// Makes a second object that lies flat on the ground below o. When the pool gives none, o simply
// goes without a shadow.
void CTestESOPlay::AddShadow(CTest3DObject* o, int index) {
    CTestTexture* tex = EsoShadowTexture() >= 0 ? GetTexture(EsoShadowTexture()) : nullptr;
    const int si = GetNewObject();
    CTest3DObject* s = Obj(si);
    if (!s)
        return;
    s->textureIndex = EsoShadowTexture();
    s->videoTexture = EsoShadowVideoTexture();
    // The video texture is the common shadow picture. The mark stops TextureCommand from replacing
    // it as if this object owned it.
    s->sharedTexture = true;
    s->stageMode = 3;
    if (tex)
        s->SetQuadFromTexture(static_cast<float>(tex->picture.width),
                              static_cast<float>(tex->picture.height),
                              static_cast<float>(tex->size), false);
    if (CTest3DObject* base = Obj(secondBase_))
        s->SetBaseObject(base, secondBase_, false);
    const gpu::Vector3 p = o->transform.GetPosition();
    // Height is fixed just above y = 0, whatever the height of the object; only x and z come from
    // it.
    s->transform.SetPosition(basePosition_.x + p.x, 0.1f, basePosition_.z + p.z);
    // A quarter turn about x lays the upright quad down.
    s->transform.SetRotationBase(90, 0, 0);
    s->shown = o->shown;
    s->active = true;
    s->backLayer = true;
    const float scale = shadowSize == 2 ? 3.0f : shadowSize == 1 ? 1.5f : 1.0f;
    s->transform.SetScale(scale, scale, 1);
    // VisibilityCommand finds the shadow through this index and shows or hides it with the object.
    o->shadow = si;
    (void)index;  // the shadow slot is the object's own
}

// Loads the picture and gives the object a video texture: one of its own in the main composition,
// or the one held by the instance's object when nested.
void CTestESOPlay::TextureCommand(const CommandRun& r) {
    const EsoCommand& c = r.c;
    CTest3DObject* o = r.o;
    char name[300];
    std::snprintf(name, sizeof name, "%s.png", c.Text(0));
    const int index = LoadTexture(name, textureTag, nullptr, nullptr);
    CTestTexture* tex = index >= 0 ? GetTexture(index) : nullptr;
    // A picture that cannot be loaded leaves the object's texture and quad as they were.
    if (!tex || !tex->image)
        return;
    if (r.nested) {
        // A negative track would become a huge index, so it falls back to track 0.
        CTest3DObject* ref = InstanceReference(std::max(0, o->track), r.instance);
        if (ref) {
            // Made by the first nested texture command that gets here; later ones share it, and
            // VisibilityCommand copies in the picture to be shown.
            if (!ref->videoTexture && Succeeded(tex->CreateVideoTexture(&ref->videoTexture)))
                (void)tex->CopyToVideoTexture(ref->videoTexture);  // reported inside
            o->videoTexture = ref->videoTexture;
            o->sharedTexture = true;
        }
    } else {
        if (o->sharedTexture)
            o->videoTexture = nullptr;  // another object's: never deleted here
        o->sharedTexture = false;
        (void)tex->CreateVideoTexture(&o->videoTexture);  // replaces its own; reported inside
        if (o->videoTexture)
            (void)tex->CopyToVideoTexture(o->videoTexture);  // reported inside
    }
    // The quad takes both the picture's size and the texture's, as the picture need not fill the
    // texture.
    o->SetQuadFromTexture(static_cast<float>(tex->picture.width),
                          static_cast<float>(tex->picture.height), static_cast<float>(tex->size),
                          o->screenSpace);
    o->textureIndex = index;
    o->stageMode = 3;
    o->SetSize(tex->size, tex->size);
}

void CTestESOPlay::VisibilityCommand(const CommandRun& r) {
    const EsoCommand& c = r.c;
    CTest3DObject* o = r.o;
    const int instance = r.instance;
    const bool visible = c.U(4) != 0;
    // An object that stands for an instance stays hidden even when the command says visible; what
    // is seen are the objects inside.
    o->shown = visible && !o->instance;
    if (CTest3DObject* s = Obj(o->shadow)) {
        s->shown = o->shown;
        // Recorded only for objects that have a shadow.
        if (visible)
            lastShown_ = r.object;
    }
    if (!r.nested)
        return;
    const EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(std::max(0, o->track))];
    // The instance's last frame in its own time: with start 10 and hold 40 that is frame 30.
    const bool last = instance >= 0 && instance < static_cast<int>(tp.instances.size()) &&
                      r.f == tp.instances[static_cast<std::size_t>(instance)].hold -
                                 tp.instances[static_cast<std::size_t>(instance)].start;
    if (last) {
        // Several visibility commands can meet on that frame. Only one that starts later than
        // those before it may copy, so an earlier picture cannot overwrite a later one.
        if (c.start <= lastVisibilityStart_)
            return;
        lastVisibilityStart_ = c.start;
    }
    CTest3DObject* ref = InstanceReference(std::max(0, o->track), instance);
    CTestTexture* tex = o->textureIndex >= 0 ? GetTexture(o->textureIndex) : nullptr;
    // Nested objects share the instance's video texture, so the one being shown must copy its
    // picture in.
    if (o->shown && ref && ref->videoTexture && tex && tex->image)
        (void)tex->CopyToVideoTexture(ref->videoTexture);  // reported inside
}

// Moves a position or an anchor along a cubic curve at an even pace. The first frame builds the
// curve and a table with one curve parameter per frame; later frames only look theirs up.
void CTestESOPlay::CurveCommand(EsoCommand& c, CTest3DObject* o, bool anchor, int start, int end,
                                int f) {
    // Position and anchor each have a curve, so both paths can run on one object at once.
    std::unique_ptr<EsoCurve>& curve = anchor ? o->anchorCurve : o->positionCurve;
    const int span = end - start;
    // A span beyond the cache's limit, or backwards, moves nothing.
    if (span < 0 || span > kEsoMaxCurveFrames)
        return;
    if (f == start) {
        if (!curve)
            curve = std::make_unique<EsoCurve>();
        EsoCurve& k = *curve;
        k.p[0] = {c.F(0), c.F(4), c.F(8)};
        k.p[3] = {c.F(32), c.F(36), c.F(40)};
        // The handles are stored relative to their end points: offsets 64 to 72 belong to the
        // start, 76 to 84 to the end.
        k.p[1] = {k.p[0].x + c.F(64) - 0.002f, k.p[0].y + c.F(68) - 0.002f,
                  k.p[0].z + c.F(72) - 0.002f};
        k.p[2] = {k.p[3].x + c.F(76) - 0.002f, k.p[3].y + c.F(80) - 0.002f,
                  k.p[3].z + c.F(84) - 0.002f};
        float running[101] = {};
        float total = 0;
        int samples = 0;
        // Adds up the length travelled in steps of 0.01. Rounding in u can allow one step more
        // than 100, hence the limit of 101 in both the loop and the array.
        for (float u = 0; u < 1 && samples < 101; u += 0.01f, ++samples) {
            total += PlaneSpeed(k.p, u) / 100;
            running[samples] = total;
        }
        k.table.assign(static_cast<std::size_t>(span) + 1, 0.0f);
        for (int j = 1; j < span; ++j) {
            // Each frame should cover an equal share of the length. With length 200 over 4 frames,
            // frame 1 aims at 50; at constant speed that is reached near sample 24, so u is 0.24.
            const float goal = static_cast<float>(j) * total / static_cast<float>(span);
            int s = 0;
            while (s < samples - 1 && running[s] < goal)
                ++s;
            k.table[static_cast<std::size_t>(j)] = static_cast<float>(s) / 100;
        }
        // The last frame lands exactly on the end point. With a span of 0 this is also the first
        // entry, so the object goes straight to the end.
        k.table[static_cast<std::size_t>(span)] = 1;
    }
    // If the first frame was skipped there is no table, or one left by a window of another length;
    // the object then stays where it is.
    if (!curve || curve->table.size() != static_cast<std::size_t>(span) + 1 || f < start || f > end)
        return;
    const gpu::Vector3 v = Bezier(curve->p, curve->table[static_cast<std::size_t>(f - start)]);
    if (anchor) {
        o->transform.SetAnchor(v.x - o->halfWidth, o->halfHeight - v.y, v.z);
        return;
    }
    const gpu::Vector3 p = Placed(v, o->screenSpace);
    o->transform.SetPosition(p.x, p.y, p.z);
    if (o->roleLeader)
        SetLinkedPositions(p.x, p.y, p.z);
}

}  // namespace talvenia::engine

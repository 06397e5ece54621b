// What each eso command does when the player runs it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/eso/EsoPlay.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr int kDoubleFlags = 0x4 | 0x8;

CTest3DObject* Obj(int index) {
    return EsoObjectPool().At(index);
}

// 0 when E = S; kept within the window so a late run lands on its end key.
float Progress(int f, int start, int end) {
    if (end == start)
        return 0;
    const float t = static_cast<float>(f - start) / static_cast<float>(end - start);
    return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

gpu::Vector3 LerpKeys(const EsoCommand& c, float t) {
    return {Lerp(c.F(0), c.F(32), t), Lerp(c.F(4), c.F(36), t), Lerp(c.F(8), c.F(40), t)};
}

float LerpSix(const EsoCommand& c, float t) {
    return Lerp(c.F(0), c.F(24), t);
}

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

bool CTestESOPlay::RoleFilterPasses(std::uint32_t flags) const {
    if ((flags & (0x20 | 0x100 | 0x200 | 0x400)) == 0)
        return true;
    if ((flags & 0x20) && !(roleMode & 0x1))
        return false;
    if (((flags & 0x200) && (roleFilter & 0x1)) || ((flags & 0x100) && (roleFilter & 0x2)) ||
        ((flags & 0x400) && (roleFilter & 0x4)))
        return true;
    return (flags & (0x100 | 0x200 | 0x400)) == 0;
}

CTest3DObject* CTestESOPlay::InstanceReference(int t, int instance) {
    const EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    if (instance < 0 || instance >= static_cast<int>(tp.instances.size()))
        return nullptr;
    return Obj(tp.instances[static_cast<std::size_t>(instance)].reference);
}

void CTestESOPlay::RunCommand(int t, EsoCommand& c, int object, int slot, int start, int end, int f,
                              bool nested, int instance) {
    CTest3DObject* o = Obj(object);
    const float k = Progress(f, start, end);
    EsoCamera& cam = TheEsoCamera();
    const auto placed = [this](const gpu::Vector3& v, bool screen) {
        return screen ? gpu::Vector3{v.x - halfWidth_, v.y - halfHeight_, 1}
                      : gpu::Vector3{v.x - halfWidth_, halfHeight_ - v.y, v.z};
    };
    if (c.opcode >= 11 && c.opcode <= 19 && mirror_)
        cam.mirror = 1;
    switch (c.opcode) {
        case 1:
            if (o)
                ObjectCommand(t, c, o, object, nested, instance);
            return;
        case 2:
            if (o)
                TextureCommand(c, o, nested, instance);
            return;
        case 3:
            if (o) {
                const gpu::Vector3 p = placed(LerpKeys(c, k), o->screenSpace);
                o->transform.SetPosition(p.x, p.y, p.z);
                if (o->roleLeader)
                    SetLinkedPositions(p.x, p.y, p.z);
            }
            return;
        case 4:
            if (o && start >= 0)
                CurveCommand(c, o, false, start, end, f);
            return;
        case 5:
            if (o) {
                const gpu::Vector3 s = LerpKeys(c, k);
                o->transform.SetScale(s.x / 100, s.y / 100, s.z / 100);
            }
            return;
        case 6:
        case 8:
        case 9:
            if (o) {
                gpu::Vector3 r = o->transform.GetRotationOffset();
                const float v = LerpSix(c, k);
                (c.opcode == 6 ? r.z : c.opcode == 8 ? r.x : r.y) = c.opcode == 9 ? v : -v;
                o->transform.SetRotation(r.x, r.y, r.z);
                if (o->roleLeader)
                    SetLinkedRotations(r.x, r.y, r.z);
            }
            return;
        case 7:
            if (o)
                o->SetAlpha(LerpSix(c, k) / 100);
            return;
        case 10:
            if (o) {
                const gpu::Vector3 r = LerpKeys(c, k);
                o->transform.SetRotationBase(-r.x, r.y, -r.z);
            }
            return;
        case 11:
        case 12: {
            const gpu::Vector3 p = placed(LerpKeys(c, k), false);
            EsoCameraSetTarget(p.x, p.y, p.z);
            return;
        }
        case 13:
        case 14: {
            const gpu::Vector3 p = placed(LerpKeys(c, k), false);
            EsoCameraSetPosition(p.x, p.y, p.z);
            return;
        }
        case 15:
            cam.animatedRotation.z = LerpSix(c, k);
            return;
        case 16:
            cam.animatedRotation.x = LerpSix(c, k);
            return;
        case 17:
            cam.animatedRotation.y = -LerpSix(c, k);
            return;
        case 18: {
            const gpu::Vector3 r = LerpKeys(c, k);
            EsoCameraSetRotationOffsets(r.x, -r.y, r.z);
            return;
        }
        case 19:
            EsoCameraSetZoom(LerpSix(c, k));
            return;
        case 22:
            if (slot >= 0 && o && o->gateOpen && soundSlots_[static_cast<std::size_t>(slot)] >= 0)
                AudioPlay(soundSlots_[static_cast<std::size_t>(slot)]);
            return;
        case 25:
            if (slot >= 0)
                soundSlots_[static_cast<std::size_t>(slot)] = AudioLoad(c.Text(0));
            return;
        case 57:
            if (o)
                VisibilityCommand(c, o, object, nested, instance, f);
            return;
        case 58:
            if (o) {
                const gpu::Vector3 a = LerpKeys(c, k);
                if (o->screenSpace)
                    o->transform.SetAnchor(a.x - o->halfWidth, a.y - o->halfHeight, 0);
                else
                    o->transform.SetAnchor(a.x - o->halfWidth, o->halfHeight - a.y, a.z);
            }
            return;
        case 59:
            if (o)
                CurveCommand(c, o, true, start, end, f);
            return;
        case 60:
            if (o && f == start &&
                ((o->role == 2 && roleMode == 2) || (o->role == 1 && roleMode != 2)))
                hitMarkerFired_ = true;
            return;
        case 61:
            if (f == start) {
                const int count = EsoFrame(c.F(4)) - f + 1;
                // Ranges are twice the amplitudes, held within int.
                const auto twice = [](std::int32_t v) {
                    return static_cast<int>(
                        std::clamp<std::int64_t>(std::int64_t{v} * 2, INT32_MIN, INT32_MAX));
                };
                EsoCameraSetShake(c.I(8), c.I(12), twice(c.I(12)), c.I(16), twice(c.I(16)), 0,
                                  count);
            }
            return;
        case 62:
            if (f == start)
                captured_ = {static_cast<float>(c.I(8)), static_cast<float>(c.I(12)),
                             static_cast<float>(c.I(16))};
            return;
        default:
            return;  // no effect
    }
}

void CTestESOPlay::ObjectCommand(int t, EsoCommand& c, CTest3DObject* o, int index, bool nested,
                                 int instance) {
    EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(t)];
    if (tp.looping)
        return;
    const int kind = c.I(eso_object::kKind);
    const std::uint32_t flags = c.U(eso_object::kFlags);
    const std::uint32_t blendFlags = c.U(eso_object::kBlend);
    const int blend = (blendFlags & 0x1) ? 2 : (blendFlags & 0x2) ? 1 : 0;
    if (kind == 3) {
        o->gateOpen = RoleFilterPasses(flags);
        return;
    }
    o->track = t;
    if (nested) {
        if (CTest3DObject* ref = InstanceReference(t, instance)) {
            o->SetBaseObject(ref, ref->poolIndex, false);
            o->blendMode = ref->blendMode;
            o->screenSpace = o->screenSpace || ref->screenSpace;
            o->backLayer = o->backLayer || ref->backLayer;
        }
    } else {
        o->blendMode = blend;
        o->active = true;
        if (flags & 0x1)
            AddShadow(o, index);
        if (flags & 0x800)
            hitObjectCreated_ = true;
        const bool leader =
            ((flags & kDoubleFlags) && (roleMode & 0x7)) || ((flags & 0x10) && (roleMode & 0x2));
        if (leader) {
            o->role = (flags & kDoubleFlags) ? 1 : 2;
            links_[0] = index;
            linksActive_ = true;
            for (int i = 1; i < 6; ++i)
                if (links_[static_cast<std::size_t>(i)] < 0)
                    links_[static_cast<std::size_t>(i)] = NewLinkedObject(newBase_, false);
            o->roleLeader = true;
            o->SetSize(static_cast<std::uint32_t>(c.I(eso_object::kWidth)),
                       static_cast<std::uint32_t>(c.I(eso_object::kHeight)));
            if (CTest3DObject* root = EsoObjectPool().Root())
                root->Update();
        }
        if (kind == 1 && (flags & (0x1 | 0x4 | 0x8 | 0x10 | 0x800)) == 0) {
            const auto byte = [&c](int offset) {
                const float v = c.F(offset);
                return static_cast<std::uint8_t>((v > 0 ? std::min(v, 1.0f) : 0.0f) * 255);
            };
            o->SetColour(byte(eso_object::kRed), byte(eso_object::kGreen), byte(eso_object::kBlue),
                         byte(eso_object::kAlpha));
            o->textureIndex = -1;
            const int hw = c.I(eso_object::kWidth) >> 1, hh = c.I(eso_object::kHeight) >> 1;
            o->SetQuad(static_cast<float>(-hw), static_cast<float>(hh), static_cast<float>(hw),
                       static_cast<float>(-hh));
            o->screenSpace = true;
            o->transform.SetPosition(0, 0, 0);
            o->stageMode = 2;
            if (flags & 0x80)
                o->backLayer = true;
        }
        o->SetSize(static_cast<std::uint32_t>(std::max(0, c.I(eso_object::kWidth))),
                   static_cast<std::uint32_t>(std::max(0, c.I(eso_object::kHeight))));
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
    if (kind != 7)
        return;
    const int comp = c.I(eso_object::kComposition);
    const EsoTrack& track = TrackAt(t);
    if (comp < 0 || comp >= static_cast<int>(track.compositions.size())) {
        Report(SRCLOC, ReportLevel::Error, "composition index %d out of range", comp);
        return;
    }
    if (static_cast<int>(tp.instances.size()) >= kEsoMaxInstances) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    o->blendMode = blend;
    EsoInstance in;
    in.number = static_cast<int>(tp.instances.size());
    in.start = EsoFrame(c.F(eso_object::kInstanceStart));
    in.end = EsoFrame(c.F(eso_object::kInstanceEnd));
    in.hold = std::max(0, EsoFrame(c.F(eso_object::kHold)));
    in.reference = index;
    in.composition = comp;
    tp.instances.push_back(in);
    o->instance = true;
    const EsoComposition& ref = track.compositions[static_cast<std::size_t>(comp)];
    o->SetSize(static_cast<std::uint32_t>(std::max(0, ref.width)),
               static_cast<std::uint32_t>(std::max(0, ref.height)));
    o->active = false;
    o->shown = false;
    o->plainCreated = !(flags & 0x2);
}

void CTestESOPlay::AddShadow(CTest3DObject* o, int index) {
    CTestTexture* tex = EsoShadowTexture() >= 0 ? GetTexture(EsoShadowTexture()) : nullptr;
    const int si = GetNewObject();
    CTest3DObject* s = Obj(si);
    if (!s)
        return;
    s->textureIndex = EsoShadowTexture();
    s->videoTexture = EsoShadowVideoTexture();
    s->sharedTexture = true;
    s->stageMode = 3;
    if (tex)
        s->SetQuadFromTexture(static_cast<float>(tex->picture.width),
                              static_cast<float>(tex->picture.height),
                              static_cast<float>(tex->size), false);
    if (CTest3DObject* base = Obj(secondBase_))
        s->SetBaseObject(base, secondBase_, false);
    const gpu::Vector3 p = o->transform.GetPosition();
    s->transform.SetPosition(basePosition_.x + p.x, 0.1f, basePosition_.z + p.z);
    s->transform.SetRotationBase(90, 0, 0);
    s->shown = o->shown;
    s->active = true;
    s->backLayer = true;
    const float scale = shadowSize == 2 ? 3.0f : shadowSize == 1 ? 1.5f : 1.0f;
    s->transform.SetScale(scale, scale, 1);
    o->shadow = si;
    (void)index;  // the shadow slot is the object's own
}

void CTestESOPlay::TextureCommand(EsoCommand& c, CTest3DObject* o, bool nested, int instance) {
    char name[300];
    std::snprintf(name, sizeof name, "%s.png", c.Text(0));
    const int index = LoadTexture(name, textureTag, nullptr, nullptr);
    CTestTexture* tex = index >= 0 ? GetTexture(index) : nullptr;
    if (!tex || !tex->image)
        return;
    if (nested) {
        CTest3DObject* ref = InstanceReference(std::max(0, o->track), instance);
        if (ref) {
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
    o->SetQuadFromTexture(static_cast<float>(tex->picture.width),
                          static_cast<float>(tex->picture.height), static_cast<float>(tex->size),
                          o->screenSpace);
    o->textureIndex = index;
    o->stageMode = 3;
    o->SetSize(tex->size, tex->size);
}

void CTestESOPlay::VisibilityCommand(EsoCommand& c, CTest3DObject* o, int index, bool nested,
                                     int instance, int f) {
    const bool visible = c.U(4) != 0;
    o->shown = visible && !o->instance;
    if (CTest3DObject* s = Obj(o->shadow)) {
        s->shown = o->shown;
        if (visible)
            lastShown_ = index;
    }
    if (!nested)
        return;
    const EsoTrackPlay& tp = trackPlay_[static_cast<std::size_t>(std::max(0, o->track))];
    const bool last = instance >= 0 && instance < static_cast<int>(tp.instances.size()) &&
                      f == tp.instances[static_cast<std::size_t>(instance)].hold -
                               tp.instances[static_cast<std::size_t>(instance)].start;
    if (last) {
        if (c.start <= lastVisibilityStart_)
            return;
        lastVisibilityStart_ = c.start;
    }
    CTest3DObject* ref = InstanceReference(std::max(0, o->track), instance);
    CTestTexture* tex = o->textureIndex >= 0 ? GetTexture(o->textureIndex) : nullptr;
    if (o->shown && ref && ref->videoTexture && tex && tex->image)
        (void)tex->CopyToVideoTexture(ref->videoTexture);  // reported inside
}

void CTestESOPlay::CurveCommand(EsoCommand& c, CTest3DObject* o, bool anchor, int start, int end,
                                int f) {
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
        k.p[1] = {k.p[0].x + c.F(64) - 0.002f, k.p[0].y + c.F(68) - 0.002f,
                  k.p[0].z + c.F(72) - 0.002f};
        k.p[2] = {k.p[3].x + c.F(76) - 0.002f, k.p[3].y + c.F(80) - 0.002f,
                  k.p[3].z + c.F(84) - 0.002f};
        float running[101] = {};
        float total = 0;
        int samples = 0;
        for (float u = 0; u < 1 && samples < 101; u += 0.01f, ++samples) {
            total += PlaneSpeed(k.p, u) / 100;
            running[samples] = total;
        }
        k.table.assign(static_cast<std::size_t>(span) + 1, 0.0f);
        for (int j = 1; j < span; ++j) {
            const float goal = static_cast<float>(j) * total / static_cast<float>(span);
            int s = 0;
            while (s < samples - 1 && running[s] < goal)
                ++s;
            k.table[static_cast<std::size_t>(j)] = static_cast<float>(s) / 100;
        }
        k.table[static_cast<std::size_t>(span)] = 1;
    }
    if (!curve || curve->table.size() != static_cast<std::size_t>(span) + 1 || f < start || f > end)
        return;
    const gpu::Vector3 v = Bezier(curve->p, curve->table[static_cast<std::size_t>(f - start)]);
    if (anchor) {
        o->transform.SetAnchor(v.x - o->halfWidth, o->halfHeight - v.y, v.z);
        return;
    }
    const gpu::Vector3 p = o->screenSpace ? gpu::Vector3{v.x - halfWidth_, v.y - halfHeight_, 1}
                                          : gpu::Vector3{v.x - halfWidth_, halfHeight_ - v.y, v.z};
    o->transform.SetPosition(p.x, p.y, p.z);
    if (o->roleLeader)
        SetLinkedPositions(p.x, p.y, p.z);
}

}  // namespace talvenia::engine

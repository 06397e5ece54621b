/*
 * Runs a list of timed key commands against one object, camera or mesh subset. Advance drives it:
 * Step starts the current key through StartKey on first use, then StepKey hands it to the function
 * for the target's kind, and the result code tells Advance whether to move to the next key with
 * the time in carried_. StartKey loads channels_ with values whose meaning depends on the command
 * (differences, absolute poses, speeds or an interval), and the step functions must read them back
 * the same way, so a command has to be changed in both places. The target has to stay the same
 * while a key runs, since the channels may hold values taken from it.
 */
#include "engine/render3d/RenderScript.h"

#include <cstring>

#include "engine/render3d/RenderObject.h"
#include "engine/render3d/ScriptedCamera.h"

namespace talvenia::engine {

namespace {

// Object commands.
enum : std::uint32_t {
    // These numbers are compared with key.command, so their order is part of the key data: a name
    // inserted in the middle would renumber all that follow. The same number means different
    // things by target: 4 is kObjRotateStep for an object but kCamDefaultAngles for a camera.
    kObjWait = 0,
    kObjMove,
    kObjMoveStep,
    kObjRotate,
    kObjRotateStep,
    kObjScale,
    kObjScaleStep,
    kObjRecoverPos,
    kObjRecoverRot,
    kObjRecoverScale,
    kObjSkip,
};
// Camera commands.
enum : std::uint32_t { kCamWait = 0, kCamMove, kCamRotate, kCamDefaultEye, kCamDefaultAngles };
// Texture commands.
enum : std::uint32_t { kTexWait = 0, kTexMove, kTexMove2, kTexStep };

// Key parameter 0 of the motion commands: 1 accelerates, 2 decelerates.
int MotionMode(std::int32_t param0) {
    // Any other value gives 0, the mode the plain timers also start with.
    return param0 == 1 ? 1 : param0 == 2 ? -1 : 0;
}

// Key durations and step intervals are in milliseconds while the advances are in seconds: 250
// becomes 0.25.
float Seconds(float milliseconds) {
    return milliseconds / 1000.0f;
}

void Add(SVec3& v, float x, float y, float z) {
    v.x += x;
    v.y += y;
    v.z += z;
}

}  // namespace

// The keys are copied, so the caller's array may go afterwards. It must not be this script's own
// list, which Clear empties before the copy.
void CRenderScript::Start(std::uint32_t count, const SRenderScriptKey* keys) {
    Clear();
    if (count == 0 || keys == nullptr)
        return;
    keys_.assign(keys, keys + count);
    active_ = true;
}

void CRenderScript::Clear() {
    keys_.clear();
    index_ = 0;
    carried_ = 0;
    active_ = false;
    started_ = false;
}

// Clearing started_ makes the next Step call StartKey for the new key. A script of one key wraps
// on every call, and an empty one reports a wrap too.
bool CRenderScript::NextKey() {
    started_ = false;
    if (keys_.empty()) {
        active_ = false;
        return true;
    }
    bool wrapped = false;
    if (++index_ >= keys_.size()) {
        index_ = 0;
        wrapped = true;
    }
    active_ = true;
    return wrapped;
}

int CRenderScript::Step(float seconds, const SScriptTarget& target) {
    if (!active_ || keys_.empty())
        return kScriptEnded;
    const SRenderScriptKey& key = keys_[index_];
    // The key is started only when it first runs, so relative keys take their start values from
    // the pose the previous key left.
    if (!started_) {
        StartKey(key, target);
        started_ = true;
    }
    const int r = StepKey(key, seconds, target);
    // An ended key leaves the script idle with index_ still on it. Until NextKey is called,
    // further steps return kScriptEnded and move nothing.
    if (r == kScriptEnded || r == kScriptCarry)
        active_ = false;
    return r;
}

void CRenderScript::Advance(float seconds, const SScriptTarget& target, bool stopAtEnd) {
    int r = Step(seconds, target);
    // Keys that take no time would chain for ever: a whole round of them
    // that used no time ends the advance.
    float carriedAtWrap = -1.0f;
    // With two keys of 100 ms, an advance of 0.25 s leaves 0.15 s after the first and 0.05 s after
    // the second, then wraps and runs the first key again for 0.05 s.
    while (r == kScriptEnded || r == kScriptCarry) {
        if (NextKey()) {
            if (stopAtEnd) {
                // NextKey has already gone back to key 0 and set the script active; both are
                // undone here, and the time left over is dropped.
                active_ = false;
                index_ = static_cast<std::uint32_t>(keys_.size()) - 1;
                return;
            }
            // The first wrap can't match, as carried time is never -1 there. A script of recover
            // keys alone therefore goes round twice before it returns.
            if (r == kScriptCarry && carried_ == carriedAtWrap)
                return;
            carriedAtWrap = carried_;
        }
        if (r != kScriptCarry)
            return;
        r = Step(carried_, target);
    }
}

void CRenderScript::StartKey(const SRenderScriptKey& key, const SScriptTarget& target) {
    keyDuration_ = Seconds(key.duration);
    keyTime_ = 0;
    timer_.Start(keyDuration_, 0, 1, 0);
    const int mode = MotionMode(key.param0);
    if (target.object != nullptr) {
        CRenderObject& o = *target.object;
        switch (key.command) {
            case kObjMove:
            case kObjScale:
                // Motion from 0 to the key's amount, not to a pose: StepObject adds only the
                // change since the last update, so other changes to the offset are kept.
                channels_[0].Start(keyDuration_, 0, key.param2, mode);
                channels_[1].Start(keyDuration_, 0, key.param3, mode);
                channels_[2].Start(keyDuration_, 0, key.param4, mode);
                break;
            case kObjRotate:
                channels_[0].Start(keyDuration_, o.rotationOffset.x,
                                   o.rotationOffset.x + key.param2, mode);
                channels_[1].Start(keyDuration_, o.rotationOffset.y,
                                   o.rotationOffset.y + key.param3, mode);
                channels_[2].Start(keyDuration_, o.rotationOffset.z,
                                   o.rotationOffset.z + key.param4, mode);
                break;
            case kObjMoveStep:
            case kObjRotateStep:
            case kObjScaleStep:
                // For the step commands param0 is the interval in milliseconds, not a motion mode,
                // and only the end of this channel is used, not its value.
                channels_[0].Start(Seconds(static_cast<float>(key.param0)), 0, 1, 0);
                break;
            default:
                break;
        }
    } else if (target.camera != nullptr) {
        CScriptedCamera& c = *target.camera;
        if (key.command == kCamMove) {
            const gpu::Vector3& eye = c.Position();
            channels_[0].Start(keyDuration_, eye.x, eye.x + key.param2, mode);
            channels_[1].Start(keyDuration_, eye.y, eye.y + key.param3, mode);
            channels_[2].Start(keyDuration_, eye.z, eye.z + key.param4, mode);
        } else if (key.command == kCamRotate) {
            channels_[0].Start(keyDuration_, c.Pitch(), c.Pitch() + key.param2, mode);
            channels_[1].Start(keyDuration_, c.Yaw(), c.Yaw() + key.param3, mode);
            channels_[2].Start(keyDuration_, c.Roll(), c.Roll() + key.param4, mode);
        }
    } else if (target.mesh != nullptr) {
        if (key.command == kTexMove) {
            channels_[0].Start(keyDuration_, 0, key.param2, mode);
            channels_[1].Start(keyDuration_, 0, key.param3, mode);
        } else if (key.command == kTexMove2) {
            // The channels hold speeds here, going from param2 to param3 for u and from param4 to
            // param5 for v.
            channels_[0].Start(keyDuration_, key.param2, key.param3, 0);
            channels_[1].Start(keyDuration_, key.param4, key.param5, 0);
        } else if (key.command == kTexStep) {
            channels_[0].Start(Seconds(static_cast<float>(key.param0)), 0, 1, 0);
        }
    }
}

int CRenderScript::StepTimer(float seconds) {
    keyTime_ += seconds;
    timer_.Update(seconds);
    // A key of no length ends in its first step and passes the whole advance on. A 1000 ms key at
    // 0.95 s that gets 0.1 s more carries about 0.05 s.
    if (keyTime_ < keyDuration_ && keyDuration_ > 1e-6f)
        return kScriptRunning;
    carried_ = keyTime_ - keyDuration_;
    if (!(carried_ >= 0))  // a NaN duration passes nothing on
        carried_ = 0;
    return kScriptCarry;
}

bool CRenderScript::StepInterval(float seconds, const SRenderScriptKey& key) {
    // At most one step an advance, however long the advance.
    if (channels_[0].Update(seconds) != 0)
        return false;
    // The full interval starts afresh and the overshoot is lost: with a 100 ms interval, an
    // advance of 250 ms gives one step, not two.
    channels_[0].Start(Seconds(static_cast<float>(key.param0)), 0, 1, 0);
    return true;
}

int CRenderScript::StepKey(const SRenderScriptKey& key, float seconds,
                           const SScriptTarget& target) {
    // The order of the tests matches StartKey, so a target with several pointers set is started
    // and stepped as the same kind.
    if (target.object != nullptr)
        return StepObject(key, seconds, *target.object);
    if (target.camera != nullptr)
        return StepCamera(key, seconds, *target.camera);
    if (target.mesh != nullptr)
        return StepTexture(key, seconds, target);
    return kScriptEnded;
}

int CRenderScript::StepObject(const SRenderScriptKey& key, float seconds, CRenderObject& o) {
    switch (key.command) {
        case kObjMove:
        case kObjScale: {
            SVec3& v = key.command == kObjMove ? o.positionOffset : o.scaleOffset;
            float d[3];
            for (int i = 0; i < 3; ++i) {
                channels_[i].Update(seconds);
                // If the channel reads 30 and then 70, the offset grows by 30 and then by 40.
                d[i] = channels_[i].GetValue() - channels_[i].GetPrevious();
            }
            Add(v, d[0], d[1], d[2]);
            break;
        }
        case kObjRotate:
            for (CAccelMotion& c : channels_)
                c.Update(seconds);
            // The channels began at the offset itself, so the result is assigned; a change made to
            // it elsewhere during the key is overwritten.
            o.rotationOffset = {channels_[0].GetValue(), channels_[1].GetValue(),
                                channels_[2].GetValue()};
            break;
        case kObjMoveStep:
        case kObjRotateStep:
        case kObjScaleStep:
            if (StepInterval(seconds, key)) {
                SVec3& v = key.command == kObjMoveStep     ? o.positionOffset
                           : key.command == kObjRotateStep ? o.rotationOffset
                                                           : o.scaleOffset;
                Add(v, key.param2, key.param3, key.param4);
            }
            break;
        case kObjRecoverPos:
            o.positionOffset = {};
            o.position = o.initialPosition;
            // Recover and skip keys ignore their duration and hand the whole advance to the next
            // key.
            carried_ = seconds;
            return kScriptCarry;
        case kObjRecoverRot:
            o.rotationOffset = {};
            o.rotation = o.initialRotation;
            carried_ = seconds;
            return kScriptCarry;
        case kObjRecoverScale:
            o.scaleOffset = {};
            o.scale = o.initialScale;
            carried_ = seconds;
            return kScriptCarry;
        case kObjSkip:
            carried_ = seconds;
            return kScriptCarry;
        default:
            break;
    }
    // Wait and unknown commands come straight here and only let the key's time pass.
    return StepTimer(seconds);
}

int CRenderScript::StepCamera(const SRenderScriptKey& key, float seconds, CScriptedCamera& c) {
    switch (key.command) {
        case kCamMove:
            for (CAccelMotion& m : channels_)
                m.Update(seconds);
            // Absolute positions, begun from the eye at the key's start: an eye set elsewhere
            // while the key runs is replaced at the next step.
            c.SetEye(channels_[0].GetValue(), channels_[1].GetValue(), channels_[2].GetValue());
            c.RecomputeTarget();
            (void)c.UpdateView();  // the software device's transforms cannot fail
            break;
        case kCamRotate:
            for (CAccelMotion& m : channels_)
                m.Update(seconds);
            c.SetCurrentAngles(channels_[0].GetValue(), channels_[1].GetValue());
            c.RecomputeTarget();
            c.SetRoll(channels_[2].GetValue());
            (void)c.UpdateView();  // as above
            break;
        case kCamDefaultEye:
            c.ResetEye();
            carried_ = seconds;
            return kScriptCarry;
        case kCamDefaultAngles:
            c.ResetAngles();
            carried_ = seconds;
            return kScriptCarry;
        default:
            break;
    }
    return StepTimer(seconds);
}

int CRenderScript::StepTexture(const SRenderScriptKey& key, float seconds,
                               const SScriptTarget& target) {
    CRenderElementEx& mesh = *target.mesh;
    float du = 0, dv = 0;
    switch (key.command) {
        case kTexMove:
            channels_[0].Update(seconds);
            channels_[1].Update(seconds);
            du = channels_[0].GetValue() - channels_[0].GetPrevious();
            dv = channels_[1].GetValue() - channels_[1].GetPrevious();
            break;
        case kTexMove2:
            channels_[0].Update(seconds);
            channels_[1].Update(seconds);
            // Speed times elapsed time: at a speed of 0.5, an advance of 0.1 s shifts u by 0.05.
            du = channels_[0].GetValue() * seconds;
            dv = channels_[1].GetValue() * seconds;
            break;
        case kTexStep:
            if (StepInterval(seconds, key)) {
                du = key.param2;
                dv = key.param3;
            }
            break;
        default:
            break;
    }
    // The pair of the slot counts from the end of the vertex: slot 1 the
    // last two floats, slot 0 the two before them.
    const std::uint32_t size = mesh.VertexSize();
    const std::uint32_t back = target.slot == 1 ? 8u : 16u;
    // The extra 12 keeps the write off the first twelve bytes of the vertex. With 32-byte vertices
    // slot 1 is at offset 24 and slot 0 at offset 16; slot 0 needs at least 28 bytes.
    if ((du != 0 || dv != 0) && size >= 12 + back && target.subset < mesh.Subsets().size()) {
        std::vector<std::uint8_t>& vertices = mesh.Vertices();
        for (std::uint16_t v : mesh.UsedVertices(target.subset)) {
            // An index past the vertex count is skipped, as its address would lie beyond the
            // vertices.
            if (v >= mesh.VertexCount())
                continue;
            std::uint8_t* p = vertices.data() + static_cast<std::size_t>(v) * size + size - back;
            float uv[2];
            // The vertices are raw bytes, so the floats are copied out and back instead of being
            // reached through a cast pointer. The shift stays in the vertex data and adds up over
            // advances.
            std::memcpy(uv, p, 8);
            uv[0] += du;
            uv[1] += dv;
            std::memcpy(p, uv, 8);
        }
    }
    // The key's time runs even when no vertex was moved, so a subset or vertex layout that doesn't
    // fit can't stall the script.
    return StepTimer(seconds);
}

}  // namespace talvenia::engine

/*
 * Turns an object's placement into its world matrix, drives its three script slots and keeps the
 * draw list sorted. The matrix is built anew at each call from the current values plus their
 * offsets. The list holds plain pointers and owns nothing, so an object has to outlive its stay
 * there, and a priority changed after insertion counts only from the next Resort.
 */
#include "engine/render3d/RenderObject.h"

#include "engine/animation/Angles.h"

namespace talvenia::engine {

void CRenderObject::StartScript(std::uint32_t slot, std::uint32_t count,
                                const SRenderScriptKey* keys) {
    if (slot < 3)
        scripts[slot].Start(count, keys);
}

void CRenderObject::StopScript(std::uint32_t slot) {
    for (std::uint32_t s = 0; s < 3; ++s)
        if (slot > 2 || slot == s)
            scripts[s].Stop();
}

bool CRenderObject::SetScriptCopy(std::uint32_t slot, std::uint32_t count,
                                  const SRenderScriptKey* keys) {
    if (slot > 2 || (count != 0 && keys == nullptr))
        return false;
    StopScript(slot);
    StartScript(slot, count, keys);  // the script keeps its own copy
    return true;
}

gpu::Matrix CRenderObject::GetWorldMatrix() const {
    const gpu::Matrix s = gpu::MatrixScaling(scale.x + scaleOffset.x, scale.y + scaleOffset.y,
                                             scale.z + scaleOffset.z);
    // Angles are kept in degrees and passed as yaw (y), pitch (x) and roll (z).
    const gpu::Matrix r = gpu::MatrixRotationYawPitchRoll(DegToRad(rotation.y + rotationOffset.y),
                                                          DegToRad(rotation.x + rotationOffset.x),
                                                          DegToRad(rotation.z + rotationOffset.z));
    const gpu::Matrix t =
        gpu::MatrixTranslation(position.x + positionOffset.x, position.y + positionOffset.y,
                               position.z + positionOffset.z);
    return gpu::MatrixMultiply(gpu::MatrixMultiply(s, r), t);
}

void CRenderListNode::AddObject(CRenderObject* object) {
    if (object != nullptr)
        Insert(object);
}

void CRenderListNode::Insert(CRenderObject* object) {
    for (CRenderObject* other : objects_) {
        if (other->mesh == object->mesh) {
            other->sharedMesh = true;
            object->sharedMesh = true;
        }
    }
    // The head's priority is -1: only priorities of 0 or more enter.
    if (object->priority <= -1)
        return;
    // Equal priorities are stepped over: into 0, 5, 5 a new 5 goes last and a new 3 before the
    // first 5.
    auto it = objects_.begin();
    while (it != objects_.end() && object->priority >= (*it)->priority)
        ++it;
    objects_.insert(it, object);
}

void CRenderListNode::Resort() {
    std::vector<CRenderObject*> all;
    // The list is emptied first and refilled through Insert, so an object whose priority has
    // become negative drops out here.
    all.swap(objects_);
    for (CRenderObject* o : all)
        Insert(o);
}

}  // namespace talvenia::engine

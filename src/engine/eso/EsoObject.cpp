/*
 * Holds the quads of the animations in one fixed pool, links them into a tree and turns that tree
 * into draw calls. Update walks from a node downwards and builds matrices and effective colours,
 * parent before child; DrawTree then reads those results, so a new position or colour shows only
 * after the next Update. Tree links are raw pointers and shadows are pool indices, both valid
 * because the object array stays put while the pool is set up. An object is given back with
 * UnUseObject and then Release, since the first needs the shadow index that the second clears.
 */
#include "engine/eso/EsoObject.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
// The blend operation the device numbers 3 (destination minus source).
constexpr std::uint32_t kBlendOpRevSubtract = 3;
// Corners come in the order left top, left bottom, right top, right bottom, so the two triangles
// share the edge between corners 1 and 2. SetQuad and SetQuadFromTexture both fill that order.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
constexpr std::uint32_t kIndex16 = 101;

// Takes degrees and turns about Z first, then Y, then X, as the left factor of a product applies
// first. Swapping factors alters poses that turn about more than one axis.
gpu::Matrix Rotation(const gpu::Vector3& r) {
    return gpu::MatrixMultiply(gpu::MatrixMultiply(gpu::MatrixRotationZ(r.z * kDegree),
                                                   gpu::MatrixRotationY(r.y * kDegree)),
                               gpu::MatrixRotationX(r.x * kDegree));
}

gpu::Matrix Mul(const gpu::Matrix& a, const gpu::Matrix& b) {
    return gpu::MatrixMultiply(a, b);
}

// A shared texture is just let go of, not deleted. The pointer is cleared in both cases, so a
// second call on the same object does nothing.
void DeleteVideoTexture(CTest3DObject* o) {
    if (o->videoTexture && !o->sharedTexture)
        (void)g_Graphics.DeleteTexture(o->videoTexture);  // false: not registered, nothing to free
    o->videoTexture = nullptr;
}

}  // namespace

void CTest3DMatrix::Reset() {
    position_ = rotationBase_ = rotation_ = anchor_ = {0, 0, 0};
    scale_ = {1, 1, 1};
    changed_ = false;
    scaleMatrix_ = local_ = world_ = pixel_ = gpu::MatrixIdentity();
    hasBase_ = false;
    base_ = nullptr;
    baseIndex_ = -1;
}

void CTest3DMatrix::SetPosition(float x, float y, float z) {
    position_ = {x, y, z};
    changed_ = true;
}

void CTest3DMatrix::SetScale(float x, float y, float z) {
    scale_ = {x, y, z};
    changed_ = true;
}

void CTest3DMatrix::SetAnchor(float x, float y, float z) {
    anchor_ = {x, y, z};
    changed_ = true;
}

void CTest3DMatrix::SetRotationBase(float x, float y, float z) {
    // Swaps the old base for the new one inside the sum: with base 10 and rotation 30 the offset
    // is 20, and a new base of 50 gives 30 - 10 + 50 = 70, still 20 past the base.
    rotation_ = {rotation_.x - rotationBase_.x + x, rotation_.y - rotationBase_.y + y,
                 rotation_.z - rotationBase_.z + z};
    rotationBase_ = {x, y, z};
    changed_ = true;
}

void CTest3DMatrix::SetRotation(float x, float y, float z) {
    rotation_ = {rotationBase_.x + x, rotationBase_.y + y, rotationBase_.z + z};
    changed_ = true;
}

gpu::Vector3 CTest3DMatrix::GetRotationOffset() const {
    return {rotation_.x - rotationBase_.x, rotation_.y - rotationBase_.y,
            rotation_.z - rotationBase_.z};
}

// Reads the translation row of the world matrix, so it gives the position as of the last update,
// not one set since.
gpu::Vector3 CTest3DMatrix::GetWorldPosition() const {
    return {world_(3, 0), world_(3, 1), world_(3, 2)};
}

void CTest3DMatrix::SetBaseMatrix(const CTest3DMatrix* base, int index) {
    // A null base is reported and the earlier base, if there is one, stays in force.
    if (!base) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("ＮＵＬＬなマトリクスが指定されました\n Index = %d \n"), index);
        return;
    }
    base_ = base;
    baseIndex_ = index;
    hasBase_ = true;
}

gpu::Matrix CTest3DMatrix::Local(const gpu::Matrix& translation, const gpu::Matrix& anchor,
                                 const gpu::Matrix* extraScale) {
    // The anchor goes first so that scaling and turning happen about it. With anchor 10, scale 2
    // and no rotation, a corner at x 10 ends at 0 and one at 15 ends at 10, before the position is
    // added.
    gpu::Matrix m = Mul(anchor, scaleMatrix_);
    if (extraScale)
        m = Mul(m, *extraScale);
    return Mul(Mul(m, Rotation(rotation_)), translation);
}

void CTest3DMatrix::Update3D() {
    scaleMatrix_ = gpu::MatrixScaling(scale_.x, scale_.y, scale_.z);
    local_ = Local(gpu::MatrixTranslation(position_.x, position_.y, position_.z),
                   gpu::MatrixTranslation(-anchor_.x, -anchor_.y, -anchor_.z), nullptr);
    // The base's world matrix is read as it stands, so the base must be updated first;
    // CTest3DObject::Update finishes a parent before its children.
    world_ = hasBase_ && base_ ? Mul(local_, base_->world_) : local_;
    changed_ = false;
}

void CTest3DMatrix::Update2D(bool parentIs2D) {
    scaleMatrix_ = gpu::MatrixScaling(scale_.x, scale_.y, 1);
    // Positions count y downwards while the result has y upwards, hence the minus. The anchor is
    // negated once to subtract it and once more for this flip, which leaves its y positive.
    const gpu::Matrix t = gpu::MatrixTranslation(position_.x, -position_.y, position_.z);
    const gpu::Matrix a = gpu::MatrixTranslation(-anchor_.x, anchor_.y, -anchor_.z);
    const bool based = hasBase_ && base_;
    if (based && parentIs2D) {
        local_ = Local(t, a, nullptr);
        pixel_ = Mul(local_, base_->pixel_);
    } else if (based) {
        // Under a 3D parent a screen-space object takes on only the parent's scale, not its
        // position or rotation.
        local_ = Local(t, a, &base_->scaleMatrix_);
        pixel_ = local_;
    } else {
        local_ = Local(t, a, nullptr);
        pixel_ = local_;
    }
    // Pixel (400, 300) becomes (1, 1), the corner of clip space. pixel_ itself stays in pixels
    // because children multiply by it, and the division must happen only once along the chain.
    world_ = Mul(pixel_, gpu::MatrixScaling(1.0f / 400, 1.0f / 300, 1));
    changed_ = false;
}

CTest3DObject::CTest3DObject() = default;
CTest3DObject::~CTest3DObject() = default;

void CTest3DObject::ResetFields() {
    // The index is the object's place in the pool array, so it has to survive the reset that
    // clears everything else.
    const int keepIndex = poolIndex;
    textureIndex = -1;
    videoTexture = nullptr;
    sharedTexture = plainCreated = false;
    for (int i = 0; i < 4; ++i)
        shape[i] = drawn[i] = EsoVertex{};
    transform.Reset();
    for (int i = 0; i < 4; ++i) {
        colour[i] = 255;
        colourF[i] = 1;
        effective[i] = 0;
    }
    colourChanged = effectiveChanged = false;
    blendMode = 1;
    stageMode = 3;
    shown = active = screenSpace = instance = false;
    track = -1;
    width = height = 0;
    halfWidth = halfHeight = 0;
    positionCurve.reset();
    anchorCurve.reset();
    parent = firstChild = next = previous = nullptr;
    parentIndex = -1;
    inUse = false;
    poolIndex = keepIndex;
    shadow = -1;
    role = 0;
    roleLeader = backLayer = gateOpen = false;
}

// Puts this object at the head or the tail of the new parent's child chain. DrawTree goes through
// the chain backwards, so the head is drawn last and covers its siblings. A null parent changes
// nothing; Unlink is what detaches.
void CTest3DObject::SetBaseObject(CTest3DObject* newParent, int index, bool atFront) {
    if (newParent == this) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("同一オブジェクトをリンクしてます\n ObjectIndex = %d \n"), index);
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    if (!newParent)
        return;
    if (parent) {
        // Already a child here, so it keeps its place. With atFront the call goes on, which moves
        // an existing child to the head.
        if (parent == newParent && !atFront)
            return;
        Unlink(true);
    }
    parent = newParent;
    if (!newParent->firstChild) {
        newParent->firstChild = this;
    } else if (atFront) {
        next = newParent->firstChild;
        next->previous = this;
        newParent->firstChild = this;
    } else {
        CTest3DObject* last = newParent->firstChild;
        while (last->next)
            last = last->next;
        last->next = this;
        previous = last;
    }
    parentIndex = index;
    transform.SetBaseMatrix(&newParent->transform, index);
}

void CTest3DObject::Unlink(bool dropChildren) {
    if (parent) {
        // The neighbours are joined to each other before next and previous are cleared below, or
        // the rest of the chain would be lost.
        if (parent->firstChild == this)
            parent->firstChild = next;
        if (previous)
            previous->next = next;
        if (next)
            next->previous = previous;
    }
    parent = nullptr;
    next = previous = nullptr;
    if (dropChildren && firstChild) {
        CTest3DObject* child = firstChild;
        child->parent = nullptr;
        child->next = child->previous = nullptr;
        firstChild = nullptr;
    }
}

void CTest3DObject::SetSize(std::uint32_t w, std::uint32_t h) {
    width = w;
    height = h;
    halfWidth = static_cast<float>(w) / 2;
    halfHeight = static_cast<float>(h) / 2;
}

void CTest3DObject::SetColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t bytes[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        colour[i] = bytes[i];
        colourF[i] = static_cast<float>(bytes[i]) / 255;
    }
    colourChanged = true;
}

void CTest3DObject::SetAlpha(float a) {
    // The byte is clamped and truncated, so 0.5 gives 127, while colourF keeps the value exactly
    // as passed, even outside 0 to 1.
    const float unit = a > 0 ? std::min(a, 1.0f) : 0.0f;  // NaN gives 0
    colour[3] = static_cast<std::uint8_t>(unit * 255);
    colourF[3] = a;
    colourChanged = true;
}

void CTest3DObject::SetQuad(float left, float top, float right, float bottom) {
    const float corners[4][4] = {
        {left, top, 0, 0}, {left, bottom, 0, 1}, {right, top, 1, 0}, {right, bottom, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        shape[i] = {corners[i][0], corners[i][1], 0, 0xFFFFFFFF, corners[i][2], corners[i][3]};
        drawn[i] = shape[i];
    }
}

void CTest3DObject::SetQuadFromTexture(float w, float h, float s, bool screen) {
    // The image may fill only part of a square texture of side s, so the far edge is pulled in a
    // little to keep filtering off the texels beyond it. For w 100 and s 128, u1 is 0.78125 -
    // 0.005 = 0.77625; in the screen case it is 99.5 / 128, about 0.7773, and the near edge moves
    // in by half a texel too.
    float u0 = 0, v0 = 0, u1 = w / s - 0.5f / w, v1 = h / s - 0.5f / h;
    if (screen) {
        u0 = 0.5f / s;
        v0 = 0.5f / s;
        u1 = (w - 0.5f) / s;
        v1 = (h - 0.5f) / s;
    }
    const float xs[4] = {-w / 2, -w / 2, w / 2, w / 2};
    const float ys[4] = {h / 2, h / 2 - h, h / 2, h / 2 - h};
    const float us[4] = {u0, u0, u1, u1};
    const float vs[4] = {v0, v1, v0, v1};
    for (int i = 0; i < 4; ++i) {
        // The old vertex colour is read back into the new vertex, so a colour set earlier survives
        // a change of size.
        shape[i] = {xs[i], ys[i], 0, shape[i].colour, us[i], vs[i]};
        drawn[i] = shape[i];
        if (screen)
            drawn[i].z = 0;
    }
}

HRESULT CTest3DObject::SetVertexColour(int index, std::uint32_t c) {
    if (index < 0 || index > 3) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    shape[index].colour = drawn[index].colour = c;
    return S_OK;
}

void CTest3DObject::SetAllVertexColours(std::uint32_t c) {
    for (int i = 0; i < 4; ++i)
        shape[i].colour = drawn[i].colour = c;
}

std::uint32_t CTest3DObject::EffectiveArgb() const {
    // Effective r, g, b, a of 255, 128, 0, 64 pack to 0x40FF8000.
    return static_cast<std::uint32_t>(effective[3]) << 24 |
           static_cast<std::uint32_t>(effective[0]) << 16 |
           static_cast<std::uint32_t>(effective[1]) << 8 | effective[2];
}

void CTest3DObject::Update() {
    // Siblings are walked in a loop and only children recurse, so the stack grows with the depth
    // of the tree, not with its width. Each object is finished before its children, which read its
    // matrices and effective colour.
    for (CTest3DObject* o = this; o; o = o->next) {
        if (o->screenSpace) {
            o->transform.Update2D(o->parent && o->parent->screenSpace);
        } else {
            o->transform.Update3D();
            // The shadow follows x and z at a fixed height. Its matrices take this in when the
            // walk reaches the shadow itself: this frame if it comes later, else the next.
            CTest3DObject* s = o->shadow >= 0 ? EsoObjectPool().At(o->shadow) : nullptr;
            if (s) {
                const gpu::Vector3 w = o->transform.GetWorldPosition();
                s->transform.SetPosition(w.x, 0.1f, w.z);
            }
        }
        if (o->parent) {
            // Fading a parent fades the whole subtree: colour 200 under a parent value of 128
            // gives 200 * 128 / 255 = 100, rounded down.
            for (int i = 0; i < 4; ++i)
                o->effective[i] =
                    static_cast<std::uint8_t>(o->colour[i] * o->parent->effective[i] / 255);
            o->effectiveChanged = o->colourChanged || o->parent->effectiveChanged;
        } else {
            for (int i = 0; i < 4; ++i)
                o->effective[i] = o->colour[i];
            o->effectiveChanged = o->colourChanged;
        }
        if (o->firstChild)
            o->firstChild->Update();
    }
}

void CTest3DObject::Draw(EsoDrawContext& c, bool backPass) {
    if (!shown || !active || backLayer != backPass)
        return;
    // A 3D object without a texture is skipped, but a screen-space one is still drawn as a plain
    // quad.
    if (!screenSpace && !videoTexture)
        return;
    // Recorded before the device check, so the draw order can be collected with no device at all.
    if (c.order)
        c.order->push_back(poolIndex);
    if (!c.device)
        return;
    gpu::Device* d = c.device;
    d->SetTransform(gpu::ts::World, transform.World());
    EsoVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = drawn[i];
        // The effective colour replaces the colour stored in each vertex, for this draw only.
        v[i].colour = EffectiveArgb();
    }
    namespace rsv = gpu::rsv;
    const auto blend = [d](std::uint32_t op, std::uint32_t dest) {
        d->SetRenderState(gpu::rs::AlphaBlendEnable, 1);
        d->SetRenderState(gpu::rs::BlendOp, op);
        d->SetRenderState(gpu::rs::SrcBlend, rsv::BlendSrcAlpha);
        d->SetRenderState(gpu::rs::DestBlend, dest);
    };
    switch (blendMode) {
        case 0:
        case 1:
            blend(rsv::BlendOpAdd, rsv::BlendInvSrcAlpha);
            break;
        case 2:
            blend(rsv::BlendOpAdd, rsv::BlendOne);
            break;
        case 3:
            blend(kBlendOpRevSubtract, rsv::BlendOne);
            break;
        // Another mode sets nothing and so draws with the blend state the previous quad left.
        default:
            break;
    }
    // The same operation serves colour and alpha, so in stage mode 1 the vertex colour, and any
    // fade with it, has no effect.
    const std::uint32_t op = stageMode == 1   ? gpu::top::SelectArg1
                             : stageMode == 2 ? gpu::top::SelectArg2
                                              : gpu::top::Modulate;
    d->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
    d->SetTextureStageState(0, gpu::tss::ColorArg2, gpu::ta::Diffuse);
    d->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
    d->SetTextureStageState(0, gpu::tss::AlphaArg2, gpu::ta::Diffuse);
    d->SetTextureStageState(0, gpu::tss::ColorOp, op);
    d->SetTextureStageState(0, gpu::tss::AlphaOp, op);
    d->SetFVF(kEsoVertexFvf);
    const HRESULT hr =
        d->DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, 4, 2, kQuadIndices,
                                  static_cast<gpu::Format>(kIndex16), v, sizeof v[0]);
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "eso quad");
}

void CTest3DObject::DrawTree(EsoDrawContext& c, bool backPass) {
    // Later siblings first, each after its children: the walk of the
    // sibling chain backwards.
    std::vector<CTest3DObject*> chain;
    for (CTest3DObject* o = this; o; o = o->next)
        chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CTest3DObject* o = *it;
        // Children go before their parent, so the parent covers them. They also leave their own
        // texture bound, which is why this object's texture is set after the recursion.
        if (o->firstChild)
            o->firstChild->DrawTree(c, backPass);
        if (c.device) {
            CVTexture* t = o->videoTexture;
            // A live texture of this device, or unbinding.
            (void)c.device->SetTexture(
                0, t && !t->IsTemporarilyReleased() ? t->GetD3DTexturePtr() : gpu::TexturePtr{});
            // World matrices of screen-space objects already end in clip space, so view and
            // projection must be identity for them. The flag lives in the context, so the matrices
            // change only when the kind of object does, across recursion and passes alike.
            if (o->screenSpace && !c.identitySet) {
                c.device->SetTransform(gpu::ts::View, gpu::MatrixIdentity());
                c.device->SetTransform(gpu::ts::Projection, gpu::MatrixIdentity());
                c.identitySet = true;
            } else if (!o->screenSpace && c.identitySet) {
                c.device->SetTransform(gpu::ts::View, c.view);
                c.device->SetTransform(gpu::ts::Projection, c.projection);
                c.identitySet = false;
            }
        }
        o->Draw(c, backPass);
    }
}

void CTest3DObject::Release() {
    positionCurve.reset();
    anchorCurve.reset();
    // Must come before ResetFields, which clears both the pointer and the shared flag this call
    // depends on. Unlink likewise needs the links that ResetFields wipes.
    DeleteVideoTexture(this);
    transform.Reset();
    Unlink(true);
    ResetFields();
}

void CEsoObjectPool::SetUp() {
    if (!objects_)
        objects_ = std::make_unique<CTest3DObject[]>(kEsoPoolSize);
    // A repeated set-up releases all objects but keeps the array, so indices held from before then
    // refer to blank objects.
    for (int i = 0; i < kEsoPoolSize; ++i) {
        CTest3DObject& o = objects_[static_cast<std::size_t>(i)];
        o.Release();
        o.poolIndex = i;
    }
    (void)GetNewObject();  // the root: the fresh pool has object 0 free
}

CTest3DObject* CEsoObjectPool::At(int index) {
    // Index -1 gives null, so callers can pass an unset index and test only the result.
    if (!objects_ || index < 0 || index >= kEsoPoolSize)
        return nullptr;
    return &objects_[static_cast<std::size_t>(index)];
}

int CEsoObjectPool::GetNewObject() {
    // Scans for the lowest free slot and clears nothing in it; a blank object relies on Release
    // having run when it was given back. A pool that is not set up ends in the same report and -1.
    for (int i = 0; objects_ && i < kEsoPoolSize; ++i) {
        CTest3DObject& o = objects_[static_cast<std::size_t>(i)];
        if (!o.inUse) {
            o.inUse = true;
            return i;
        }
    }
    Report(SRCLOC, ReportLevel::Error, "%s",
           text::Cp932("オブジェクト確保できません。最大を超えました。"));
    return -1;
}

void CEsoObjectPool::UnUseObject(CTest3DObject* object) {
    if (!object) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("開放オブジェクトがＮＵＬＬです。"));
        return;
    }
    DeleteVideoTexture(object);
    object->textureIndex = -1;
    object->inUse = false;
    // The shadow gets its full Release here, because the caller's Release of the object itself
    // will forget the shadow index.
    if (CTest3DObject* s = At(object->shadow); s && s != object) {
        DeleteVideoTexture(s);
        s->textureIndex = -1;
        s->inUse = false;
        s->Release();
    }
}

void CEsoObjectPool::ReleaseObjectTextures() {
    for (int i = 0; objects_ && i < kEsoPoolSize; ++i) {
        CTest3DObject& o = objects_[static_cast<std::size_t>(i)];
        // The pointer stays in the object, which is how RestoreObjectTextures finds the same
        // texture again. Shared textures are left out of both passes.
        if (o.inUse && o.videoTexture && !o.sharedTexture &&
            !o.videoTexture->IsTemporarilyReleased())
            (void)o.videoTexture->TemporaryRelease();  // reported inside; restored later
    }
}

void CEsoObjectPool::RestoreObjectTextures() {
    for (int i = 0; objects_ && i < kEsoPoolSize; ++i) {
        CTest3DObject& o = objects_[static_cast<std::size_t>(i)];
        if (o.inUse && o.videoTexture && !o.sharedTexture &&
            o.videoTexture->IsTemporarilyReleased())
            (void)o.videoTexture->Restore();  // reported inside; drawn without it otherwise
    }
}

int CEsoObjectPool::InUseCount() const {
    int n = 0;
    for (int i = 0; objects_ && i < kEsoPoolSize; ++i)
        n += objects_[static_cast<std::size_t>(i)].inUse ? 1 : 0;
    return n;
}

void CEsoObjectPool::Free() {
    // Release mends links in neighbouring objects, so they must all still exist; the array goes
    // only after the loop.
    for (int i = 0; objects_ && i < kEsoPoolSize; ++i)
        if (objects_[static_cast<std::size_t>(i)].inUse)
            objects_[static_cast<std::size_t>(i)].Release();
    objects_.reset();
}

namespace {

CEsoObjectPool& OwnPool() {
    static CEsoObjectPool pool;
    return pool;
}

CEsoObjectPool* g_pool = nullptr;

}  // namespace

CEsoObjectPool& EsoObjectPool() {
    return g_pool ? *g_pool : OwnPool();
}

void InstallEsoPool(CEsoObjectPool* pool) {
    // The pool is not owned: it must outlive its use here, or null must be installed before it
    // goes.
    g_pool = pool;
}

void InitEsoPool() {
    EsoObjectPool().SetUp();
}

void FreeOwnEsoPool() {
    // Acts on the set-up's own pool even while another one is installed.
    OwnPool().Free();
}

}  // namespace talvenia::engine

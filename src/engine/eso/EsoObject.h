#pragma once
// What an eso animation shows: quads with a transform, a colour, a blend
// mode and a place in an object tree. All players share one pool of 8192
// objects; object 0 is the global root that is updated and drawn each
// frame. 3D objects stand in the camera's perspective space; screen-space
// objects take pixels of an 800x600 design screen centred on the origin.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::gpu {
class Device;
}  // namespace talvenia::gpu

namespace talvenia::engine {

class CVTexture;

class CTest3DMatrix {
public:
    CTest3DMatrix() { Reset(); }
    void Reset();

    void SetPosition(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetAnchor(float x, float y, float z);
    // Keeps the offsets set through SetRotation.
    void SetRotationBase(float x, float y, float z);
    // rotation = base + (x, y, z)
    void SetRotation(float x, float y, float z);
    gpu::Vector3 GetRotationOffset() const;
    gpu::Vector3 GetPosition() const { return position_; }
    gpu::Vector3 GetScale() const { return scale_; }
    gpu::Vector3 GetWorldPosition() const;
    void SetBaseMatrix(const CTest3DMatrix* base, int index);

    void Update3D();
    void Update2D(bool parentIs2D);

    const gpu::Matrix& World() const { return world_; }
    const gpu::Matrix& Pixel() const { return pixel_; }
    const gpu::Matrix& ScaleMatrix() const { return scaleMatrix_; }
    const CTest3DMatrix* Base() const { return base_; }
    int BaseIndex() const { return baseIndex_; }

private:
    gpu::Matrix Local(const gpu::Matrix& translation, const gpu::Matrix& anchor,
                      const gpu::Matrix* extraScale);

    gpu::Vector3 position_, rotationBase_, rotation_, scale_, anchor_;
    bool changed_ = false;
    gpu::Matrix scaleMatrix_, local_, world_, pixel_;
    bool hasBase_ = false;
    const CTest3DMatrix* base_ = nullptr;
    int baseIndex_ = -1;
};

struct EsoVertex {  // vertex format 0x142: position, diffuse, one texture coordinate
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
constexpr std::uint32_t kEsoVertexFvf = 0x142;

// A curved move: the cubic's four points and, one a frame from the
// command's start, the curve parameter that keeps the speed constant.
struct EsoCurve {
    gpu::Vector3 p[4] = {};
    std::vector<float> table;
};

// What a draw of the tree needs besides the objects.
struct EsoDrawContext {
    gpu::Device* device = nullptr;
    gpu::Matrix view = gpu::MatrixIdentity();
    gpu::Matrix projection = gpu::MatrixIdentity();
    bool identitySet = false;           // view and projection are identity now
    std::vector<int>* order = nullptr;  // when set, receives the pool index of each object drawn
};

class CTest3DObject {
public:
    CTest3DObject();
    ~CTest3DObject();
    CTest3DObject(const CTest3DObject&) = delete;
    CTest3DObject& operator=(const CTest3DObject&) = delete;

    void SetBaseObject(CTest3DObject* parent, int parentIndex, bool atFront);
    void Unlink(bool dropChildren);
    void SetSize(std::uint32_t w, std::uint32_t h);
    void SetColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void SetAlpha(float a);
    void SetTextureIndex(int index) { textureIndex = index; }
    void SetQuad(float left, float top, float right, float bottom);
    void SetQuadFromTexture(float w, float h, float textureSize, bool screen);
    HRESULT SetVertexColour(int index, std::uint32_t colour);
    void SetAllVertexColours(std::uint32_t colour);
    void Update();
    void Draw(EsoDrawContext& context, bool backPass);
    void DrawTree(EsoDrawContext& context, bool backPass);
    void Release();

    // The effective colour packed A R G B.
    std::uint32_t EffectiveArgb() const;

    int textureIndex = -1;
    CVTexture* videoTexture = nullptr;
    bool sharedTexture = false;
    bool plainCreated = false;
    EsoVertex shape[4] = {};
    EsoVertex drawn[4] = {};
    CTest3DMatrix transform;
    std::uint8_t colour[4] = {255, 255, 255, 255};  // r, g, b, a
    float colourF[4] = {1, 1, 1, 1};
    bool colourChanged = false;
    std::uint8_t effective[4] = {};
    bool effectiveChanged = false;
    int blendMode = 1;  // 0, 1 normal, 2 additive, 3 reverse subtract
    int stageMode = 3;  // 1 texture, 2 vertex colour, 3 both
    bool shown = false;
    bool active = false;
    bool screenSpace = false;
    bool instance = false;
    int track = -1;
    std::uint32_t width = 0, height = 0;
    float halfWidth = 0, halfHeight = 0;
    std::unique_ptr<EsoCurve> positionCurve;
    std::unique_ptr<EsoCurve> anchorCurve;
    CTest3DObject* parent = nullptr;
    CTest3DObject* firstChild = nullptr;
    CTest3DObject* next = nullptr;
    CTest3DObject* previous = nullptr;
    int parentIndex = -1;
    bool inUse = false;
    int poolIndex = 0;
    int shadow = -1;
    int role = 0;
    bool roleLeader = false;
    bool backLayer = false;
    bool gateOpen = false;

private:
    void ResetFields();
};

// The shared pool.
constexpr int kEsoPoolSize = 8192;

class CEsoObjectPool {
public:
    // Resets every object, numbers them and takes object 0 as the root.
    void SetUp();
    bool IsSetUp() const { return objects_ != nullptr; }
    // The lowest free index, or -1 (reported).
    int GetNewObject();
    void UnUseObject(CTest3DObject* object);
    void ReleaseObjectTextures();
    void RestoreObjectTextures();
    CTest3DObject* At(int index);
    CTest3DObject* Root() { return At(0); }
    int InUseCount() const;
    // Every object released, then the objects themselves.
    void Free();

private:
    std::unique_ptr<CTest3DObject[]> objects_;
};

// The installed pool: the battle's, else the set-up's own.
CEsoObjectPool& EsoObjectPool();
// Null installs the set-up's own pool.
void InstallEsoPool(CEsoObjectPool* pool);
// Sets up the installed pool; its object 0 becomes the global root.
void InitEsoPool();
void FreeOwnEsoPool();

}  // namespace talvenia::engine

#pragma once
// Queries of the strategy map against a loaded scene: objects by name, a
// ray against a mesh's triangles, sliding along the wall and the ground's
// height below a point. No spatial index: every triangle is tried.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Math.h"

namespace talvenia::engine {

class CRenderElementEx;
class CRenderObject;
class CRenderScene;

// The first object whose lower-cased name starts with name.
CRenderObject* SLGFindSceneObject(CRenderScene* scene, const char* name);
CRenderObject* SLGFindSceneObjectWall(CRenderScene* scene);
CRenderObject* SLGFindSceneObjectGround(CRenderScene* scene);

// What a ray starts from: callers pass this as the nearest distance.
constexpr float kNoHitDistance = 3.4028235e38f;
// The nearest hit below *nearest (updated) over every triangle of the mesh,
// its corners moved by the world matrix when one is given. The tangent is
// the triangle's first horizontal edge direction.
bool SLGIntersectMesh(gpu::Vector3* hit, float* nearest, gpu::Vector3* tangent,
                      const gpu::Matrix* world, const gpu::Vector3& direction,
                      const gpu::Vector3& origin, const CRenderElementEx* mesh);
// Moves the target so that the way from start to it runs along the wall
// instead of through it; after kSlideRounds corrections that still meet a
// wall the target is the last point slid to.
constexpr int kSlideRounds = 16;
HRESULT SLGSlideWall(gpu::Vector3* target, const gpu::Vector3* start, CRenderScene* scene,
                     const CRenderElementEx* wall);
// The point's height becomes the ground's below it (the ground mesh alone,
// or every object of the scene); x and z stay.
HRESULT SLGGetSceneObjectPos(gpu::Vector3* point, CRenderScene* scene,
                             const CRenderElementEx* ground);

}  // namespace talvenia::engine

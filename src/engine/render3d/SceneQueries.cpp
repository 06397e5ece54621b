/*
 * Answers spatial and name questions about a loaded scene by plain linear search, keeping no state
 * between calls. The ray test over a mesh's triangles is the core: the wall slide casts it
 * horizontally and the ground lookup casts it straight down. The caller owns the nearest distance,
 * which goes in as a limit and comes back lowered, so one value carried across several meshes
 * yields the closest hit of them all.
 */
#include "engine/render3d/SceneQueries.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/render3d/RenderObject.h"
#include "engine/render3d/RenderScene.h"
#include "engine/render3d/RenderSupport.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// A name is compared as at most this many bytes.
constexpr std::size_t kNameLimit = 256;
// The ground is looked for from this far above the point.
constexpr float kGroundRayHeight = 3000.0f;

// The position is the first three floats of a vertex, copied out as bytes because the buffer has
// no float type. The caller must already have checked the index and a vertex size of at least 12.
gpu::Vector3 Corner(const CRenderElementEx& mesh, std::uint16_t index, const gpu::Matrix* world) {
    float p[3];
    std::memcpy(p, mesh.Vertices().data() + std::size_t{index} * mesh.VertexSize(), sizeof p);
    const gpu::Vector3 v{p[0], p[1], p[2]};
    return world != nullptr ? gpu::Vec3TransformCoord(v, *world) : v;
}

// The horizontal direction and length from a to b.
struct SHorizontal {
    gpu::Vector3 direction;
    float length;
};
// Height is ignored: from (0, 5, 0) to (3, 9, 4) the length is 5 and the direction (0.6, 0, 0.8).
SHorizontal Horizontal(const gpu::Vector3& a, const gpu::Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    return {gpu::Vec3Normalize({dx, 0, dz}), length};
}

// Without a hit the height stays as it was and the result is still S_OK, so success does not prove
// there is ground.
HRESULT GroundHeight(gpu::Vector3* point, CRenderObjectScene* scene,
                     const CRenderElementEx* ground) {
    if (point == nullptr || scene == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("与えられた引数 (CRenderObjectScene *lpScene) が不正です。"));
    // Starting high up lets a point below the surface be lifted to it: with y 10 and ground at 25,
    // the ray starts at 3010 and hits after 2985. Of several layers under the start, the highest
    // wins.
    const gpu::Vector3 origin{point->x, point->y + kGroundRayHeight, point->z};
    const gpu::Vector3 down{0, -1, 0};
    float nearest = kNoHitDistance;
    gpu::Vector3 hit;
    bool found = false;
    if (ground != nullptr) {
        found = SLGIntersectMesh(&hit, &nearest, nullptr, nullptr, down, origin, ground);
    } else {
        for (CRenderObject& object : scene->Objects()) {
            if (object.mesh == nullptr)
                continue;
            const gpu::Matrix world = object.GetWorldMatrix();
            // The call stands left of the || so that it runs for each mesh even after a hit;
            // swapped, later and nearer objects would be skipped.
            found = SLGIntersectMesh(&hit, &nearest, nullptr, &world, down, origin, object.mesh) ||
                    found;
        }
    }
    if (found)
        point->y = hit.y;
    return S_OK;
}

}  // namespace

// Only the object's name is lower-cased, in a copy, so the name passed in must be lower case
// already. "wall" also finds "Wall_01"; with several matches the scene's order decides.
CRenderObject* SLGFindSceneObject(CRenderScene* scene, const char* name) {
    if (scene == nullptr || name == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(name);
    for (CRenderObject& object : scene->Scene().Objects()) {
        char lower[kNameLimit + 1] = {};
        std::strncpy(lower, object.Name().c_str(), kNameLimit);
        StrLowerDBCS(lower);
        if (std::strncmp(lower, name, length) == 0)
            return &object;
    }
    return nullptr;
}

CRenderObject* SLGFindSceneObjectWall(CRenderScene* scene) {
    return SLGFindSceneObject(scene, "wall");
}

CRenderObject* SLGFindSceneObjectGround(CRenderScene* scene) {
    return SLGFindSceneObject(scene, "ground");
}

bool SLGIntersectMesh(gpu::Vector3* hit, float* nearest, gpu::Vector3* tangent,
                      const gpu::Matrix* world, const gpu::Vector3& direction,
                      const gpu::Vector3& origin, const CRenderElementEx* mesh) {
    if (nearest == nullptr || mesh == nullptr || mesh->VertexSize() < 12)
        return false;
    for (const SRenderSubset& subset : mesh->Subsets()) {
        // Indices left over after the last full triple are ignored: 7 indices give two triangles.
        for (std::size_t t = 0; t + 2 < subset.indices.size(); t += 3) {
            const std::uint16_t* tri = &subset.indices[t];
            // A triangle with an index past the vertices is dropped, since reading its corner
            // would leave the buffer.
            if (tri[0] >= mesh->VertexCount() || tri[1] >= mesh->VertexCount() ||
                tri[2] >= mesh->VertexCount())
                continue;
            const gpu::Vector3 p0 = Corner(*mesh, tri[0], world);
            const gpu::Vector3 p1 = Corner(*mesh, tri[1], world);
            const gpu::Vector3 p2 = Corner(*mesh, tri[2], world);
            float distance = 0;
            // Distances count in lengths of the direction, so callers pass a unit vector to get
            // world units. On a tie the earlier triangle stays.
            if (!gpu::IntersectTri(p0, p1, p2, origin, direction, nullptr, nullptr, &distance) ||
                distance >= *nearest)
                continue;
            *nearest = distance;
            if (hit != nullptr)
                *hit = {origin.x + direction.x * distance, origin.y + direction.y * distance,
                        origin.z + direction.z * distance};
            if (tangent != nullptr) {
                // A vertical first edge has no horizontal direction, so the edge from the first to
                // the third corner takes over. The sign follows the corner order.
                gpu::Vector3 edge{p1.x - p0.x, 0, p1.z - p0.z};
                if (std::fabs(edge.x) <= 1e-6f && std::fabs(edge.z) <= 1e-6f)
                    edge = {p2.x - p0.x, 0, p2.z - p0.z};
                *tangent = gpu::Vec3Normalize(edge);
            }
        }
    }
    // Also true when nearest came in below the limit from an earlier mesh and nothing here was
    // closer; hit then keeps its earlier value.
    return *nearest < kNoHitDistance;
}

// From (0, 0, 0) to (6, 0, 8) with a wall at x = 3, the hit is (3, 0, 4) after 5 of 10 units.
// Backing off gives (2.4, 0, 3.2), and the remaining 5 shrink to 4 along the wall, so the target
// becomes (2.4, 0, 7.2).
HRESULT SLGSlideWall(gpu::Vector3* target, const gpu::Vector3* start, CRenderScene*,
                     const CRenderElementEx* wall) {
    if (target == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (start == nullptr || wall == nullptr)
        return S_OK;
    gpu::Vector3 from = *start;
    // Walls that turn the way back into one another (or the rest of a way
    // too long to shrink in floats) would slide for ever.
    for (int round = 0; round < kSlideRounds; ++round) {
        // The ray runs at the target's height; the start's own height plays no part.
        const gpu::Vector3 origin{from.x, target->y, from.z};
        const SHorizontal way = Horizontal(origin, *target);
        float nearest = kNoHitDistance;
        gpu::Vector3 hit, tangent;
        if (!SLGIntersectMesh(&hit, &nearest, &tangent, nullptr, way.direction, origin, wall) ||
            nearest >= way.length)
            return S_OK;
        // One unit back from the wall, then the rest of the way along it.
        const gpu::Vector3 p{hit.x - way.direction.x, target->y, hit.z - way.direction.z};
        float along =
            (way.length - nearest) * (way.direction.x * tangent.x + way.direction.z * tangent.z);
        // The tangent may point either way along the wall, so a negative share flips it to keep
        // the slide going forward.
        if (along < 0) {
            along = -along;
            tangent = {-tangent.x, -tangent.y, -tangent.z};
        }
        target->x = p.x + tangent.x * along;
        target->z = p.z + tangent.z * along;
        from = p;
    }
    // Still meeting a wall: the last point slid to, which is clear of it.
    target->x = from.x;
    target->z = from.z;
    return S_OK;
}

HRESULT SLGGetSceneObjectPos(gpu::Vector3* point, CRenderScene* scene,
                             const CRenderElementEx* ground) {
    if (scene == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("与えられた引数 (CSceneCtrl *lpScene) が不正です。"));
    // An empty scene is refused even when a ground mesh is given.
    if (scene->Scene().Objects().empty())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("与えられたシーンにオブジェクトがロードされていません。"));
    return GroundHeight(point, &scene->Scene(), ground);
}

}  // namespace talvenia::engine

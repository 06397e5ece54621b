#pragma once
// Internal to the rasteriser: the homogeneous clipping of transformed
// triangles, one for the 2D path's vertices and the 3D path's, so that both
// cut a triangle at the same places. Inside a plane means a distance of 0
// or more; the guard widens the side planes to a band around the viewport.
#include <algorithm>

namespace talvenia::raster::detail {

// A triangle cut by every plane becomes a convex polygon of at most
// 3 + 7 corners, in the triangle's winding.
constexpr int kMaxClipped = 10;

enum class ClipPlane { Near, Far, Eye, Left, Right, Top, Bottom };

// V has clip-space x, y, z and w.
template <typename V>
double ClipDistance(const V& v, ClipPlane plane, double guard) {
    switch (plane) {
        case ClipPlane::Near:
            return v.z;
        case ClipPlane::Far:
            return v.w - v.z;
        case ClipPlane::Left:
            return guard * v.w + v.x;
        case ClipPlane::Right:
            return guard * v.w - v.x;
        case ClipPlane::Top:
            return guard * v.w - v.y;
        case ClipPlane::Bottom:
            return guard * v.w + v.y;
        default:  // a w too small to divide by
            return v.w - 1e-9;
    }
}

// Whether no plane of ClipPolygon cuts the triangle (every corner at a
// distance of 0 or more from each), so that it keeps its three corners.
template <typename V>
bool InsideEveryPlane(const V (&v)[3], double guard) {
    for (const ClipPlane plane : {ClipPlane::Near, ClipPlane::Far, ClipPlane::Eye, ClipPlane::Left,
                                  ClipPlane::Right, ClipPlane::Top, ClipPlane::Bottom})
        for (const V& corner : v)
            if (!(ClipDistance(corner, plane, guard) >= 0))
                return false;
    return true;
}

// Cuts the polygon of n corners by every plane in turn; between(a, b, t) is
// the corner t of the way from a to b. The corners left, 0 below three.
template <typename V, typename Between>
int ClipPolygon(V (&poly)[kMaxClipped], int n, double guard, Between between) {
    for (const ClipPlane plane : {ClipPlane::Near, ClipPlane::Far, ClipPlane::Eye, ClipPlane::Left,
                                  ClipPlane::Right, ClipPlane::Top, ClipPlane::Bottom}) {
        V out[kMaxClipped];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const V& a = poly[i];
            const V& b = poly[(i + 1) % n];
            const double da = ClipDistance(a, plane, guard), db = ClipDistance(b, plane, guard);
            if (da >= 0 && m < kMaxClipped)
                out[m++] = a;
            if ((da >= 0) != (db >= 0) && m < kMaxClipped)
                out[m++] = between(a, b, da / (da - db));
        }
        n = m;
        std::copy(out, out + n, poly);
        if (n < 3)
            return 0;
    }
    return n;
}

}  // namespace talvenia::raster::detail

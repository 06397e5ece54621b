/*
 * Blends two keys and the slopes at them into one value; the slopes come from the neighbouring
 * keys, scaled to the middle interval.
 */
#include "lib/util/Hermite.h"

namespace talvenia::lib {

void HermiteBasis(float s, float weights[4]) {
    const float s2 = s * s;
    const float s3 = s * s2;
    const float d = 3.0f * s2 - 2.0f * s3;
    weights[0] = 1.0f - d;
    weights[1] = d;
    weights[2] = s3 - 2.0f * s2 + s;
    weights[3] = s3 - s2;
}

float HermiteInterpolate(float* out, float t0, float t1, float t2, float pPrev, float p0, float p1,
                         float pNext, float s) {
    // Fits the slope to uneven spacing: with t1 = 2, t0 = 2 gives 0.5 and t0 = 6 gives 0.25.
    const float k0 = t1 / (t0 + t1);
    const float k1 = t1 / (t1 + t2);
    const float m0 = ((p0 - pPrev) + (p1 - p0)) * k0;
    const float m1 = ((p1 - p0) + (pNext - p1)) * k1;
    float h[4];
    HermiteBasis(s, h);
    const float value = p0 * h[0] + p1 * h[1] + m0 * h[2] + m1 * h[3];
    if (out != nullptr)
        *out = value;
    return value;
}

}  // namespace talvenia::lib

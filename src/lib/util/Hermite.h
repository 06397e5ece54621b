#pragma once
// Cubic Hermite interpolation over keys with uneven spacing (tension, bias
// and continuity all 1), in single precision like the motions that use it.

namespace talvenia::lib {

// The four weights h00, h01, h10, h11 at s in [0, 1].
void HermiteBasis(float s, float weights[4]);

// Value at s of the interval from p0 to p1, whose spacing is t1; t0 and t2
// are the spacings of the neighbouring intervals, pPrev and pNext the keys
// beyond them. Also stored in *out when given.
float HermiteInterpolate(float* out, float t0, float t1, float t2, float pPrev, float p0, float p1,
                         float pNext, float s);

}  // namespace talvenia::lib

/*
 * Serves sines from a table of the first quadrant, built at first use, by reducing an angle to one
 * turn and mirroring it into that quadrant.
 */
#include "engine/animation/Angles.h"

#include <array>
#include <cmath>

namespace talvenia::engine {

namespace {

const std::array<double, 901>& SineTable() {
    static const std::array<double, 901> table = [] {
        std::array<double, 901> t{};
        // Entry i is the sine of i tenths of a degree; the upper end is included because 90 and
        // 270 degrees both read entry 900.
        for (int i = 0; i <= 900; ++i)
            t[i] = std::sin(i / 10.0 * 3.14159265358979323846 / 180.0);
        return t;
    }();
    return table;
}

}  // namespace

int NormalizeDegrees(int degrees) {
    // The remainder takes the sign of the dividend, so -30 stays -30 here and becomes 330 below.
    const int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

int NormalizeTenthDegrees(int tenths) {
    const int r = tenths % 3600;
    return r < 0 ? r + 3600 : r;
}

float DegToRad(float degrees) {
    return degrees * 0.017453292f;
}

double SinDegree(int degrees) {
    const auto& t = SineTable();
    const int a = NormalizeDegrees(degrees);
    if (a < 90)
        return t[10 * a];
    if (a < 180)
        return t[10 * (180 - a)];
    // The lower half turn is the upper one negated: 210 degrees reads -t[300], which is -0.5.
    if (a < 270)
        return -t[10 * (a - 180)];
    return -t[10 * (360 - a)];
}

double SinTenthDegree(float degrees) {
    const auto& t = SineTable();
    const double scaled = static_cast<double>(degrees) * 10.0;
    // Out of range or NaN: the angle 0, not undefined behaviour.
    const int n = NormalizeTenthDegrees(
        std::isfinite(scaled) && std::fabs(scaled) < 2e9 ? static_cast<int>(scaled) : 0);
    if (n < 900)
        return t[n];
    if (n < 1800)
        return t[1800 - n];
    if (n < 2700)
        return -t[n - 1800];
    return -t[3600 - n];
}

}  // namespace talvenia::engine

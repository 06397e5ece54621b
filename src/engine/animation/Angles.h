#pragma once
// Angles in whole degrees and tenths, and the sine of a 901-entry table in
// tenths of a degree (0 to 90), folded into the other quadrants.
namespace talvenia::engine {

int NormalizeDegrees(int degrees);      // 0..359
int NormalizeTenthDegrees(int tenths);  // 0..3599
float DegToRad(float degrees);          // x 0.017453292
double SinDegree(int degrees);
double SinTenthDegree(float degrees);  // truncated toward zero to tenths

}  // namespace talvenia::engine

#pragma once

// Random draws for the calculators' offsets. Kept behind these two calls so the
// offsets follow the engine's one random source.
namespace Lib {

// Uniform integer in [a, b).
int CalculatorRandomInt(int a, int b);
// Uniform float in [a, b].
float CalculatorRandomFloat(float a, float b);

} // namespace Lib

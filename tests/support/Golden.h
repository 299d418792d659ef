#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class SoftwareSurface;
}

// Pixels of `a` with no pixel of `b` within `radius` whose colour is within `tol` on every channel
// (RGBA8, w × h): tolerant of small colour drift and of edges moved by a pixel or so.
int PixelsOff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int radius, int tol = 12);

// Compares the surface with tests/data/golden/<name>.png: fails when more than 0.5 % of the pixels
// are off, leaving this run's picture in the temporary folder. TESS_UPDATE_GOLDEN=1 rewrites the
// golden image instead.
void ExpectGolden(Engine::SoftwareSurface& surface, const std::string& name, int radius = 0);

/*
 * An axis-aligned box kept as a centre and half size, with its corners derived on demand.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace Engine {

// Axis-aligned box.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr Vector3 Size() const { return extents * 2.0f; }
    // Corners (0,0,0) and (4,2,0) give centre (2,1,0) and extents (2,1,0). Swapped corners give
    // negative extents, and Contains() then rejects every point.
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    bool Contains(Vector3 p) const {
        Vector3 a = Min(), b = Max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
};

}  // namespace Engine

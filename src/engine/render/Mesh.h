#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace Engine {

// Triangles in the object's local space. The arrays may be rewritten at any time; colours and
// UVs may be left empty (white, and 0,0). Every three entries of Triangles index one triangle.
class Mesh {
public:
    std::vector<Vector3> Vertices;
    std::vector<Vector2> UV;
    std::vector<Color> Colors;
    std::vector<int> Triangles;

    // A quad of the given size whose pivot (fractions of the size, 0..1) sits at the origin,
    // showing the uv rectangle (u, v, width, height of texture space; v up).
    // Vertices: 0 lower left, 1 upper left, 2 upper right, 3 lower right; triangles 0 1 2, 0 2 3.
    static Mesh Quad(Vector2 size, Vector2 pivot = {0.5f, 0.5f}, Rect uv = {0, 0, 1, 1});

    // Local bounds of the vertices; an empty mesh has a zero box.
    Bounds GetBounds() const;
    void Clear();
};

}  // namespace Engine

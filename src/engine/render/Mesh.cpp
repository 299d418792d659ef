/*
 * Builds a textured quad around a pivot and measures the box around a mesh's vertices.
 */
#include "engine/render/Mesh.h"

namespace Engine {

Mesh Mesh::Quad(Vector2 size, Vector2 pivot, Rect uv) {
    Mesh m;
    // Size 2 by 1 with pivot (0.5, 0) spans x -1 to 1 and y 0 to 1.
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    m.Vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    // Same corner order as Vertices, since one index picks both.
    m.UV = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    m.Colors = {Color::White(), Color::White(), Color::White(), Color::White()};
    m.Triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

Bounds Mesh::GetBounds() const {
    if (Vertices.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box.
    Vector3 mn = Vertices[0], mx = Vertices[0];
    for (const auto& v : Vertices) {
        mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
        mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
    }
    return Bounds::FromMinMax(mn, mx);
}

void Mesh::Clear() {
    Vertices.clear();
    UV.clear();
    Colors.clear();
    Triangles.clear();
}

}  // namespace Engine

#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace Engine {
namespace {
std::vector<MeshRenderer*>& Live() {
    static std::vector<MeshRenderer*> v;
    return v;
}
uint64_t g_nextOrder = 0;
}  // namespace

MeshRenderer::MeshRenderer() : order_(g_nextOrder++), index_(Live().size()) { Live().push_back(this); }

MeshRenderer::~MeshRenderer() {
    auto& v = Live();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
}

const std::vector<MeshRenderer*>& MeshRenderer::_All() { return Live(); }

Mesh& MeshRenderer::MutableMesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
    } else if (modelMesh_) {
        mesh_ = std::make_shared<Mesh>(*mesh_);
    }
    modelMesh_ = false;
    return *mesh_;
}

Material& MeshRenderer::GetMaterial() {
    if (!material_) {
        material_ = std::make_shared<Material>();
    } else if (!ownMaterial_) {
        material_ = std::make_shared<Material>(*material_);
    }
    ownMaterial_ = true;
    return *material_;
}

Bounds MeshRenderer::WorldBounds() const {
    Matrix4x4 m = transform().LocalToWorld();
    if (!mesh_ || mesh_->Vertices.empty()) return {m.MultiplyPoint({}), {}};
    Bounds local = mesh_->GetBounds();
    Vector3 c = m.MultiplyPoint(local.center);
    // Extents through the absolute matrix: the box that holds the turned box.
    const Vector3 e = local.extents;
    Vector3 ext{std::abs(m.m[0]) * e.x + std::abs(m.m[4]) * e.y + std::abs(m.m[8]) * e.z,
                std::abs(m.m[1]) * e.x + std::abs(m.m[5]) * e.y + std::abs(m.m[9]) * e.z,
                std::abs(m.m[2]) * e.x + std::abs(m.m[6]) * e.y + std::abs(m.m[10]) * e.z};
    return {c, ext};
}

}  // namespace Engine

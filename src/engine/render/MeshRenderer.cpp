/*
 * Keeps the list of live renderers and gives each one private copies of shared meshes and
 * materials when they are about to be changed. Construction and _OnReuse() join the list;
 * destruction and _OnPark() leave it. Going back to a shared mesh or material can set the private
 * one aside as a spare, which the next MutableMesh() or GetMaterial() overwrites instead of
 * allocating.
 */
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

MeshRenderer::MeshRenderer() { _Join(); }

MeshRenderer::~MeshRenderer() { _OnPark(); }

void MeshRenderer::_Join() {
    // A reused renderer takes a new number, so it ranks as the newest in ties.
    order_ = g_nextOrder++;
    index_ = Live().size();
    Live().push_back(this);
}

void MeshRenderer::_OnPark() {
    // A parked renderer that is then destroyed comes here twice, and the second call must not
    // touch the list.
    if (index_ == NOT_LISTED) return;
    auto& v = Live();
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
    // This comes last: if this renderer was the final entry, the swap above has just written its
    // own index_.
    index_ = NOT_LISTED;
}

void MeshRenderer::_OnReuse() { _Join(); }

void MeshRenderer::SetModelMesh(std::shared_ptr<const Mesh> m) {
    // Only a mesh with no other holder may become the spare, because a later copy overwrites its
    // contents.
    if (!modelMesh_ && mesh_ && mesh_.use_count() == 1) spareMesh_ = std::move(mesh_);
    // The cast only allows storage in mesh_; modelMesh_ makes MutableMesh() copy before handing
    // out a writable reference.
    mesh_ = std::const_pointer_cast<Mesh>(std::move(m));
    modelMesh_ = true;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (ownMaterial_ && material_.use_count() == 1) spareMaterial_ = std::move(material_);
    material_ = std::move(m);
    ownMaterial_ = false;
}

const std::vector<MeshRenderer*>& MeshRenderer::_All() { return Live(); }

Mesh& MeshRenderer::MutableMesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
    } else if (modelMesh_) {
        // Assigning into the spare can reuse the room its arrays already have.
        if (spareMesh_) {
            *spareMesh_ = *mesh_;
            mesh_ = std::move(spareMesh_);
        } else {
            mesh_ = std::make_shared<Mesh>(*mesh_);
        }
    }
    modelMesh_ = false;
    return *mesh_;
}

Material& MeshRenderer::GetMaterial() {
    if (!material_) {
        material_ = std::make_shared<Material>();
    } else if (!ownMaterial_) {
        if (spareMaterial_) {
            *spareMaterial_ = *material_;
            material_ = std::move(spareMaterial_);
        } else {
            material_ = std::make_shared<Material>(*material_);
        }
    }
    ownMaterial_ = true;
    return *material_;
}

Bounds MeshRenderer::WorldBounds() const {
    Matrix4x4 m = transform().LocalToWorld();
    // With no vertices the result is a zero-size box at the object's world position.
    if (!mesh_ || mesh_->Vertices.empty()) return {m.MultiplyPoint({}), {}};
    Bounds local = mesh_->GetBounds();
    Vector3 c = m.MultiplyPoint(local.center);
    // Extents through the absolute matrix: the box that holds the turned box.
    const Vector3 e = local.extents;
    // For a quarter turn about z, extents (2,1,0) become (1,2,0); without the absolute values one
    // of them would come out negative.
    Vector3 ext{std::abs(m.m[0]) * e.x + std::abs(m.m[4]) * e.y + std::abs(m.m[8]) * e.z,
                std::abs(m.m[1]) * e.x + std::abs(m.m[5]) * e.y + std::abs(m.m[9]) * e.z,
                std::abs(m.m[2]) * e.x + std::abs(m.m[6]) * e.y + std::abs(m.m[10]) * e.z};
    return {c, ext};
}

}  // namespace Engine

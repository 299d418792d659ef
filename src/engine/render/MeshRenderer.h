#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Draws a mesh with a material at its object's transform, on its object's layer.
// Cameras draw renderers back to front; ties go by creation order of the renderers.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    // The mesh is shared by holders; rewrite it through MutableMesh() or SetMesh.
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        modelMesh_ = false;
    }
    // A model's mesh, shared by every instance: MutableMesh() copies it before the first rewrite.
    // (It must not have been made const.)
    void SetModelMesh(std::shared_ptr<const Mesh> m);
    Mesh& MutableMesh();  // creates an empty mesh when there is none

    // The material as given, possibly shared with other renderers.
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: the first call copies the shared one, so a change here
    // affects no other renderer. Creates a default material when there is none.
    Material& GetMaterial();

    // Local mesh bounds through the object's world matrix.
    Bounds WorldBounds() const;
    uint64_t CreationOrder() const { return order_; }

    // Every live renderer, in no particular order (engine internal).
    static const std::vector<MeshRenderer*>& _All();

    // Kept by a pool: the mesh and material its build gave are set again by the pool.
    bool _Reusable() const override { return true; }
    void _OnPark() override;
    void _OnReuse() override;

private:
    void _Join();

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    // The copies this renderer last made of a shared mesh or material, kept when it went back
    // to the shared one: the next copy is written into them.
    std::shared_ptr<Mesh> spareMesh_;
    std::shared_ptr<Material> spareMaterial_;
    bool ownMaterial_ = false;
    bool modelMesh_ = false;
    uint64_t order_;
    size_t index_;  // in _All(); NOT_LISTED while kept by a pool
    static constexpr size_t NOT_LISTED = static_cast<size_t>(-1);
};

}  // namespace Engine

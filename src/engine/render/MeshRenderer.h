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
    void SetModelMesh(std::shared_ptr<const Mesh> m) {
        mesh_ = std::const_pointer_cast<Mesh>(std::move(m));
        modelMesh_ = true;
    }
    Mesh& MutableMesh();  // creates an empty mesh when there is none

    // The material as given, possibly shared with other renderers.
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownMaterial_ = false;
    }
    // This renderer's own material: the first call copies the shared one, so a change here
    // affects no other renderer. Creates a default material when there is none.
    Material& GetMaterial();

    // Local mesh bounds through the object's world matrix.
    Bounds WorldBounds() const;
    uint64_t CreationOrder() const { return order_; }

    // Every live renderer, in no particular order (engine internal).
    static const std::vector<MeshRenderer*>& _All();

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    bool modelMesh_ = false;
    uint64_t order_;
    size_t index_;  // in _All()
};

}  // namespace Engine

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelAttributeReceiver.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace pugi {
class xml_node;
}

namespace Engine {

class InstancePool;
class SceneObject;
class Texture;
class Transform;

// One node of a model template (see docs/model-format.md).
struct ModelNode {
    struct Renderer {
        std::shared_ptr<const Mesh> mesh;  // a quad already built, or the explicit mesh
        std::shared_ptr<const Texture> texture;
        std::string texturePath;
        Color color;
        std::string shader;
        std::shared_ptr<Material> material;  // of the above, shared by the instances
    };
    struct Anim {
        std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clips;  // name, clip
        std::string defaultClip;
    };
    struct ComponentEntry {
        std::string className;
        ModelAttributeReceiver::Attributes attributes;
    };

    std::string name;
    std::string tag;  // empty: untagged
    int layer = 0;
    bool active = true;
    Vector3 position;
    Vector3 rotation;  // degrees about x, y, z
    Vector3 scale{1, 1, 1};
    std::optional<Renderer> renderer;
    std::optional<Anim> anim;
    std::optional<ParticleSettings> particles;
    std::vector<ComponentEntry> components;
    std::vector<ModelNode> children;
};

// A node tree read from a .model file, instantiated into scene objects.
class ModelTemplate {
public:
    // Content nests a few levels; deeper trees are refused before anything recurses through them.
    static constexpr int MAX_NODE_DEPTH = 32;

    ModelTemplate();
    ~ModelTemplate();
    ModelTemplate(const ModelTemplate&) = delete;
    ModelTemplate& operator=(const ModelTemplate&) = delete;

    std::string name;  // the file it was read from
    ModelNode root;

    // Throws ResourceError naming the source and the node.
    static std::shared_ptr<ModelTemplate> Parse(std::string_view xmlText, std::string_view sourceName);
    static std::shared_ptr<ModelTemplate> FromXml(const pugi::xml_node& model, std::string_view sourceName);
    // Shared through the resource cache; nullptr when there is no such resource, ResourceError when it is bad.
    static std::shared_ptr<const ModelTemplate> Load(std::string_view path);

    // Builds the objects (under parent, at the node's local place) and returns the root. Default
    // clips play and are sampled at once. An unknown component class throws ResourceError and
    // builds nothing.
    SceneObject* Instantiate(Transform* parent = nullptr) const;
    // Load and Instantiate; nullptr when there is no such resource.
    static SceneObject* Instantiate(std::string_view path, Transform* parent = nullptr);

    // Instances that ended as built are kept and built again from (see ObjectPool); a template
    // with component classes is not pooled. How many are kept now:
    int KeptInstances() const;

private:
    friend class InstancePool;
    bool _Pooled() const;
    // The pool, made with the first instance of a pooled template.
    InstancePool& _Pool() const;
    mutable std::unique_ptr<InstancePool> pool_;
    mutable signed char pooled_ = -1;  // -1 not known yet
};

}  // namespace Engine

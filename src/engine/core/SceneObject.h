#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Component;
class ObjectPool;
class SceneObject;

// Position, rotation and scale of one scene object, relative to its parent.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& Object() const { return owner_; }
    Transform* Parent() const { return parent_; }
    // Keeps the world position when keepWorld is true (the usual re-parenting).
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Room for n children in all (a model being built knows how many it has).
    void ReserveChildren(size_t n) { children_.reserve(n); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Direct child by name, or a slash path of names ("body/arm_r").
    Transform* Find(std::string_view path) const;
    // Depth-first search of the descendants (each before its own children); the start is excluded.
    Transform* FindDeep(std::string_view name) const;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        localEuler_ = q.EulerAngles();
        rotationOfEuler_ = false;
    }
    Vector3 LocalEulerAngles() const { return localEuler_; }
    // The same angles again over a rotation made from them: Euler would give the same rotation.
    void SetLocalEulerAngles(Vector3 e) {
        if (rotationOfEuler_ && std::bit_cast<uint32_t>(e.x) == std::bit_cast<uint32_t>(localEuler_.x) &&
            std::bit_cast<uint32_t>(e.y) == std::bit_cast<uint32_t>(localEuler_.y) &&
            std::bit_cast<uint32_t>(e.z) == std::bit_cast<uint32_t>(localEuler_.z))
            return;
        localEuler_ = e;
        localRotation_ = Quaternion::Euler(e);
        rotationOfEuler_ = true;
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 Position() const { return LocalToWorld().MultiplyPoint({}); }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    // Product of the scales up the chain (exact while rotations are multiples of 90 degrees).
    Vector3 LossyScale() const;

    Matrix4x4 LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localRotation_, localScale_); }
    Matrix4x4 LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return LocalToWorld().InverseAffine().MultiplyPoint(world); }

private:
    friend class SceneObject;
    friend class ObjectPool;
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localEuler_{};
    bool rotationOfEuler_ = false;  // localRotation_ is Euler(localEuler_), to the bit
    Vector3 localScale_{1, 1, 1};
};

// A named object of the scene. Created with SceneObject::Create, freed at frame end after Destroy.
class SceneObject : public Trackable {
public:
    static SceneObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Deactivates at once; frees (with its children) at frame end.
    static void Destroy(SceneObject* obj);
    static void DontDestroyOnLoad(SceneObject* obj);
    static SceneObject* Find(std::string_view name);  // first active object of that name
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursive(int layer);

    bool ActiveSelf() const { return active_; }
    // Remembered until an activation, a parent or a destroy changes (asked for every component
    // in every pass of a frame).
    bool ActiveInHierarchy() const { return activeCache_ >= 0 ? activeCache_ > 0 : _FindActive(); }
    void SetActive(bool active);
    // Engine: forgets the remembered activity here and below (the parent or its activity changed).
    void _InvalidateActive();
    bool IsDestroyed() const { return destroyed_; }
    bool KeptAcrossScenes() const { return kept_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        _Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return _Attach(std::move(c)); }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !_IsRemoved(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !_IsRemoved(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : transform_.Children())
            if (auto* t = ch->Object().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) {
        for (auto& c : components_)  // straight into out: no list per object
            if (auto* t = dynamic_cast<T*>(c.get()); t && !_IsRemoved(c.get())) out.push_back(t);
        for (auto* ch : transform_.Children()) ch->Object().GetComponentsInChildren<T>(out);
    }
    // f(T*) for each component GetComponentsInChildren would list, in its order, with no list.
    template <class T, class F>
    void ForEachComponentInChildren(F&& f) {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !_IsRemoved(c.get())) f(t);
        for (auto* ch : transform_.Children()) ch->Object().ForEachComponentInChildren<T>(f);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class ObjectPool;
    explicit SceneObject(std::string name);
    Component* _Attach(std::unique_ptr<Component> c);
    static bool _IsRemoved(const Component* c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    // ActiveInHierarchy's answer: -1 unknown. Whenever an object's is unknown, so are all of its
    // descendants' (asking caches every ancestor), so forgetting may stop at an unknown one.
    mutable signed char activeCache_ = -1;
    bool _FindActive() const;
    bool kept_ = false;
    bool parked_ = false;          // kept by a pool, out of play
    ObjectPool* pool_ = nullptr;  // the pool this unit goes back to (on its root only)
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine

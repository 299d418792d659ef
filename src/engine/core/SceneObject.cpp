/*
 * Implements the transform tree and the life of scene objects. Transforms store local values, and
 * world ones are worked out by walking up the parents at each call. Create links an object to its
 * parent and hands ownership to World; Destroy only marks it and its subtree, and
 * World::FreeDestroyed deletes them later. Activity in the hierarchy is cached, so a change of
 * parent, own activity or destroyed state has to go through _InvalidateActive.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace Engine {

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    // Taken before the links change, because these getters walk the old parent chain.
    if (keepWorld) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    if (parent_) {
        // A child is listed once, and the one leaving is mostly among the last to come.
        auto& sib = parent_->children_;
        auto it = std::find(sib.rbegin(), sib.rend(), this);
        // next(it).base() is the forward iterator to the same element; plain it.base() would point
        // one past it.
        if (it != sib.rend()) sib.erase(std::next(it).base());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_._InvalidateActive();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives a local 3; under a parent scale of 0 it
        // stays 6 instead of dividing by zero.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
}

// An empty path returns this transform, and "body/" finds the same as "body". Each level takes the
// first child of that name, with no return to a later namesake if the rest of the path fails below
// it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_.Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (auto* c : children_) {
        if (c->owner_.Name() == name) return c;
        if (auto* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    for (auto* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
    localEuler_ = localRotation_.EulerAngles();
    // The angles now come from the rotation, not the other way round, so SetLocalEulerAngles must
    // rebuild it even when given these same angles.
    rotationOfEuler_ = false;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (auto* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Matrix4x4 Transform::LocalToWorld() const {
    Matrix4x4 m = LocalMatrix();
    for (auto* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    if (transform_.parent_) {
        auto& sib = transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &transform_), sib.end());
    }
    // Surviving children become roots, and their cached activity may have rested on this object.
    for (auto* c : transform_.children_) {
        c->parent_ = nullptr;
        c->owner_._InvalidateActive();
    }
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    if (parent) raw->transform_.SetParent(parent, false);
    World::_Register(std::move(obj));
    return raw;
}

void SceneObject::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    // Set before the rest: it stops a repeated Destroy, and any activity asked for from here on
    // comes out false.
    obj->destroyed_ = true;
    obj->_InvalidateActive();
    for (auto* c : obj->transform_.children_) Destroy(&c->owner_);
    obj->Kill();
    for (auto& c : obj->components_) {
        c->removed_ = true;
        c->Kill();
    }
    World::_MarkDirty();
}

void SceneObject::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    // Only the root is marked, as the scene switch looks at roots alone and Destroy takes their
    // children along.
    auto* root = &obj->transform_;
    while (root->parent_) root = root->parent_;
    root->owner_.kept_ = true;
}

SceneObject* SceneObject::Find(std::string_view name) {
    for (auto* o : World::Objects())
        if (o->name_ == name && o->ActiveInHierarchy()) return o;
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    for (auto* o : World::Objects())
        if (o->tag_ == tag && o->ActiveInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto* o : World::Objects())
        if (o->tag_ == tag && o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

void SceneObject::SetLayerRecursive(int layer) {
    layer_ = layer;
    for (auto* c : transform_.children_) c->owner_.SetLayerRecursive(layer);
}

bool SceneObject::_FindActive() const {
    const Transform* p = transform_.parent_;
    activeCache_ = active_ && !destroyed_ && (!p || p->owner_.ActiveInHierarchy()) ? 1 : 0;
    return activeCache_ > 0;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    _InvalidateActive();
}

void SceneObject::_InvalidateActive() {
    // The walk may stop here: below an unknown object an answer can only remain where some object
    // in between is itself off or destroyed, and that 0 holds whatever changes above.
    if (activeCache_ < 0) return;
    activeCache_ = -1;
    for (auto* c : transform_.children_) c->owner_._InvalidateActive();
}

Component* SceneObject::_Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    World::_RegisterComponent(raw);
    // On an object already destroyed the component is still owned, so the returned pointer can be
    // used until the free, but Awake is skipped.
    if (destroyed_) {
        raw->removed_ = true;
        raw->Kill();
        return raw;
    }
    World::Guard("Awake", [&] { raw->Awake(); });
    return raw;
}

bool SceneObject::_IsRemoved(const Component* c) { return c->removed_; }

}  // namespace Engine

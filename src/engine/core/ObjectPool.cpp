/*
 * Resets the private state of objects and components so that they can leave play and return
 * without being allocated again. A kept unit goes through _Detach and _Keep; on its way back the
 * object is revived before its components. A global list of pools lets _DropAll reach each of
 * them.
 */
#include "engine/core/ObjectPool.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Engine {
namespace {
std::vector<ObjectPool*>& Pools() {
    static auto* v = new std::vector<ObjectPool*>;  // pools in statics end after it otherwise
    return *v;
}
}  // namespace

ObjectPool::ObjectPool() { Pools().push_back(this); }

// The derived part is already gone here, so _Drop cannot be called; a derived pool frees its kept
// units in its own destructor.
ObjectPool::~ObjectPool() {
    std::erase(Pools(), this);
    // units of this pool still in play end as unpooled ones
    if (live_ > 0 && World::_Exists())
        for (auto* o : World::Objects())
            if (o->pool_ == this) o->pool_ = nullptr;
}

void ObjectPool::_DropAll() {
    for (auto* p : Pools()) p->_Drop();
}

void ObjectPool::_Keep(SceneObject& obj) {
    obj.parked_ = true;
    for (auto& c : obj.components_) c->_OnPark();
}

void ObjectPool::_Detach(SceneObject& root) { root.transform_.SetParent(nullptr, false); }

void ObjectPool::_Revive(SceneObject& obj) {
    obj.Revive();
    obj.parked_ = false;
    obj.destroyed_ = false;
    obj.active_ = true;
    obj.kept_ = false;
    obj.activeCache_ = -1;
    // World takes ownership here, so the caller must first take obj off its kept list, or it would
    // be deleted twice.
    World::_Register(std::unique_ptr<SceneObject>(&obj));
}

void ObjectPool::_ResetTransform(SceneObject& obj) {
    Transform& t = obj.transform_;
    t.localPosition_ = {};
    t.localRotation_ = {};
    t.localEuler_ = {};
    t.rotationOfEuler_ = false;
    t.localScale_ = {1, 1, 1};
}

void ObjectPool::_Revive(Component& c) {
    c.Revive();
    c.enabled_ = true;
    c.started_ = false;
    c.removed_ = false;
    c.routinesHeld_ = false;
    c.destroyedHookRan_ = false;
    c.noUpdate_ = false;
    c.noGUI_ = false;
    c.routineListed_ = false;
    c.routines_.clear();
    World::_RegisterComponent(&c);
    // Comes last, so the hook sees a registered component with its flags reset.
    c._OnReuse();
}

// Backwards, since lists hold parents before their children.
void ObjectPool::_Free(const std::vector<SceneObject*>& objects) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
}

bool ObjectPool::_IsDestroyed(const SceneObject& obj) { return obj.destroyed_; }
bool ObjectPool::_IsParked(const SceneObject& obj) { return obj.parked_; }
ObjectPool* ObjectPool::_PoolOf(const SceneObject& obj) { return obj.pool_; }

}  // namespace Engine

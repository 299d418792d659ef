#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

// Keeps units of scene objects (a root and what its build made below it) after their end, for
// the next build of the same kind. A build from a pool allocates nothing, and gives objects in
// the state, and at the place in every creation order, that a new build would give.
//
// A pool marks the roots it builds (_Adopt). At frame end, once their OnDestroy hooks have run,
// World offers each destroyed root to its pool (the last made first, so that units built below
// others go back before them); the pool keeps the unit when it is still as built (_Keep on each
// object) or leaves it to be freed.
class ObjectPool {
public:
    ObjectPool();
    // Frees what it keeps; its units still in play are freed as usual when they end.
    virtual ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Engine: root is destroyed, its hooks have run, and this pool built it.
    virtual void _Offer(SceneObject& root) = 0;
    // Frees every kept unit (World::Reset, the destructor).
    virtual void _Drop() = 0;
    // World::Reset: every pool lets go of what it keeps.
    static void _DropAll();

protected:
    void _Adopt(SceneObject& root) {
        root.pool_ = this;
        ++live_;
    }
    // Out of play for keeping: its components off the engine's lists.
    static void _Keep(SceneObject& obj);
    // Off its parent (a unit's root, as it is kept).
    static void _Detach(SceneObject& root);
    // Back in play: registered as SceneObject::Create registers, active, with a new token; its
    // name, tag, layer and transform are the caller's to set.
    static void _Revive(SceneObject& obj);
    // The transform a new object has (the parent is left as it is).
    static void _ResetTransform(SceneObject& obj);
    // Registered as SceneObject::AddComponent registers, with a new token, then _OnReuse.
    static void _Revive(Component& c);
    // Frees kept objects, children before their parents.
    static void _Free(const std::vector<SceneObject*>& objects);
    static bool _IsDestroyed(const SceneObject& obj);
    static bool _IsParked(const SceneObject& obj);
    static ObjectPool* _PoolOf(const SceneObject& obj);

    int live_ = 0;  // units adopted and not yet offered back
};

// Units of one object, named name, with one component of kind T and nothing below it: kept when
// they end so, built again from those objects. Make gives the object and Finish its component,
// so that a build may make more objects between the two (a model below it), as the build of a
// new one does.
template <class T>
class ComponentPool final : public ObjectPool {
public:
    explicit ComponentPool(std::string name) : name_(std::move(name)) {}
    ~ComponentPool() override { _Drop(); }

    void _Offer(SceneObject& root) override {
        --live_;
        if (!_IsDestroyed(root) || root.transform().ChildCount() != 0 || root.Components().size() != 1 ||
            !dynamic_cast<T*>(root.Components().front().get()))
            return;
        _Detach(root);
        _Keep(root);
        kept_.push_back(&root);
    }
    void _Drop() override {
        _Free(kept_);
        kept_.clear();
    }

    // The object as SceneObject::Create(name) makes it, new or kept (kept says which, for Finish).
    SceneObject* Make(bool& kept) {
        kept = !kept_.empty();
        if (!kept) return SceneObject::Create(name_);
        SceneObject* obj = kept_.back();
        kept_.pop_back();
        ++live_;
        _Revive(*obj);
        if (obj->Name() != name_) obj->SetName(name_);
        if (obj->Tag() != "Untagged") obj->SetTag("Untagged");
        obj->SetLayer(0);
        _ResetTransform(*obj);
        return obj;
    }
    // Its component, added or brought back.
    T* Finish(SceneObject& obj, bool kept) {
        if (kept) {
            _Revive(*obj.Components().front());
            return static_cast<T*>(obj.Components().front().get());
        }
        T* c = obj.AddComponent<T>();
        _Adopt(obj);
        kept_.reserve(static_cast<size_t>(live_));  // the room to keep it, made while building
        return c;
    }
    T* Make() {
        bool kept = false;
        SceneObject* obj = Make(kept);
        return Finish(*obj, kept);
    }

private:
    std::string name_;
    std::vector<SceneObject*> kept_;
};

}  // namespace Engine

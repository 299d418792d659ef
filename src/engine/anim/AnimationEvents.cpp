/*
 * Looks up an object's event relay, creating it on first use.
 */
#include "engine/anim/AnimationEvents.h"

#include "engine/core/SceneObject.h"

namespace Engine {

AnimationEvents& AnimationEvents::Of(SceneObject& obj) {
    if (auto* e = obj.GetComponent<AnimationEvents>()) return *e;
    return *obj.AddComponent<AnimationEvents>();
}

}  // namespace Engine

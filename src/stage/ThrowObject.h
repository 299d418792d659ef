#pragma once
#include "actions/IActionSender.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A projectile. Declared here with what the action commands use of it; the projectile code fills
// it in (launch, flight, hits, shadow, the sender side; its Destroy calls _EndSender so that
// delayed commands stop seeing it at once).
class ThrowObject : public Engine::Component, public Core::Actions::IActionSender {
public:
    Engine::Vector2 Vec;
    float Gravity = 0;
    float GravityTmp = 0;
};

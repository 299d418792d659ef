/*
 * Moves a fighter each frame through a weak reference, so a walk never keeps its fighter alive.
 */
#include "script/host/WalkBehaviour.h"

#include "stage/fighters/Chr.h"

void WalkBehaviour::Init(std::weak_ptr<Chraracter::Chr> chr, Engine::Vector2 vec, float speed) {
    _Chr = std::move(chr);
    Vec = vec;
    Speed = speed;
}

void WalkBehaviour::Update() {
    auto chr = _Chr.lock();
    if (!chr || chr->IsRemoved) return;
    chr->MoveEvent(Vec, Speed);
}

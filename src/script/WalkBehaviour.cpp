/*
 * Keeps one fighter walking: Init stores a weak handle, so the walker never keeps him alive, and
 * Update does nothing once he is gone.
 */
#include "script/WalkBehaviour.h"

#include "script/ScriptServices.h"
#include "stage/fighters/Chr.h"

void WalkBehaviour::Init(std::weak_ptr<Chraracter::Chr> chr, Engine::Vector2 vec, float speed) {
    _Chr = std::move(chr);
    Vec = vec;
    Speed = speed;
}

void WalkBehaviour::Update() {
    auto chr = _Chr.lock();
    if (!chr || chr->IsRemoved) return;
    if (Core::ScriptServices::_MoveEvent) Core::ScriptServices::_MoveEvent(*chr, Vec, Speed);
}

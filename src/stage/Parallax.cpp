/*
 * Places a layer each frame at its start position plus the root's position times a factor that
 * Start works out once from the depth.
 */
#include "stage/Parallax.h"

#include "engine/core/SceneObject.h"
#include "framework/GameVar.h"

// A z of -2 gives -20, 1.5 gives 2.5, and 0.5 stays 0.5.
float Parallax::FactorForDepth(float z) {
    if (z < 0) return z * 10;
    if (z > 1) return (z - 1) * 5;
    return z;
}

void Parallax::Start() {
    _StartPos = transform().LocalPosition();
    _Parallax = FactorForDepth(_StartPos.z);
}

void Parallax::Update() {
    auto* root = Core::GameVar::Root.Get();
    if (!root) return;
    Engine::Vector3 r = root->transform().Position();
    transform().SetLocalPosition({_StartPos.x + r.x * _Parallax, _StartPos.y + r.y * _Parallax, _StartPos.z});
}
